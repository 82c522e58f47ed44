// The hub's daily reward panel: when a gift is due, what the claim pays and records, the day counter's
// patterns, the doubled claim, the countdown, and stored values that do not parse.
#include "meta/daily_reward.h"
#include "meta/inapp_store.h"
#include "meta/rewards_fixture.h"

namespace {

using rewardstest::RewardsTest;

class DailyRewardTest : public RewardsTest {
  protected:
    // The panel with five day icons paying 10, 20, 30, 40 and 50 coins; 100 coins held. Past the first
    // visit unless FIRSTVISIT.
    void Open(DailyRewaredPattern pattern = DailyRewaredPattern::System_1, bool firstVisit = false) {
        if (!firstVisit) Settings::SetInt(Keys::LanguagePopUp, 1);
        BuildScene("Selection", 100, 5);
        GameObject* holder = Ui("DailyReward", canvas);
        panel = Ui("Panel", holder);
        panel->SetActive(false);
        daily = holder->AddComponent<DailyRewared>();
        daily->dailyRewardPanel = panel;
        daily->claimButton = ButtonAt("Claim", panel);
        daily->Get2xReward = Ui("Get2x", panel);
        daily->CrossButton = Ui("Cross", panel);
        daily->DownText = Ui("DownText", panel);
        daily->remainingTimeText = TextAt("Left", daily->DownText.get());
        daily->_DailyRewardPAttern = pattern;
        daily->daily_Rewards = {10, 20, 30, 40, 50};
        for (int i = 0; i < 5; ++i) {
            GameObject* icon = Ui("Day" + std::to_string(i), panel);
            auto* info = icon->AddComponent<DayInfo>();
            info->LockImage = Ui("Lock", icon);
            info->RewardText = TextAt("Reward", icon);
            info->Tick = Ui("Tick", icon);
            info->Tick->SetActive(false);
            daily->scrollerIcons.push_back(icon);
        }
        Wake();
    }
    // Leaves the hub and comes back: the panel's holder is enabled again.
    void Revisit() {
        daily->gameObject()->SetActive(false);
        daily->gameObject()->SetActive(true);
        Frames(1);
    }
    void Claim() {
        daily->ClaimButton();
        Seconds(3);
    }

    GameObject* panel = nullptr;
    DailyRewared* daily = nullptr;
};

TEST_F(DailyRewardTest, TheFirstVisitOffersNothingAndTheNextPaysDayOne) {
    Open(DailyRewaredPattern::System_1, true);
    EXPECT_EQ(Settings::GetInt(Keys::LanguagePopUp), 1);
    EXPECT_FALSE(panel->activeSelf());
    Revisit();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Settings::GetInt(Keys::M_Day), 1);
    EXPECT_EQ(daily->currentRewardID, 0);
    Claim();
    EXPECT_EQ(FileCoins(), 110);
    EXPECT_EQ(daily->GiveCoin, 10);
    // The claim is stored in the round-trip form, and the panel closes after the coins fly.
    EXPECT_EQ(Settings::GetString(Keys::M_time), kStart.ToIso());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(daily->claimButton->gameObject()->activeSelf());
}

TEST_F(DailyRewardTest, AClaimIsPaidOnceAndNothingIsPaidWhileNoGiftIsDue) {
    Open();
    daily->ClaimButton();
    daily->ClaimButton();
    Seconds(3);
    EXPECT_EQ(FileCoins(), 110);
    Clock(RewardsTest::kHour);
    daily->ClaimButton();
    Frames(1);
    EXPECT_EQ(FileCoins(), 110);
}

TEST_F(DailyRewardTest, AGiftIsDueAfterAWholeDayAndNotAMinuteBefore) {
    Open();
    Claim();
    struct Case {
        double after;
        bool due;
    };
    for (const Case& c : {Case{23 * kHour + 59 * 60, false}, Case{24 * kHour, true}}) {
        engine::WallClock::SetFixed(kStart.AddSeconds(c.after));
        Revisit();
        EXPECT_EQ(panel->activeSelf(), c.due) << c.after;
        EXPECT_EQ(daily->GiftDue(), c.due) << c.after;
    }
    Claim();
    EXPECT_EQ(FileCoins(), 130);  // day 1, then day 2
}

TEST_F(DailyRewardTest, TheCountdownRunsOnTheWholeSpanAndOffersTheGiftWhenItEnds) {
    Open();
    Claim();
    Seconds(1.5);
    EXPECT_EQ(daily->remainingTimeText->text, "24:00:00");
    Clock(kDay - 59);
    Seconds(1.1);
    EXPECT_EQ(daily->remainingTimeText->text, "00:00:59");
    EXPECT_FALSE(panel->activeSelf());
    Clock(60);
    Seconds(1.1);
    // Past the whole day (the seconds component alone never reaches a day): the gift is offered at once.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(daily->claimButton->gameObject()->activeSelf());
    EXPECT_EQ(Settings::GetInt(Keys::M_Day), 2);
}

TEST_F(DailyRewardTest, TheDayCounterFollowsThePattern) {
    struct Case {
        DailyRewaredPattern pattern;
        int storedDay;
        int days;  // since the last claim
        int day, icon;
    };
    const Case cases[] = {
        {DailyRewaredPattern::System_1, 2, 3, 3, 2},
        {DailyRewaredPattern::System_1, 5, 1, 1, 0},  // after day 5, day 1 again
        {DailyRewaredPattern::System_2, 2, 2, 4, 3},
        {DailyRewaredPattern::System_2, 4, 9, 13, 4},  // past the last icon: the last icon's reward
        {DailyRewaredPattern::System_3, 2, 2, 4, 0},
    };
    for (const Case& c : cases) {
        Settings::SetString(Keys::M_time, kStart.AddDays(-c.days).ToIso());
        Settings::SetInt(Keys::M_Day, c.storedDay);
        Open(c.pattern);
        EXPECT_EQ(Settings::GetInt(Keys::M_Day), c.day) << c.storedDay << " +" << c.days;
        EXPECT_EQ(daily->currentRewardID, c.icon) << c.storedDay << " +" << c.days;
        const int before = money->totalcurrency;
        Claim();
        EXPECT_EQ(FileCoins(), before + daily->daily_Rewards[static_cast<size_t>(c.icon)]);
        TearDown();
        SetUp();
    }
}

TEST_F(DailyRewardTest, StoredValuesThatDoNotParseCountAsAbsent) {
    // A date in another culture's text and a day counter of another type: as if no claim was ever made.
    Settings::SetString(Keys::M_time, "27/12/2026 14:27:16");
    Settings::SetString(Keys::M_Day, "three");
    Open();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(Settings::GetInt(Keys::M_Day), 1);
    Claim();
    EXPECT_EQ(FileCoins(), 110);
    EXPECT_EQ(Settings::GetString(Keys::M_time), kStart.ToIso());
}

TEST_F(DailyRewardTest, AClockSetBackPaysNothingUntilADayPastTheStoredClaim) {
    Open();
    Claim();
    engine::WallClock::SetFixed(kStart.AddDays(-3));
    Revisit();
    EXPECT_FALSE(panel->activeSelf());
    daily->ClaimButton();
    engine::WallClock::SetFixed(kStart.AddHours(23));
    Revisit();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(FileCoins(), 110);
    engine::WallClock::SetFixed(kStart.AddDays(1));
    Revisit();
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(DailyRewardTest, AWatchedVideoDoublesOneClaim) {
    Open();
    daily->ShowReward(nullptr);
    EXPECT_FALSE(daily->Get2xReward->activeSelf());
    daily->RewardedVideoComplete();
    Claim();
    EXPECT_EQ(FileCoins(), 120);
    Clock(kDay);
    Revisit();
    Claim();
    EXPECT_EQ(FileCoins(), 140);  // day 2, single
}

TEST_F(DailyRewardTest, TheCurrencyScreensDoubleClaimWaitsForTheVideosEnd) {
    Open();
    auto* screen = Obj("Screen", stage)->AddComponent<InappStoreController>();
    screen->dailyRewared = daily;
    screen->SHOW_REWARDED(InappStoreController::kDailyReward);
    Seconds(5);
    EXPECT_EQ(FileCoins(), 100);
    EXPECT_TRUE(daily->GiftDue());
    screen->RewardedVideoComplete();
    Seconds(5);
    EXPECT_EQ(FileCoins(), 120);
    EXPECT_FALSE(daily->GiftDue());
    // The key is spent: another video's end grants nothing.
    screen->RewardedVideoComplete();
    Clock(kDay);
    Seconds(5);
    EXPECT_EQ(FileCoins(), 120);
}

}  // namespace
