// The currency store screen: its tabs, the free gifts on their cooldowns, the grants by result key (each
// once, only after the video), and the trails that fly to the top bar.
#include "meta/inapp_store.h"
#include "meta/rewards_fixture.h"

namespace {

using rewardstest::RewardsTest;

// Drives the store screen through its public calls and checks both the screen and the currency
// file. Open builds the whole scene asleep and wakes it last, so the controller and the two gift
// timers start with every reference in place. A test then asks for a video with SHOW_REWARDED,
// which only notes a key, and RewardedVideoComplete turns that key into a grant. The pending key
// is the static videoResult, shared by all screens, which is why the base fixture clears it before
// each test. Cooldowns follow the fixed wall clock, moved by Clock, while the trail runs on frame
// time.
class InappStoreTest : public RewardsTest {
  protected:
    // The screen with both tabs and gifts, whose cooldowns last an hour; 100 coins and 5 gems.
    void Open() {
        BuildScene("Selection", 100, 5);
        GameObject* popup = Ui("CurrencyStore", canvas, {1600, 900});
        screen = Obj("Screen", stage)->AddComponent<InappStoreController>();
        screen->CoinPressed.path = "coin_on.svg";
        screen->CoinNormal.path = "coin_off.svg";
        screen->GemsPressed.path = "gem_on.svg";
        screen->GemsnNormal.path = "gem_off.svg";
        screen->coinButton = ButtonAt("CoinTab", popup);
        screen->gemButton = ButtonAt("GemTab", popup);
        screen->coinpopup = Ui("CoinPage", popup);
        screen->gempopup = Ui("GemPage", popup);
        screen->rewardedCoin = ButtonAt("CoinGift", screen->coinpopup.get());
        screen->rewardedGem = ButtonAt("GemGift", screen->gempopup.get());
        screen->cointimer = Gift("CoinGiftTimer", screen->rewardedCoin.get());
        screen->gemtimer = Gift("GemGiftTimer", screen->rewardedGem.get());
        screen->topbarcoin = Ui("TopCoin", canvas, {50, 50}, {-400, 500});
        screen->topbargem = Ui("TopGem", canvas, {50, 50}, {-100, 500});
        // The trail is a template outside the stage and inactive, so waking the stage doesn't show
        // it. The flying copy is a separate object, found in screen->cointrail.
        coinTrail = Obj("CoinTrail");
        coinTrail->SetActive(false);
        screen->coins = coinTrail;
        Wake();
    }
    rewardVideoTimer* Gift(const std::string& key, engine::Button* button) {
        auto* t = Obj(key, stage)->AddComponent<rewardVideoTimer>();
        t->KEY = key;
        t->IsFirstTime = key + "First";
        // Milliseconds, while Clock takes seconds: 3600 * 1000 here is one hour there.
        t->msToWait = 3600 * 1000;
        t->FreeGem = button;
        return t;
    }

    InappStoreController* screen = nullptr;
    GameObject* coinTrail = nullptr;
};

TEST_F(InappStoreTest, TheTabsSwapPagesAndFaces) {
    Open();
    screen->OnClick("coin");
    EXPECT_TRUE(screen->coinpopup->activeSelf());
    EXPECT_FALSE(screen->gempopup->activeSelf());
    EXPECT_EQ(screen->coinButton->GetComponent<engine::Image>()->sprite.path, "coin_on.svg");
    EXPECT_EQ(screen->gemButton->GetComponent<engine::Image>()->sprite.path, "gem_off.svg");
    screen->OnClick("gem");
    EXPECT_FALSE(screen->coinpopup->activeSelf());
    EXPECT_TRUE(screen->gempopup->activeSelf());
    EXPECT_EQ(screen->coinButton->GetComponent<engine::Image>()->sprite.path, "coin_off.svg");
    EXPECT_EQ(screen->gemButton->GetComponent<engine::Image>()->sprite.path, "gem_on.svg");
}

TEST_F(InappStoreTest, TheCoinGiftPaysOnceAfterItsVideoAndWaitsForItsTimer) {
    Open();
    EXPECT_TRUE(screen->rewardedCoin->interactable);  // the first gift is ready at once
    screen->CurrentBtn(screen->rewardedCoin.get());
    // Asking for the video already locks the button, before any coin is paid, so a second tap
    // can't start another gift.
    screen->SHOW_REWARDED(InappStoreController::kRewardCoins);
    EXPECT_FALSE(screen->rewardedCoin->interactable);
    EXPECT_EQ(FileCoins(), 100);
    screen->RewardedVideoComplete();
    // The second call stands for a video end reported twice. The first one emptied videoResult, so
    // the balance stops at 100 + 20 = 120 instead of reaching 140.
    screen->RewardedVideoComplete();
    EXPECT_EQ(FileCoins(), 120);
    EXPECT_EQ(InappStoreController::videoResult, "");
    EXPECT_TRUE(Settings::HasKey("CoinGiftTimer"));
    // The trail flies from the button and is gone once the header shows the new balance.
    GameObject* trail = screen->cointrail.get();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->transform()->parent(), screen->rewardedCoin->transform());
    EXPECT_EQ(trail->transform()->localScale, Vector3(60, 60, 60));
    Seconds(1.2);
    EXPECT_FALSE(screen->cointrail);
    // 59 minutes are 3540 s, short of the 3600 s wait. The 61 s added below make 3601 s, just past
    // it. Frames follow each jump because the timer has to run to notice the new time.
    Clock(59 * 60);
    Frames(2);
    EXPECT_FALSE(screen->rewardedCoin->interactable);
    Clock(61);
    Frames(2);
    EXPECT_TRUE(screen->rewardedCoin->interactable);
}

TEST_F(InappStoreTest, EachKeyGrantsItsOwnRewardOnlyOnTheVideosEnd) {
    Open();
    struct Case {
        const char* key;
        int coins, gems;
    };
    const Case cases[] = {{InappStoreController::kRewardGems, 0, 1},
                          {InappStoreController::kReward2Gems, 0, 2},
                          {InappStoreController::kRewardCoins, 20, 0},
                          {"unknown", 0, 0}};
    for (const Case& c : cases) {
        // The cases share one scene and their grants add up, so each compares with the balance
        // just before it: gems go 5, 6, 8 and coins 100 to 120. Memory is checked before the video
        // ends and the file after it, which also proves the grant was saved.
        const int coins = money->totalcurrency, gems = money->totalgems;
        screen->SHOW_REWARDED(c.key);
        EXPECT_EQ(money->totalcurrency, coins) << c.key;
        EXPECT_EQ(money->totalgems, gems) << c.key;
        screen->RewardedVideoComplete();
        EXPECT_EQ(FileCoins(), coins + c.coins) << c.key;
        EXPECT_EQ(FileGems(), gems + c.gems) << c.key;
    }
}

TEST_F(InappStoreTest, AVideoAskedForWithoutAKeyNeverGrantsAnOlderOne) {
    Open();
    screen->SHOW_REWARDED(InappStoreController::kReward2Gems);
    // ShowAd_Time asks for a video without naming a reward, so it has to drop the key left by the
    // line above. Otherwise this video would pay out two gems.
    screen->ShowAd_Time();
    screen->RewardedVideoComplete();
    EXPECT_EQ(FileGems(), 5);
    // The gift-only grant ignores the other keys.
    screen->SHOW_REWARDED(InappStoreController::kReward2Gems);
    // RewardResult handles only the gift key. It must neither pay the two gems nor use up the key,
    // which stays pending for RewardedVideoComplete.
    screen->RewardResult();
    EXPECT_EQ(FileGems(), 5);
    EXPECT_EQ(InappStoreController::videoResult, InappStoreController::kReward2Gems);
}

}  // namespace
