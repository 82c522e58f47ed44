#pragma once
// The local ad network of the desktop build: no vendor, no traffic. It offers what a mediation service
// offers the game (initialise with the player's consent, load, availability per placement, show, banner
// views, events), and shows every advertisement as a plainly marked stand-in panel (AdNetworkView).
// How much is available and how long things take is the mode, set by `--ads` and the script runner:
//   none     nothing ever loads; an interstitial load fails after kFailSeconds
//   instant  everything is ready at once, and a shown advertisement ends by itself at the next tick
//   normal   loads take kLoadSeconds, a rewarded video counts kRewardedSeconds down, an interstitial and
//            a banner stay until their close button is pressed
// All of it runs on the main thread; the clock is real time (ads run over a paused game too).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One event of the network. Handlers are keyed by an owner and a name so that a subscriber can take
// itself off again; subscribing twice calls twice, as the service does.
class AdEvent {
  public:
    using Key = std::pair<const void*, std::string>;
    void Subscribe(const void* owner, std::string name, std::function<void()> fn);
    // Removes the last subscription under this key; nothing when there is none.
    void Unsubscribe(const void* owner, const std::string& name);
    void UnsubscribeAll(const void* owner);
    int Count(const void* owner, const std::string& name) const;
    // Calls every handler subscribed when the call starts, each in its own guard.
    void Fire() const;
    void Clear() { handlers_.clear(); }

  private:
    std::vector<std::pair<Key, std::function<void()>>> handlers_;
};

class AdNetwork {
  public:
    enum class Mode { None, Instant, Normal };
    static constexpr float kInitSeconds = 0.5f;
    static constexpr float kLoadSeconds = 1.0f;
    static constexpr float kFailSeconds = 2.0f;
    static constexpr float kRewardedSeconds = 5.0f;

    static void SetMode(Mode mode);
    static Mode mode();
    // "none", "instant", "normal"; also "unavailable" (none) and "available" (normal).
    static std::optional<Mode> ParseMode(std::string_view text);
    static const char* ModeName(Mode mode);

    // Starts the network; InitSucceeded fires after kInitSeconds (instant: at the next tick). A second
    // call only records the consent.
    static void Initialize(bool userConsent);
    static bool initialized();
    static std::optional<bool> consent();  // nullopt before Initialize

    static void LoadInterstitial();
    static void LoadRewarded();
    static bool IsInterstitialAvailable(std::string_view placement);
    static bool IsRewardedAvailable(std::string_view placement);
    // Shows what is loaded; false (logged) when nothing is.
    static bool ShowInterstitial(std::string_view placement);
    static bool ShowRewarded(std::string_view placement);

    using BannerId = int;
    static BannerId CreateBanner();
    static void ShowBanner(BannerId banner, std::string_view placement);
    static void HideBanner(BannerId banner);
    static void HideAll();
    static int bannerViewCount();

    static AdEvent& InitSucceeded();
    static AdEvent& InterstitialFailedToLoad();
    static AdEvent& InterstitialClosed();
    static AdEvent& RewardedCompleted();

    // What the panels show now.
    struct OnScreen {
        bool interstitial = false;
        std::string interstitialPlacement;
        bool rewarded = false;
        std::string rewardedPlacement;
        float rewardedSecondsLeft = 0;
        BannerId banner = 0;  // 0: no banner on screen
        std::string bannerPlacement;
    };
    static const OnScreen& onScreen();
    // The panels' buttons. Closing a rewarded video before its end rewards nothing.
    static void CloseInterstitial();
    static void CloseRewarded();
    static void CloseBanner();
    // The script runner's `ads complete`: the rewarded video on screen is watched to its end and the
    // interstitial on screen closed. False when neither is on screen.
    static bool CompleteShown();

    // Counts since Install, for tests and the script runner's reports.
    struct Counts {
        int interstitialsShown = 0;
        int rewardedShown = 0;
        int rewardedCompleted = 0;
        int bannersShown = 0;
    };
    static const Counts& counts();

    // Forgets everything (mode excepted) and runs the network's clock in every frame. Call after
    // World::Reset.
    static void Install();
    // One tick of `seconds` real time (the frame hook calls it).
    static void Tick(float seconds);
};

}  // namespace engine
