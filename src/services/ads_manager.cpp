/*
 * Carries the game's ad requests to the ad network. The functions in namespace ads reach either
 * the published AdsManager or AdsController, which picks the ads for pause, success, fail and exit
 * and calls back into ads. AdsManager waits for the consent answer, starts the network with it,
 * loads an interstitial and a rewarded video once the network reports success, and asks for
 * another interstitial after one closes or fails to load. A rewarded request stores its listener
 * in a static reference, which the completion handler reads later.
 */
#include "services/ads_manager.h"

#include "data/my_constants.h"
#include "platform/core/published.h"
#include "platform/services/analytics.h"
#include "platform/services/toast.h"
#include "services/consent_script1.h"
#include "services/service_texts.h"

using engine::AdNetwork;
using engine::Analytics;

TM_REGISTER(AdsManager)
TM_REGISTER(AdsController)

const char* PlacementName(Placement p) {
    switch (p) {
        case Placement::MainMenu:
            return "MainMenu";
        case Placement::Gameplay:
            return "Gameplay";
        case Placement::onReward:
            return "onReward";
    }
    // Reached only by a value outside the named placements, such as a number cast to the enum; it
    // is treated as Gameplay.
    return "Gameplay";
}

// ---------------------------------------------------------------- AdsManager

void AdsManager::Describe(TypeBuilder<AdsManager>& t) {
    t.method("HIDE_BANNER", &AdsManager::HIDE_BANNER)
        .method("LOAD_INTERSTITIAL", &AdsManager::LOAD_INTERSTITIAL)
        .method("LOAD_REWARDED", &AdsManager::LOAD_REWARDED)
        .method("InitialiseAds", &AdsManager::InitialiseAds)
        .method("internalRewardedComplete", &AdsManager::internalRewardedComplete)
        .method("HIDE_ALL_ADS", &AdsManager::HIDE_ALL_ADS)
        .method("onRewardedVideoCompleted", &AdsManager::onRewardedVideoCompleted)
        .method("SetBannerViews", &AdsManager::SetBannerViews)
        .method("SendTestEvent", &AdsManager::SendTestEvent)
        .method("CallRewardedAd", &AdsManager::CallRewardedAd);
}

void AdsManager::Awake() {
    // A component that fails to publish itself is marked here, and OnEnable and Start then return
    // early. Without this a second copy would subscribe to the same events and start the network
    // again.
    duplicate_ = !engine::PublishFirst(Instance, this, engine::Lifetime::Run);
}

void AdsManager::OnEnable() {
    if (duplicate_) return;
    // The handlers hold a Ref and test it, so an event arriving after this component is gone does
    // nothing instead of calling through a dead pointer.
    Ref<AdsManager> self(this);
    auto load = [self] {
        if (self) self->LOAD_INTERSTITIAL();
    };
    AdNetwork::InterstitialFailedToLoad().Subscribe(this, "LOAD_INTERSTITIAL", load);
    AdNetwork::InterstitialClosed().Subscribe(this, "LOAD_INTERSTITIAL", load);
    AdNetwork::InitSucceeded().Subscribe(this, "InitialiseAds", [self] {
        if (self) self->InitialiseAds();
    });
}

void AdsManager::OnDisable() {
    // The subscription to RewardedCompleted is not dropped here, so a video that ends while this
    // component is disabled can still reach internalRewardedComplete. OnDestroy removes that one
    // too.
    AdNetwork::InterstitialFailedToLoad().Unsubscribe(this, "LOAD_INTERSTITIAL");
    AdNetwork::InterstitialClosed().Unsubscribe(this, "LOAD_INTERSTITIAL");
    AdNetwork::InitSucceeded().Unsubscribe(this, "InitialiseAds");
}

void AdsManager::OnDestroy() {
    for (engine::AdEvent* e : {&AdNetwork::InterstitialFailedToLoad(), &AdNetwork::InterstitialClosed(),
                               &AdNetwork::InitSucceeded(), &AdNetwork::RewardedCompleted()})
        e->UnsubscribeAll(this);
}

void AdsManager::Start() {
    if (duplicate_) return;
    StartCoroutine(StartServiceWhenConsentKnown());
    Analytics::StartupCheck([](const std::string& problem) {
        // An empty string means the check found no problem, so only a real finding is logged.
        if (!problem.empty()) LogError("analytics start-up check: " + problem);
    });
}

// The network starts with the player's answer, not before it: a first start waits for the dialog.
Routine AdsManager::StartServiceWhenConsentKnown() {
    co_await WaitUntil([] { return ConsentScript1::AnswerKnown(); });
    StartService();
}

void AdsManager::StartService() {
    serviceStarted_ = true;
    AdNetwork::Initialize(ConsentScript1::getuserconsent());
}

void AdsManager::ConsentChanged() {
    // Before the start there is nothing to pass on, because the waiting coroutine reads the stored
    // answer itself when it resumes. After it, the network is initialized again with the new
    // answer.
    if (serviceStarted_) AdNetwork::Initialize(ConsentScript1::getuserconsent());
}

void AdsManager::InitialiseAds() {
    LOAD_INTERSTITIAL();
    LOAD_REWARDED();
}

void AdsManager::LOAD_INTERSTITIAL() {
    AdNetwork::LoadInterstitial();
}

void AdsManager::LOAD_REWARDED() {
    AdNetwork::LoadRewarded();
}

void AdsManager::SHOW_INTERTITIAL(Placement placement) {
    if (AdNetwork::IsInterstitialAvailable(PlacementName(placement)))
        AdNetwork::ShowInterstitial(PlacementName(placement));
}

void AdsManager::SHOW_BANNER(Placement placement) {
    // Only the first call, with banner_ still 0, creates a view. Later calls hide the existing one
    // before showing it under the new placement's name.
    if (banner_ != 0)
        AdNetwork::HideBanner(banner_);
    else
        banner_ = AdNetwork::CreateBanner();
    AdNetwork::ShowBanner(banner_, PlacementName(placement));
}

void AdsManager::HIDE_BANNER() {
    // The id is kept after hiding, so the next SHOW_BANNER reuses the same view.
    if (banner_ != 0) AdNetwork::HideBanner(banner_);
}

void AdsManager::SHOW_REWARDED(Placement placement) {
    if (AdNetwork::IsRewardedAvailable(PlacementName(placement)))
        AdNetwork::ShowRewarded(PlacementName(placement));
}

void AdsManager::CallRewardedAd(Component* caller) {
    LogInfo("AdsManager: rewarded video asked for by " + (caller ? caller->path() : std::string("nobody")));
    if (AdNetwork::IsRewardedAvailable(PlacementName(Placement::onReward))) {
        // A caller that is no listener clears the stored reference, so its video cannot reward
        // whoever asked before. A null caller leaves the reference as it is.
        if (caller) RewardedcallbackObj = dynamic_cast<IRewardedVideoListener*>(caller) ? caller : nullptr;
        engine::AdEvent& done = AdNetwork::RewardedCompleted();
        // Dropping the earlier subscription first leaves one handler however often a video is
        // asked for; several would each hand out the reward for a single viewing.
        done.Unsubscribe(this, "internalRewardedComplete");
        Ref<AdsManager> self(this);
        done.Subscribe(this, "internalRewardedComplete", [self] {
            if (self) self->internalRewardedComplete();
        });
        SHOW_REWARDED(Placement::onReward);
        return;
    }
    LOAD_REWARDED();
    LogInfo("AdsManager: no rewarded video ready; one is asked for");
    engine::Toast::Show(services::Localized(kNoVideoKey, "No Video is Availble, Please Try Later."));
}

void AdsManager::internalRewardedComplete() {
    LogInfo("AdsManager: rewarded video completed");
    // The reference is to a Component, whose lifetime Ref can follow, so the listener interface
    // has to be found again by a cast. A caller destroyed during the video ends up in the branch
    // without a listener.
    Component* c = RewardedcallbackObj.get();
    auto* listener = c ? dynamic_cast<IRewardedVideoListener*>(c) : nullptr;
    if (!listener) {
        LogInfo("AdsManager: the user cannot be rewarded (no listener)");
        return;
    }
    listener->RewardedVideoComplete();
    // The next video is requested right after the reward, so that one can be ready by the next
    // request.
    LOAD_REWARDED();
}

void AdsManager::HIDE_ALL_ADS() {
    AdNetwork::HideAll();
}

void AdsManager::onRewardedVideoCompleted() {
    LogInfo("AdsManager: onRewardedVideoCompleted");
}

// Banner views are sized by the network's panel; nothing to set here.
void AdsManager::SetBannerViews() {}

void AdsManager::SendTestEvent() {
    Analytics::Event("TestEvents", "Test", "T");
}

// ---------------------------------------------------------------- AdsController

void AdsController::Describe(TypeBuilder<AdsController>& t) {
    t.method("SHOW_ON_PAUSE_AD", &AdsController::SHOW_ON_PAUSE_AD)
        .method("SHOW_ON_SUCCESS", &AdsController::SHOW_ON_SUCCESS)
        .method("SHOW_ON_FAIL", &AdsController::SHOW_ON_FAIL)
        .method("SHOW_ON_EXIT", &AdsController::SHOW_ON_EXIT)
        .method("SHOW_REWARDED", &AdsController::SHOW_REWARDED)
        .method("SHOW_MAINMENU_AD", &AdsController::SHOW_MAINMENU_AD)
        .method("SHOW_LOADING_1_AD", &AdsController::SHOW_LOADING_1_AD)
        .method("SHOW_LOADING_2_AD", &AdsController::SHOW_LOADING_2_AD);
}

void AdsController::Start() {
    // Each controller that starts takes over _ads, whereas a later AdsManager only marks itself as
    // a duplicate. Until the first Start has run, ads::OnPause, OnSuccess, OnFail and OnExit do
    // nothing.
    _ads = this;
    engine::DontDestroyOnLoad(gameObject());
}

void AdsController::SHOW_ON_PAUSE_AD() {
    ads::ShowInterstitial(Placement::Gameplay);
}

void AdsController::SHOW_ON_SUCCESS() {
    ads::ShowBanner(Placement::Gameplay);
    // The banner is asked for at any count, the interstitial only from 3 on: a count of 2 shows no
    // interstitial.
    if (MyConstants::currentWorldLEevelCount > 2) ads::ShowInterstitial(Placement::Gameplay);
    Analytics::CustomEvent("ON-SUCCESS-AD");
    Analytics::Event("ON-SUCCESS-AD - " + SceneManager::GetActiveScene().name);
}

void AdsController::SHOW_ON_FAIL() {
    ads::ShowBanner(Placement::Gameplay);
    // Uses the same threshold as SHOW_ON_SUCCESS; change both together to keep won and lost levels
    // alike.
    if (MyConstants::currentWorldLEevelCount > 2) ads::ShowInterstitial(Placement::Gameplay);
    Analytics::CustomEvent("ON-FAIL-AD");
    Analytics::Event(SceneManager::GetActiveScene().name + " ON-FAil-AD");
}

void AdsController::SHOW_ON_EXIT() {
    ads::ShowInterstitial(Placement::Gameplay);
    Analytics::CustomEvent("ON-EXIT-AD");
    Analytics::Event("ON-EXIT-AD - " + SceneManager::GetActiveScene().name);
}

void AdsController::SHOW_REWARDED() {
    // Goes straight to SHOW_REWARDED, not through CallRewardedAd, so it stores no listener, adds
    // no completion handler and shows no message when no video is ready.
    if (AdsManager* m = AdsManager::Instance) m->SHOW_REWARDED(Placement::onReward);
}

// ---------------------------------------------------------------- the game's calls

namespace ads {

void ShowInterstitial(Placement placement) {
    if (AdsManager* m = AdsManager::Instance) m->SHOW_INTERTITIAL(placement);
}
void ShowBanner(Placement placement) {
    if (AdsManager* m = AdsManager::Instance) m->SHOW_BANNER(placement);
}
void HideBanner() {
    if (AdsManager* m = AdsManager::Instance) m->HIDE_BANNER();
}
void CallRewarded(Component* caller) {
    if (AdsManager* m = AdsManager::Instance) {
        m->CallRewardedAd(caller);
        return;
    }
    // The other calls stay silent without a manager. This one leaves a log line, since the caller
    // will get no RewardedVideoComplete.
    LogInfo("no advertisement layer in this run: no rewarded video");
}
void OnPause() {
    if (AdsController* c = AdsController::_ads) c->SHOW_ON_PAUSE_AD();
}
void OnSuccess() {
    if (AdsController* c = AdsController::_ads) c->SHOW_ON_SUCCESS();
}
void OnFail() {
    if (AdsController* c = AdsController::_ads) c->SHOW_ON_FAIL();
}
void OnExit() {
    if (AdsController* c = AdsController::_ads) c->SHOW_ON_EXIT();
}

}  // namespace ads
