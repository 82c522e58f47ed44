#pragma once
// The advertisement layer: AdsManager wraps the ad network (loading, interstitials, banners and rewarded
// videos by placement, the reward handed to whoever asked), AdsController holds the placement policy of
// the pause popup, the level's end and the exit popup. Both live for the whole run. Every caller goes
// through the published instances and does nothing while they are missing.
#include <string>

#include "data/game.h"
#include "platform/services/ad_network.h"

// Grants the reward of a rewarded video that was watched to its end.
class IRewardedVideoListener {
  public:
    virtual ~IRewardedVideoListener() = default;
    virtual void RewardedVideoComplete() = 0;
};

// The network's placements, by their number.
enum class Placement { MainMenu = 1, Gameplay = 8, onReward = 15 };
const char* PlacementName(Placement p);

class AdsManager : public Behaviour {
    TM_OBJECT(AdsManager, Behaviour)
    AdsManager() { SetWantsUpdate(false); }

    static inline Ref<AdsManager> Instance;
    // The listener of rewarded videos: the component that asked last, kept across scene changes; reads
    // null once that component is gone.
    static inline Ref<Component> RewardedcallbackObj;

    static constexpr const char* kNoVideoKey =
        "NoVideoAvailable";  // "No Video is Availble, Please Try Later."

    void SHOW_INTERTITIAL(Placement placement);
    // One banner view for the whole run, shown at the placement (created on first use).
    void SHOW_BANNER(Placement placement);
    void HIDE_BANNER();
    void SHOW_REWARDED(Placement placement);
    // A rewarded video for `caller`, which gets RewardedVideoComplete when it was watched to its end
    // (when it is an IRewardedVideoListener). With no video ready: a new one is asked for and a short
    // message says so.
    void CallRewardedAd(Component* caller);
    void LOAD_INTERSTITIAL();
    void LOAD_REWARDED();
    void InitialiseAds();
    void internalRewardedComplete();
    void HIDE_ALL_ADS();
    void CallInterstitialAd(Placement placement) { SHOW_INTERTITIAL(placement); }
    void CallBannerAd(Placement placement) { SHOW_BANNER(placement); }
    void onRewardedVideoCompleted();
    void SetBannerViews();
    void SendTestEvent();

    // The consent dialog's answer changed: the network hears it (it starts once the answer is known).
    void ConsentChanged();
    bool serviceStarted() const { return serviceStarted_; }
    engine::AdNetwork::BannerId bannerView() const { return banner_; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(TypeBuilder<AdsManager>& t);

  private:
    Routine StartServiceWhenConsentKnown();
    void StartService();
    bool duplicate_ = false;
    bool serviceStarted_ = false;
    engine::AdNetwork::BannerId banner_ = 0;
};

class AdsController : public Behaviour {
    TM_OBJECT(AdsController, Behaviour)
    AdsController() { SetWantsUpdate(false); }

    static inline Ref<AdsController> _ads;

    void SHOW_ON_PAUSE_AD();
    void SHOW_ON_SUCCESS();
    void SHOW_ON_FAIL();
    void SHOW_ON_EXIT();
    void SHOW_REWARDED();
    void SHOW_MAINMENU_AD() {}
    void SHOW_LOADING_1_AD() {}
    void SHOW_LOADING_2_AD() {}

    void Start() override;

    static void Describe(TypeBuilder<AdsController>& t);
};

// The calls the rest of the game makes: each does nothing while the layer is missing.
namespace ads {
void ShowInterstitial(Placement placement);
void ShowBanner(Placement placement);
void HideBanner();
// A rewarded video with `caller` as its listener.
void CallRewarded(Component* caller);
void OnPause();
void OnSuccess();
void OnFail();
void OnExit();
}  // namespace ads
