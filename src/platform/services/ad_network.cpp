/*
 * Simulates an advertising service inside the process, with timers in place of real requests. One
 * static State holds the mode, the load slots, the banners and what is on screen. The usual path
 * is Initialize, a load, enough Ticks for it to become ready, a Show, and then an end by timer or
 * by a Close call. Operations do not call handlers themselves: they queue AdEvents, which Tick
 * fires as its last step. The mode sets the delays and whether anything can be shown.
 */
#include "platform/services/ad_network.h"

#include <algorithm>
#include <map>

#include "platform/base/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace engine {

// ---------------------------------------------------------------- events

void AdEvent::Subscribe(const void* owner, std::string name, std::function<void()> fn) {
    // Duplicates are kept: subscribing the same owner and name twice runs both handlers, and each
    // Unsubscribe removes just one.
    handlers_.push_back({{owner, std::move(name)}, std::move(fn)});
}

void AdEvent::Unsubscribe(const void* owner, const std::string& name) {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
        if (it->first.first == owner && it->first.second == name) {
            // A reverse iterator's base() is the element after the one it refers to, so it is
            // advanced first. With three handlers, rbegin().base() is end(), while
            // next(rbegin()).base() is the third handler.
            handlers_.erase(std::next(it).base());
            return;
        }
}

void AdEvent::UnsubscribeAll(const void* owner) {
    std::erase_if(handlers_, [owner](const auto& h) { return h.first.first == owner; });
}

int AdEvent::Count(const void* owner, const std::string& name) const {
    return static_cast<int>(std::count_if(handlers_.begin(), handlers_.end(), [&](const auto& h) {
        return h.first.first == owner && h.first.second == name;
    }));
}

// Works on a copy, so a handler removed during the round still runs in it, and one added waits for
// the next Fire.
void AdEvent::Fire() const {
    const auto handlers = handlers_;  // a handler may subscribe or leave
    for (const auto& h : handlers) World::Guard(nullptr, "ad network event", h.second);
}

// ---------------------------------------------------------------- the network

namespace {

// Idle becomes Loading on request, Ready when the timer runs out, and Idle again once shown. Mode
// None can send Ready back to Loading.
enum class Slot { Idle, Loading, Ready };

struct Loadable {
    Slot slot = Slot::Idle;
    // Seconds left, meaningful only while Loading.
    float timer = 0;
};

struct Banner {
    bool shown = false;
    std::string placement;
};

struct State {
    AdNetwork::Mode mode = AdNetwork::Mode::Normal;
    enum class Init { No, Starting, Done } init = Init::No;
    float initTimer = 0;
    std::optional<bool> consent;
    Loadable interstitial, rewarded;
    std::map<AdNetwork::BannerId, Banner> banners;
    // Starts at 1 because 0 in screen.banner means that no banner is showing.
    AdNetwork::BannerId nextBanner = 1;
    AdNetwork::OnScreen screen;
    AdNetwork::Counts counts;
    // Points at the AdEvent members below, which stay at the same address because State is static
    // and Install assigns over it in place.
    std::vector<AdEvent*> queued;
    AdEvent initSucceeded, interstitialFailed, interstitialClosed, rewardedCompleted;
};

State& S() {
    static State s;
    return s;
}

float LoadDelay(AdNetwork::Mode m) {
    switch (m) {
        case AdNetwork::Mode::None:
            return AdNetwork::kFailSeconds;
        case AdNetwork::Mode::Instant:
            return 0;
        case AdNetwork::Mode::Normal:
            return AdNetwork::kLoadSeconds;
    }
    return AdNetwork::kLoadSeconds;
}

// May be called before initialization has finished: the slot turns Loading at once, but Tick runs
// the timer only when init is Done.
void StartLoad(Loadable& l) {
    if (l.slot != Slot::Idle) return;  // already loading or loaded: the request is kept
    l.slot = Slot::Loading;
    l.timer = LoadDelay(S().mode);
}

// An empty placement is never available, whatever has been loaded.
bool Available(const Loadable& l, std::string_view placement) {
    const State& s = S();
    return !placement.empty() && s.mode != AdNetwork::Mode::None && s.init == State::Init::Done &&
           l.slot == Slot::Ready;
}

bool SomethingFullScreen() {
    return S().screen.interstitial || S().screen.rewarded;
}

// Puts a loaded advertisement on screen: one full-screen advertisement at a time.
bool TakeForScreen(Loadable& l, std::string_view placement, const char* what, bool& shown,
                   std::string& shownAt) {
    if (!Available(l, placement) || SomethingFullScreen()) {
        LogInfo(std::string("ad network: no ") + what + " to show at " + std::string(placement));
        return false;
    }
    // The loaded advertisement is used up here, so another show needs a new load request, which
    // may be made while this one is still on screen.
    l.slot = Slot::Idle;
    shown = true;
    shownAt = placement;
    LogInfo(std::string("ad network: ") + what + " at " + std::string(placement));
    return true;
}

void Queue(AdEvent& e) {
    S().queued.push_back(&e);
}

void EndRewarded(bool watched) {
    State& s = S();
    // Makes a second end harmless: once the video is off screen, neither a reward nor a log line
    // can follow.
    if (!s.screen.rewarded) return;
    s.screen.rewarded = false;
    s.screen.rewardedSecondsLeft = 0;
    if (watched) {
        ++s.counts.rewardedCompleted;
        LogInfo("ad network: rewarded video at " + s.screen.rewardedPlacement + " watched to its end");
        Queue(s.rewardedCompleted);
    } else {
        LogInfo("ad network: rewarded video at " + s.screen.rewardedPlacement + " closed early, no reward");
    }
}

void EndInterstitial() {
    State& s = S();
    if (!s.screen.interstitial) return;
    s.screen.interstitial = false;
    Queue(s.interstitialClosed);
}

void TickLoad(Loadable& l, float seconds, AdEvent* failed) {
    if (l.slot != Slot::Loading) return;
    l.timer -= seconds;
    if (l.timer > 0) return;
    if (S().mode != AdNetwork::Mode::None) {
        l.slot = Slot::Ready;
    } else if (failed) {
        l.slot = Slot::Idle;
        Queue(*failed);
    } else {
        l.timer = LoadDelay(AdNetwork::Mode::None);  // no fill: the request waits for a mode with ads
    }
}

}  // namespace

void AdNetwork::SetMode(Mode mode) {
    State& s = S();
    if (s.mode == mode) return;
    s.mode = mode;
    // A loaded advertisement is withdrawn on entering None, and a pending load restarts with the
    // new mode's full delay, losing the time already waited.
    for (Loadable* l : {&s.interstitial, &s.rewarded}) {
        if (mode == Mode::None && l->slot == Slot::Ready) l->slot = Slot::Loading;
        if (l->slot == Slot::Loading) l->timer = LoadDelay(mode);
    }
    // Only the banner is taken down; a full-screen advertisement already showing stays until it
    // ends or is closed.
    if (mode == Mode::None && s.screen.banner != 0) HideBanner(s.screen.banner);
    LogInfo(std::string("ad network: mode ") + ModeName(mode));
}

AdNetwork::Mode AdNetwork::mode() {
    return S().mode;
}

std::optional<AdNetwork::Mode> AdNetwork::ParseMode(std::string_view text) {
    if (text == "none" || text == "unavailable") return Mode::None;
    if (text == "instant") return Mode::Instant;
    if (text == "normal" || text == "available") return Mode::Normal;
    return std::nullopt;
}

const char* AdNetwork::ModeName(Mode mode) {
    switch (mode) {
        case Mode::None:
            return "none";
        case Mode::Instant:
            return "instant";
        case Mode::Normal:
            return "normal";
    }
    return "normal";
}

void AdNetwork::Initialize(bool userConsent) {
    State& s = S();
    s.consent = userConsent;
    LogInfo(std::string("ad network (local stand-in): consent ") + (userConsent ? "given" : "not given"));
    // Later calls only update the consent; startup runs once until Install resets the state.
    if (s.init != State::Init::No) return;
    s.init = State::Init::Starting;
    // Even a zero delay finishes in the next Tick and not in this call, so there is still time to
    // subscribe to InitSucceeded.
    s.initTimer = s.mode == Mode::Instant ? 0 : kInitSeconds;
}

bool AdNetwork::initialized() {
    return S().init == State::Init::Done;
}

std::optional<bool> AdNetwork::consent() {
    return S().consent;
}

void AdNetwork::LoadInterstitial() {
    StartLoad(S().interstitial);
}

void AdNetwork::LoadRewarded() {
    StartLoad(S().rewarded);
}

bool AdNetwork::IsInterstitialAvailable(std::string_view placement) {
    return Available(S().interstitial, placement);
}

bool AdNetwork::IsRewardedAvailable(std::string_view placement) {
    return Available(S().rewarded, placement);
}

bool AdNetwork::ShowInterstitial(std::string_view placement) {
    State& s = S();
    if (!TakeForScreen(s.interstitial, placement, "interstitial", s.screen.interstitial,
                       s.screen.interstitialPlacement))
        return false;
    ++s.counts.interstitialsShown;
    return true;
}

bool AdNetwork::ShowRewarded(std::string_view placement) {
    State& s = S();
    if (!TakeForScreen(s.rewarded, placement, "rewarded video", s.screen.rewarded,
                       s.screen.rewardedPlacement))
        return false;
    s.screen.rewardedSecondsLeft = s.mode == Mode::Instant ? 0 : kRewardedSeconds;
    ++s.counts.rewardedShown;
    return true;
}

AdNetwork::BannerId AdNetwork::CreateBanner() {
    State& s = S();
    const BannerId id = s.nextBanner++;
    s.banners[id] = Banner{};
    return id;
}

void AdNetwork::ShowBanner(BannerId banner, std::string_view placement) {
    State& s = S();
    auto it = s.banners.find(banner);
    if (it == s.banners.end()) {
        LogWarn("ad network: no banner view " + std::to_string(banner));
        return;
    }
    if (s.mode == Mode::None || s.init != State::Init::Done) {
        LogInfo("ad network: no banner to show at " + std::string(placement));
        return;
    }
    // Only one banner is on screen at a time. Showing the current one again skips this, takes the
    // new placement and counts as another show.
    if (s.screen.banner != 0 && s.screen.banner != banner) HideBanner(s.screen.banner);
    it->second = Banner{true, std::string(placement)};
    s.screen.banner = banner;
    s.screen.bannerPlacement = placement;
    ++s.counts.bannersShown;
}

void AdNetwork::HideBanner(BannerId banner) {
    State& s = S();
    auto it = s.banners.find(banner);
    if (it == s.banners.end()) return;
    it->second.shown = false;
    // Hiding a banner that is not the one on screen must leave the screen record alone.
    if (s.screen.banner == banner) {
        s.screen.banner = 0;
        s.screen.bannerPlacement.clear();
    }
}

void AdNetwork::HideAll() {
    State& s = S();
    if (s.screen.banner != 0) HideBanner(s.screen.banner);
    EndInterstitial();
    // Passing false ends the video without a reward, whereas the interstitial above still queues
    // its closed event.
    EndRewarded(false);
}

int AdNetwork::bannerViewCount() {
    return static_cast<int>(S().banners.size());
}

AdEvent& AdNetwork::InitSucceeded() {
    return S().initSucceeded;
}
AdEvent& AdNetwork::InterstitialFailedToLoad() {
    return S().interstitialFailed;
}
AdEvent& AdNetwork::InterstitialClosed() {
    return S().interstitialClosed;
}
AdEvent& AdNetwork::RewardedCompleted() {
    return S().rewardedCompleted;
}

const AdNetwork::OnScreen& AdNetwork::onScreen() {
    return S().screen;
}

void AdNetwork::CloseInterstitial() {
    EndInterstitial();
}

void AdNetwork::CloseRewarded() {
    EndRewarded(false);
}

void AdNetwork::CloseBanner() {
    if (S().screen.banner != 0) HideBanner(S().screen.banner);
}

bool AdNetwork::CompleteShown() {
    if (!SomethingFullScreen()) return false;
    // TakeForScreen lets only one of the two be up, so one of these calls returns at once. The
    // resulting event fires in the next Tick.
    EndRewarded(true);
    EndInterstitial();
    return true;
}

const AdNetwork::Counts& AdNetwork::counts() {
    return S().counts;
}

void AdNetwork::Tick(float seconds) {
    State& s = S();
    if (s.init == State::Init::Starting) {
        s.initTimer -= seconds;
        if (s.initTimer <= 0) {
            s.init = State::Init::Done;
            Queue(s.initSucceeded);
        }
    }
    // Not an else branch: the Tick that completes startup also takes its full step off the load
    // timers.
    if (s.init == State::Init::Done) {
        TickLoad(s.interstitial, seconds, &s.interstitialFailed);
        TickLoad(s.rewarded, seconds, nullptr);
    }
    if (s.screen.rewarded) {
        // Clamped so that onScreen never reports negative time left after a long frame.
        s.screen.rewardedSecondsLeft = std::max(0.f, s.screen.rewardedSecondsLeft - seconds);
        if (s.mode == Mode::Instant || s.screen.rewardedSecondsLeft <= 0) EndRewarded(true);
    }
    if (s.screen.interstitial && s.mode == Mode::Instant) EndInterstitial();
    // Events last, so a handler sees the network as it now stands.
    auto queued = std::move(s.queued);
    s.queued.clear();
    for (AdEvent* e : queued) e->Fire();
}

void AdNetwork::Install() {
    State& s = S();
    const Mode mode = s.mode;
    // Drops subscriptions, banners, counts and queued events along with the rest, so handlers must
    // be subscribed after this call. Only the mode is carried over.
    s = State{};
    s.mode = mode;
    World::Get().AddHook(Phase::Tweens, [] { Tick(Time::unscaledDeltaTime); });
}

}  // namespace engine
