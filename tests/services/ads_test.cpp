/*
 * Checks how AdsManager and the ads functions drive the ad network: start after consent, loading,
 * rewards, banners and level-end ads. A test activates the layer with Layer or ReadyLayer, makes
 * calls, then lets time pass so that loads and videos can finish. The listener to reward and the
 * manager instance are static members of AdsManager, and the network's state is static too, so
 * tests read results from AdNetwork as well as from the components.
 */
#include "services/ads_manager.h"

#include "platform/services/toast.h"
#include "services_fixture.h"

namespace servicestest {
namespace {

using engine::AdNetwork;

// A component that counts its rewards.
class RewardCounter : public Behaviour, public IRewardedVideoListener {
    TM_OBJECT(RewardCounter, Behaviour)
    int rewards = 0;
    // Counting instead of setting a flag lets a test tell one reward from a doubled one.
    void RewardedVideoComplete() override { ++rewards; }
    static void Describe(TypeBuilder<RewardCounter>&) {}
};
TM_REGISTER(RewardCounter)

class AdsTest : public ServicesTest {
  protected:
    // The layer as the first scene brings it, with the consent already answered unless said otherwise.
    AdsManager* Layer(bool answered = true) {
        // The answer has to be stored before the object is activated below, because the components
        // look for it once they run.
        if (answered) engine::Settings::SetInt("showConsent", 1);
        GameObject* g = Stage("Ads");
        auto* m = g->AddComponent<AdsManager>();
        g->AddComponent<AdsController>();
        g->SetActive(true);
        return m;
    }
    // Up and loaded.
    AdsManager* ReadyLayer() {
        AdsManager* m = Layer();
        // Loading starts only after initialisation, so the two times add up; 0.2 s is margin.
        Seconds(AdNetwork::kInitSeconds + AdNetwork::kLoadSeconds + 0.2);
        // These are EXPECTs because a fatal ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(AdNetwork::IsRewardedAvailable("onReward"));
        EXPECT_TRUE(AdNetwork::IsInterstitialAvailable("Gameplay"));
        return m;
    }
    static RewardCounter* Listener(const std::string& name) {
        return Obj(name)->AddComponent<RewardCounter>();
    }
};

TEST_F(AdsTest, TheNetworkStartsWithTheConsentAnswerOnceItIsKnown) {
    EnterScene("mainmeny");
    // With false no answer is stored, so the layer has to wait for the dialog.
    AdsManager* m = Layer(false);
    GameObject* dialogRoot = Stage("Consent");
    GameObject* dialog = Obj("Dialog", dialogRoot);
    auto* consent = dialogRoot->AddComponent<ConsentScript1>();
    consent->dialog = dialog;
    dialogRoot->SetActive(true);
    Seconds(2);
    EXPECT_FALSE(m->serviceStarted());
    // An empty optional means the network was told nothing, which differs from being told false.
    EXPECT_FALSE(AdNetwork::consent().has_value());
    consent->No();
    Frames(2);
    EXPECT_TRUE(m->serviceStarted());
    EXPECT_EQ(AdNetwork::consent(), false);
    // Loads follow the start, without being asked.
    Seconds(AdNetwork::kInitSeconds + AdNetwork::kLoadSeconds + 0.2);
    EXPECT_TRUE(AdNetwork::IsInterstitialAvailable("Gameplay"));
    EXPECT_TRUE(AdNetwork::IsRewardedAvailable("onReward"));
    // A later answer reaches the network too.
    consent->Yes();
    // No frame runs between the answer and this check, so a later answer must be passed on within
    // the call.
    EXPECT_EQ(AdNetwork::consent(), true);
}

TEST_F(AdsTest, AStoredAnswerStartsTheNetworkAtOnce) {
    // Layer stores showConsent, which says that an answer exists; setConsent holds the answer
    // itself, here a yes.
    engine::Settings::SetInt("setConsent", 1);
    AdsManager* m = Layer();
    Frames(2);
    EXPECT_TRUE(m->serviceStarted());
    EXPECT_EQ(AdNetwork::consent(), true);
}

TEST_F(AdsTest, WithNoVideoTheCallerIsToldAndAVideoIsAskedFor) {
    engine::AdNetwork::SetMode(AdNetwork::Mode::None);
    AdsManager* m = Layer();
    Seconds(1);
    RewardCounter* first = Listener("First");
    // The listener is set directly, so there is an earlier one that the failed call could wrongly
    // replace.
    AdsManager::RewardedcallbackObj = first;
    m->CallRewardedAd(Listener("Second"));
    EXPECT_EQ(engine::Toast::Current(), "No Video is Availble, Please Try Later.");
    EXPECT_EQ(AdsManager::RewardedcallbackObj.get(), first);  // the listener stays
    // The request was made: a mode with ads fills it.
    engine::AdNetwork::SetMode(AdNetwork::Mode::Normal);
    Seconds(AdNetwork::kLoadSeconds + 0.1);
    EXPECT_TRUE(AdNetwork::IsRewardedAvailable("onReward"));
}

TEST_F(AdsTest, TheLastCallerIsRewardedOnceHoweverOftenItWasAsked) {
    AdsManager* m = ReadyLayer();
    RewardCounter* a = Listener("A");
    RewardCounter* b = Listener("B");
    // Three asks before any video ends (the first two closed early).
    for (RewardCounter* caller : {a, a, b}) {
        ASSERT_TRUE(AdNetwork::IsRewardedAvailable("onReward"));
        m->CallRewardedAd(caller);
        ASSERT_TRUE(AdNetwork::onScreen().rewarded);
        // Leaving the loop here keeps b's video on screen, so it can play to its end below.
        if (caller == b) break;
        AdNetwork::CloseRewarded();
        // The next round asserts that a video is available, so one is requested and given time to
        // load.
        m->LOAD_REWARDED();
        Seconds(AdNetwork::kLoadSeconds + 0.1);
    }
    // Three calls must leave a single subscription. With one per call, the one completed video
    // would reward b three times.
    EXPECT_EQ(AdNetwork::RewardedCompleted().Count(m, "internalRewardedComplete"), 1);
    Seconds(AdNetwork::kRewardedSeconds + 0.2);
    EXPECT_EQ(a->rewards, 0);
    EXPECT_EQ(b->rewards, 1);
    // The next video is asked for after a reward.
    Seconds(AdNetwork::kLoadSeconds + 0.1);
    EXPECT_TRUE(AdNetwork::IsRewardedAvailable("onReward"));
}

TEST_F(AdsTest, AVideoShownWithoutACallerRewardsTheLastListenerWhileItLives) {
    AdsManager* m = ReadyLayer();
    RewardCounter* a = Listener("A");
    m->CallRewardedAd(a);
    // The wait covers the video and the load that follows it, so the next show has a video ready.
    Seconds(AdNetwork::kRewardedSeconds + AdNetwork::kLoadSeconds + 0.3);
    ASSERT_EQ(a->rewards, 1);
    // SHOW_REWARDED names no caller, so the reward goes to the listener left from the call before
    // and a reaches 2.
    m->SHOW_REWARDED(Placement::onReward);
    Seconds(AdNetwork::kRewardedSeconds + AdNetwork::kLoadSeconds + 0.3);
    EXPECT_EQ(a->rewards, 2);
    // Its object gone: nobody is rewarded and no new video is asked for.
    engine::Destroy(a->gameObject());
    m->SHOW_REWARDED(Placement::onReward);
    Seconds(AdNetwork::kRewardedSeconds + AdNetwork::kLoadSeconds + 0.3);
    // Three completions show that the last video did play to its end and that only the reward was
    // left out.
    EXPECT_EQ(AdNetwork::counts().rewardedCompleted, 3);
    EXPECT_FALSE(AdNetwork::IsRewardedAvailable("onReward"));
    EXPECT_TRUE(Logged("cannot be rewarded"));
}

TEST_F(AdsTest, ACallerThatIsNoListenerReplacesTheListenerWithNobody) {
    AdsManager* m = ReadyLayer();
    RewardCounter* a = Listener("A");
    AdsManager::RewardedcallbackObj = a;
    // A transform is a component but no IRewardedVideoListener. The point is that a, set just
    // before, is not rewarded in its place.
    m->CallRewardedAd(Obj("Plain")->transform());
    Seconds(AdNetwork::kRewardedSeconds + 0.2);
    EXPECT_EQ(a->rewards, 0);
}

TEST_F(AdsTest, AVideoClosedEarlyRewardsNothing) {
    AdsManager* m = ReadyLayer();
    RewardCounter* a = Listener("A");
    m->CallRewardedAd(a);
    Seconds(1);
    AdNetwork::CloseRewarded();
    // Together with the second before closing, this runs past the moment the video would have
    // ended, so a late completion would show up.
    Seconds(AdNetwork::kRewardedSeconds);
    EXPECT_EQ(a->rewards, 0);
}

TEST_F(AdsTest, OneBannerViewServesTheWholeRun) {
    AdsManager* m = ReadyLayer();
    m->HIDE_BANNER();  // no banner yet: nothing happens
    EXPECT_EQ(AdNetwork::bannerViewCount(), 0);
    m->SHOW_BANNER(Placement::MainMenu);
    m->SHOW_BANNER(Placement::Gameplay);
    // Two placements share one view: the second call moves the banner to "Gameplay" and creates
    // nothing.
    EXPECT_EQ(AdNetwork::bannerViewCount(), 1);
    EXPECT_EQ(AdNetwork::onScreen().banner, m->bannerView());
    EXPECT_EQ(AdNetwork::onScreen().bannerPlacement, "Gameplay");
    m->HIDE_BANNER();
    // A banner id of 0 means that none is on screen.
    EXPECT_EQ(AdNetwork::onScreen().banner, 0);
    m->SHOW_BANNER(Placement::MainMenu);
    // Showing after hiding reuses the same view, so the count is still 1.
    EXPECT_EQ(AdNetwork::bannerViewCount(), 1);
}

TEST_F(AdsTest, ALevelEndGetsABannerAndAnInterstitialOnceThreeLevelsAreOpen) {
    EnterScene("BurgerGamePlay");
    ReadyLayer();
    struct Case {
        int openLevels;
        bool won;
        bool interstitial;
        std::string event;
    };
    const Case cases[] = {
        {2, true, false, "events|ON-SUCCESS-AD - BurgerGamePlay||"},
        {3, true, true, "events|ON-SUCCESS-AD - BurgerGamePlay||"},
        {3, false, true, "events|BurgerGamePlay ON-FAil-AD||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event + " " + std::to_string(c.openLevels));
        // The analytics file grows with each event, so it is removed to leave only this case's
        // lines for the comparison below.
        fs::remove(dir / "save" / "analytics.jsonl");
        AdNetwork::HideAll();
        Seconds(AdNetwork::kLoadSeconds + 0.2);  // the closed interstitial is replaced
        // With 2 open levels a win brings only the banner; with 3 a win and a loss both bring the
        // interstitial too.
        MyConstants::currentWorldLEevelCount = c.openLevels;
        c.won ? ads::OnSuccess() : ads::OnFail();
        EXPECT_NE(AdNetwork::onScreen().banner, 0);
        EXPECT_EQ(AdNetwork::onScreen().bannerPlacement, "Gameplay");
        EXPECT_EQ(AdNetwork::onScreen().interstitial, c.interstitial);
        // The whole list is compared, so the custom event has to come first and nothing else may
        // be sent.
        EXPECT_EQ(AnalyticsLines(), (std::vector<std::string>{
                                        c.won ? "custom|ON-SUCCESS-AD||" : "custom|ON-FAIL-AD||", c.event}));
    }
}

TEST_F(AdsTest, WithoutTheLayerEveryCallDoesNothing) {
    ads::ShowInterstitial(Placement::Gameplay);
    ads::ShowBanner(Placement::MainMenu);
    ads::HideBanner();
    ads::CallRewarded(Listener("A"));
    ads::OnSuccess();
    ads::OnFail();
    ads::OnExit();
    ads::OnPause();
    Frames(2);
    // Both counters start at zero and only go up, so a sum of 0 means neither kind was shown.
    EXPECT_EQ(AdNetwork::counts().interstitialsShown + AdNetwork::counts().bannersShown, 0);
}

TEST_F(AdsTest, ASecondManagerRemovesItselfAndTheFirstStays) {
    AdsManager* first = Layer();
    Frames(1);
    GameObject* g = Stage("Ads2");
    g->AddComponent<AdsManager>();
    g->SetActive(true);
    Frames(1);
    EXPECT_EQ(AdsManager::Instance.get(), first);
    // The whole second object goes, not just its component.
    EXPECT_EQ(engine::GameObject::Find("Ads2"), nullptr);
    // One subscription for the first manager means the second one's removal neither took it away
    // nor added another.
    EXPECT_EQ(AdNetwork::InitSucceeded().Count(first, "InitialiseAds"), 1);
}

}  // namespace
}  // namespace servicestest
