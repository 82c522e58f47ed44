/*
 * Drives the advertisement network through loading, showing and closing in its Normal, Instant and
 * None modes, without waiting in real time. Time passes only when a test calls Tick, often through
 * Run, or steps the world with the network's clock hooked into the frame. Events arrive in a later
 * tick than the call that causes them, so tests tick between acting and checking the counters that
 * the fixture's handlers raise. The last two tests cover the event list itself and the view that
 * turns network state into panels.
 */
#include "platform/services/ad_network.h"

#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/services/ad_view.h"
#include "platform/ui/graphic.h"

namespace engine {
namespace {

class AdNetworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        AdNetwork::SetMode(AdNetwork::Mode::Normal);
        // Install starts the network afresh and drops earlier subscriptions, so the handlers have
        // to be added after it. The view test relies on this: it installs again and adds its
        // "closed" handler anew, and one close still counts once.
        AdNetwork::Install();
        AdNetwork::InitSucceeded().Subscribe(this, "init", [this] { ++inits; });
        AdNetwork::InterstitialFailedToLoad().Subscribe(this, "failed", [this] { ++failures; });
        AdNetwork::InterstitialClosed().Subscribe(this, "closed", [this] { ++closes; });
        AdNetwork::RewardedCompleted().Subscribe(this, "done", [this] { ++rewards; });
    }
    // The mode is global, and two of the tests leave it at Instant or None.
    void TearDown() override { AdNetwork::SetMode(AdNetwork::Mode::Normal); }
    // Real seconds of network clock, in frames of 1/60 s.
    static void Run(float seconds) {
        // A tick runs for each t below seconds, so Run(0.02f) makes two, at 0 and 0.0167.
        for (float t = 0; t < seconds; t += 1.f / 60) AdNetwork::Tick(1.f / 60);
    }
    // Both waits add 0.05 s, three frames, to the network's own delay, so float rounding cannot
    // leave them a frame short.
    void Ready() {
        AdNetwork::Initialize(true);
        Run(AdNetwork::kInitSeconds + 0.05f);
        AdNetwork::LoadInterstitial();
        AdNetwork::LoadRewarded();
        Run(AdNetwork::kLoadSeconds + 0.05f);
    }
    int inits = 0, failures = 0, closes = 0, rewards = 0;
};

TEST_F(AdNetworkTest, NormalModeLoadsAfterItsDelaysAndShowsUntilClosed) {
    AdNetwork::Initialize(false);
    EXPECT_EQ(AdNetwork::consent(), false);
    AdNetwork::LoadInterstitial();  // before the network is up: waits for it
    Run(AdNetwork::kInitSeconds - 0.1f);
    EXPECT_EQ(inits, 0);
    // Passes the start-up moment by 0.1 s. The early request is only now being loaded, so the
    // advertisement is not there yet.
    Run(0.2f);
    EXPECT_EQ(inits, 1);
    EXPECT_FALSE(AdNetwork::IsInterstitialAvailable("Gameplay"));
    Run(AdNetwork::kLoadSeconds + 0.05f);
    EXPECT_TRUE(AdNetwork::IsInterstitialAvailable("Gameplay"));
    EXPECT_FALSE(AdNetwork::IsInterstitialAvailable(""));

    EXPECT_TRUE(AdNetwork::ShowInterstitial("Gameplay"));
    EXPECT_FALSE(AdNetwork::IsInterstitialAvailable("Gameplay"));  // shown once, then gone
    // An interstitial has no countdown: it stays up until it is closed.
    Run(30);
    EXPECT_TRUE(AdNetwork::onScreen().interstitial);
    AdNetwork::CloseInterstitial();
    EXPECT_EQ(closes, 0);  // the event comes with the network's next tick
    Run(0.02f);
    EXPECT_FALSE(AdNetwork::onScreen().interstitial);
    EXPECT_EQ(closes, 1);
}

TEST_F(AdNetworkTest, ARewardedVideoCompletesAfterItsCountdownOrRewardsNothingWhenClosed) {
    Ready();
    ASSERT_TRUE(AdNetwork::ShowRewarded("onReward"));
    EXPECT_FALSE(AdNetwork::ShowInterstitial("Gameplay"));  // one full-screen advertisement at a time
    Run(AdNetwork::kRewardedSeconds - 0.5f);
    EXPECT_TRUE(AdNetwork::onScreen().rewarded);
    EXPECT_NEAR(AdNetwork::onScreen().rewardedSecondsLeft, 0.5f, 0.05f);
    EXPECT_EQ(rewards, 0);
    Run(0.6f);
    EXPECT_FALSE(AdNetwork::onScreen().rewarded);
    EXPECT_EQ(rewards, 1);

    // The first show used up the loaded video, so another has to be loaded.
    AdNetwork::LoadRewarded();
    Run(AdNetwork::kLoadSeconds + 0.05f);
    ASSERT_TRUE(AdNetwork::ShowRewarded("onReward"));
    Run(1);
    AdNetwork::CloseRewarded();
    // Runs past the point where the closed video would have ended, to catch a late reward.
    Run(AdNetwork::kRewardedSeconds);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(AdNetwork::counts().rewardedShown, 2);
    EXPECT_EQ(AdNetwork::counts().rewardedCompleted, 1);
}

TEST_F(AdNetworkTest, InstantModeIsReadyAtOnceAndEndsWhatItShowsAtTheNextTick) {
    AdNetwork::SetMode(AdNetwork::Mode::Instant);
    AdNetwork::Initialize(true);
    // Instant mode drops the delays but not the ticks: a tick of length 0 still delivers what is
    // due.
    AdNetwork::Tick(0);
    EXPECT_EQ(inits, 1);
    AdNetwork::LoadRewarded();
    AdNetwork::LoadInterstitial();
    AdNetwork::Tick(0);
    ASSERT_TRUE(AdNetwork::ShowRewarded("onReward"));
    // Ends the video and gives the reward, which also frees the screen for the interstitial.
    AdNetwork::Tick(0);
    EXPECT_EQ(rewards, 1);
    ASSERT_TRUE(AdNetwork::ShowInterstitial("Gameplay"));
    AdNetwork::Tick(0);
    EXPECT_EQ(closes, 1);
}

TEST_F(AdNetworkTest, NoneModeFillsNothingAndKeepsRequestsForLater) {
    AdNetwork::SetMode(AdNetwork::Mode::None);
    AdNetwork::Initialize(true);
    Run(AdNetwork::kInitSeconds + 0.05f);
    EXPECT_EQ(inits, 1);  // the network is up, it just has nothing to show
    AdNetwork::LoadInterstitial();
    AdNetwork::LoadRewarded();
    Run(AdNetwork::kFailSeconds + 0.05f);
    EXPECT_EQ(failures, 1);  // the layer answers with a new request
    EXPECT_FALSE(AdNetwork::IsRewardedAvailable("onReward"));
    const AdNetwork::BannerId b = AdNetwork::CreateBanner();
    AdNetwork::ShowBanner(b, "Gameplay");
    EXPECT_EQ(AdNetwork::onScreen().banner, 0);
    // The rewarded request was kept: a mode with ads fills it.
    AdNetwork::SetMode(AdNetwork::Mode::Normal);
    Run(AdNetwork::kLoadSeconds + 0.05f);
    EXPECT_TRUE(AdNetwork::IsRewardedAvailable("onReward"));
    // And switching back to none takes what was loaded off the shelf.
    AdNetwork::SetMode(AdNetwork::Mode::None);
    // No tick in between: the mode change takes effect at once.
    EXPECT_FALSE(AdNetwork::IsRewardedAvailable("onReward"));
}

TEST_F(AdNetworkTest, BannerViewsShowOneStripAtATime) {
    Ready();
    const AdNetwork::BannerId a = AdNetwork::CreateBanner(), b = AdNetwork::CreateBanner();
    AdNetwork::ShowBanner(a, "MainMenu");
    EXPECT_EQ(AdNetwork::onScreen().banner, a);
    AdNetwork::ShowBanner(b, "Gameplay");
    EXPECT_EQ(AdNetwork::onScreen().banner, b);
    EXPECT_EQ(AdNetwork::onScreen().bannerPlacement, "Gameplay");
    AdNetwork::HideBanner(a);  // not on screen: nothing changes
    EXPECT_EQ(AdNetwork::onScreen().banner, b);
    AdNetwork::HideBanner(b);
    EXPECT_EQ(AdNetwork::onScreen().banner, 0);
    // Hiding a view does not remove it, so both still count.
    EXPECT_EQ(AdNetwork::bannerViewCount(), 2);
}

TEST_F(AdNetworkTest, EventsCallEachSubscriptionAndLetSubscribersLeave) {
    AdEvent e;
    int calls = 0;
    e.Subscribe(this, "h", [&] { ++calls; });
    // The same owner and name again make a second subscription, and Unsubscribe later removes one
    // of them, not both.
    e.Subscribe(this, "h", [&] { ++calls; });
    EXPECT_EQ(e.Count(this, "h"), 2);
    e.Fire();
    EXPECT_EQ(calls, 2);
    e.Unsubscribe(this, "h");
    e.Unsubscribe(this, "other");
    EXPECT_EQ(e.Count(this, "h"), 1);
    // A handler that throws is contained; the others still run.
    e.Subscribe(&calls, "boom", [] { throw std::runtime_error("boom"); });
    // The address of calls serves as a second owner key. This handler comes after the one that
    // throws, so the total of 2 + 1 + 10 = 13 shows that the firing went on.
    e.Subscribe(&calls, "after", [&] { calls += 10; });
    e.Fire();
    EXPECT_EQ(calls, 13);
    e.UnsubscribeAll(&calls);
    EXPECT_EQ(e.Count(&calls, "after"), 0);
}

TEST_F(AdNetworkTest, TheViewShowsThePanelsAndItsButtonsReachTheNetwork) {
    GameObject* root = GameObject::Create("Ads");
    GameObject* inter = GameObject::Create("Interstitial");
    GameObject* rewarded = GameObject::Create("Rewarded");
    GameObject* banner = GameObject::Create("Banner");
    // The panels start hidden, so one that is active later was switched on by the view.
    for (GameObject* g : {inter, rewarded, banner}) {
        g->transform()->SetParent(root->transform());
        g->SetActive(false);
    }
    auto* countdown = rewarded->AddComponent<Text>();
    auto* view = root->AddComponent<AdNetworkView>();
    view->interstitialPanel = inter;
    view->rewardedPanel = rewarded;
    view->rewardedCountdown = countdown;
    view->bannerPanel = banner;
    AdNetwork::Install();  // hooks the clock into the frame
    AdNetwork::InterstitialClosed().Subscribe(this, "closed", [this] { ++closes; });
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) World::Get().Step(1.0 / 60);
    };
    AdNetwork::Initialize(true);
    AdNetwork::LoadRewarded();
    AdNetwork::LoadInterstitial();
    // Two seconds of game time, enough for start-up and for both loads, which were requested
    // before the network was up.
    frames(120);
    ASSERT_TRUE(AdNetwork::ShowRewarded("onReward"));
    frames(2);
    EXPECT_TRUE(rewarded->activeSelf());
    EXPECT_EQ(countdown->text, "5");
    view->CloseRewarded();
    // One frame is enough for the network to end the video and for the view to hide its panel.
    frames(1);
    EXPECT_FALSE(rewarded->activeSelf());
    ASSERT_TRUE(AdNetwork::ShowInterstitial("Gameplay"));
    frames(1);
    EXPECT_TRUE(inter->activeSelf());
    view->CloseInterstitial();
    frames(1);
    EXPECT_FALSE(inter->activeSelf());
    EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace engine
