// The seven-day calendar: the streak over consecutive days, the automatic claim and what it pays, the
// doubled reward, the window's texts, a second copy, the headers it refreshes across scenes, and stored
// values that do not parse.
#include "meta/daily_rewards.h"
#include "meta/inapp_store.h"
#include "meta/rewards_fixture.h"
#include "meta/store_screen_manager.h"

namespace {

using rewardstest::RewardsTest;

// Runs a calendar, its window and seven day cells against a wall clock that stands still until a
// test moves it. After a move, a few frames let the calendar notice the new time and claim by
// itself; the tests then read the result from the settings, the coin file and the window's texts.
class CalendarTest : public RewardsTest {
  protected:
    // Day n sits at index n - 1. The amounts differ from day to day, so a coin total also tells
    // which day was paid.
    static constexpr int kRewards[7] = {10, 20, 30, 40, 50, 60, 100};

    // With the hub tutorial marked done, nothing holds back the automatic claim. The first-run
    // test sets the key to 0 again before it calls Open.
    void SetUp() override {
        RewardsTest::SetUp();
        Settings::SetInt(Keys::SelectionTutorialDone, 1);
    }

    // The hub with 100 coins, and the calendar (a persistent object of its own) with its window.
    void Open(const std::string& scene = "Selection") {
        BuildScene(scene, 100, 5);
        Wake();
        calendarRoot = Obj("DailyRewards", nullptr, true);
        // The root stays inactive while the rewards, texts and cells are filled in, so the
        // calendar does not start on half-built data.
        calendarRoot->SetActive(false);
        calendar = calendarRoot->AddComponent<DailyRewards>();
        for (int day = 1; day <= 7; ++day) {
            Reward r;
            r.unit = "Coins";
            r.reward = kRewards[day - 1];
            calendar->rewards.push_back(r);
        }
        window = calendarRoot->AddComponent<DailyRewardsInterface>();
        calendarRoot->AddComponent<IntegrationDailyRewards>();
        window->canvas = Ui("Window", calendarRoot);
        window->canvas->SetActive(false);
        window->textReward = TextAt("Prize", window->canvas.get());
        window->textTimeDue = TextAt("TimeDue", window->canvas.get());
        window->panelReward = Ui("PrizeRow", window->canvas.get());
        for (int i = 0; i < 7; ++i) {
            GameObject* cell = Ui("Day" + std::to_string(i + 1), window->canvas.get());
            auto* ui = cell->AddComponent<DailyRewardUI>();
            ui->textDay = TextAt("Day", cell);
            ui->textReward = TextAt("Reward", cell);
            ui->tick = Ui("Tick", cell);
            ui->lockImg = Ui("Lock", cell);
            ui->tomorrow = Ui("Tomorrow", cell);
            window->dailyRewardCells.push_back(cell);
        }
        // Switching on comes last. The four frames cover the claim of day 1, so with the tutorial
        // done a test goes on from 110 coins, not 100.
        calendarRoot->SetActive(true);
        Frames(4);
    }
    // A new day: the calendar claims it by itself within a few frames.
    void NextDay(double hours = 24) {
        // The step is relative to the present clock, so calls add up: 30 hours and then 49 leave
        // the clock 79 hours past the start.
        Clock(hours * kHour);
        Frames(4);
    }
    // Takes the day counted from 1 and gives the state's number as text.
    std::string CellState(int day) const {
        return std::to_string(static_cast<int>(window->dailyRewardsUI[static_cast<size_t>(day - 1)]->state));
    }

    GameObject* calendarRoot = nullptr;
    DailyRewards* calendar = nullptr;
    DailyRewardsInterface* window = nullptr;
};

TEST_F(CalendarTest, SevenDaysInARowPayEachDayOnceThenTheWeekStartsAgain) {
    Open();
    int expected = 100;
    for (int day = 1; day <= 7; ++day) {
        if (day > 1) NextDay();
        // The running total goes 110, 130, 160, 200, 250, 310, 410.
        expected += kRewards[day - 1];
        Seconds(1.5);  // the delayed refreshes pay nothing more
        EXPECT_EQ(FileCoins(), expected) << "day " << day;
        EXPECT_EQ(Settings::GetInt(Keys::LastReward), day);
        EXPECT_EQ(calendar->availableReward, 0);
        Frames(9);
        EXPECT_EQ(FileCoins(), expected) << "day " << day << ", claimed once";
    }
    // The key sums what the week paid, 10 + 20 + ... + 100 = 310, without the 100 coins held at
    // the start.
    EXPECT_EQ(Settings::GetInt(Keys::MY_REWARD_KEY), 310);
    NextDay();
    EXPECT_EQ(Settings::GetInt(Keys::LastReward), 1);
    EXPECT_EQ(FileCoins(), expected + kRewards[0]);
}

TEST_F(CalendarTest, ComingBackLateContinuesAMissedDayStartsAgain) {
    Open();
    // Thirty hours is more than a day but keeps the streak, so day 2 follows; the 49 hours further
    // down break it and day 1 comes again.
    NextDay(30);
    EXPECT_EQ(Settings::GetInt(Keys::LastReward), 2);
    EXPECT_EQ(CellState(1), "2");  // claimed
    EXPECT_EQ(CellState(3), "1");  // to come
    NextDay(49);
    EXPECT_EQ(Settings::GetInt(Keys::LastReward), 1);
    EXPECT_EQ(FileCoins(), 100 + 10 + 20 + 10);
}

TEST_F(CalendarTest, TheFirstRunRoadHoldsTheClaimUntilTheHubTutorialIsDone) {
    Settings::SetInt(Keys::SelectionTutorialDone, 0);
    Open();
    // The reward is found and offered, but neither the window nor the coins move while the
    // tutorial key is 0.
    EXPECT_TRUE(window->readyToClaim);
    EXPECT_EQ(calendar->availableReward, 1);
    EXPECT_FALSE(window->canvas->activeSelf());
    Frames(10);
    EXPECT_EQ(FileCoins(), 100);
    // The road's next money screen, with the tutorial done: day 1 comes at once.
    Settings::SetInt(Keys::SelectionTutorialDone, 1);
    MyConstants::CurrentWorld = "City1";
    // The calendar is persistent and outlives this rebuild, so Open is not called again; the same
    // object must make the claim it held back.
    BuildScene("City1Store", 100, 5);
    Wake();
    Frames(4);
    EXPECT_EQ(FileCoins(), 110);
    EXPECT_TRUE(window->canvas->activeSelf());
    EXPECT_EQ(window->textReward->text, "You got 10 Coins!");
}

TEST_F(CalendarTest, TheDoubleRewardPaysTwiceTheClaimedDayOnce) {
    Open();
    calendar->Give2xReward();
    // Day 1 paid 10 on opening, and the doubling adds 2 x 10 on top, three times the day's amount
    // in total.
    EXPECT_EQ(FileCoins(), 110 + 20);
    calendar->Give2xReward();
    EXPECT_EQ(FileCoins(), 130);
    // Through the currency screen's video, after the second day's claim.
    NextDay();
    auto* screen = Obj("Screen", stage)->AddComponent<InappStoreController>();
    calendar->OnClick_Coin2X();
    EXPECT_EQ(InappStoreController::videoResult, InappStoreController::kDailyrewardCoins2X);
    screen->RewardedVideoComplete();
    // Day 2 pays 20 by itself, then the finished video adds 2 x 20: 130 + 20 + 40 = 190. The
    // video's key is cleared by that, so a second end adds nothing.
    EXPECT_EQ(FileCoins(), 130 + 20 + 40);
    EXPECT_EQ(InappStoreController::videoResult, "");
    screen->RewardedVideoComplete();
    EXPECT_EQ(FileCoins(), 190);
}

TEST_F(CalendarTest, ADoubleVideoWithoutTheCalendarGrantsNothing) {
    BuildScene("Selection", 100, 5);
    auto* screen = Obj("Screen", stage)->AddComponent<InappStoreController>();
    Wake();
    // The key names a reward that needs a calendar, and none was built here. The video's end must
    // still clear the key, or it would wait for a later video.
    screen->SHOW_REWARDED(InappStoreController::kDailyrewardCoins2X);
    screen->RewardedVideoComplete();
    Frames(2);
    EXPECT_EQ(money->totalcurrency, 100);
    EXPECT_EQ(InappStoreController::videoResult, "");
}

TEST_F(CalendarTest, AClockSetBackNeverPaysTwice) {
    Open();
    // Two of the steps lie further back than the 49 hours that restart a streak, so a gap taken
    // without its sign would pay day 1 again.
    for (double back : {-30.0, -49.0, -200.0}) {
        engine::WallClock::SetFixed(kStart.AddHours(back));
        Frames(6);
        calendar->CheckRewards();
        EXPECT_EQ(calendar->availableReward, 0) << back;
    }
    EXPECT_EQ(FileCoins(), 110);
    // One day past the stored claim, day 2 pays its 20 coins: the backward steps have not cost the
    // streak.
    engine::WallClock::SetFixed(kStart.AddHours(24));
    Frames(4);
    EXPECT_EQ(FileCoins(), 130);
}

TEST_F(CalendarTest, StoredValuesThatDoNotParseCountAsAbsent) {
    // Neither value is usable: the time is not in ISO form, and 12 lies outside the seven days.
    Settings::SetString(Keys::LastRewardTime, "10/03/2026 09:00");
    Settings::SetInt(Keys::LastReward, 12);
    Open();
    // Day 1 is due and claimed; the claim writes the time afresh in the round-trip form.
    EXPECT_EQ(Settings::GetInt(Keys::LastReward), 1);
    EXPECT_EQ(FileCoins(), 110);
    EXPECT_EQ(DateTime::ParseIso(Settings::GetString(Keys::LastRewardTime)), kStart);
    EXPECT_NE(Settings::GetString(Keys::LastRewardTime).find('T'), std::string::npos);
}

TEST_F(CalendarTest, TheWindowShowsThePrizeAndTheTimeLeft) {
    Open();
    EXPECT_EQ(window->textReward->text, "You got 10 Coins!");
    EXPECT_TRUE(window->panelReward->activeSelf());
    EXPECT_TRUE(window->dailyRewardsUI[1]->tomorrow->activeSelf());
    // One hour and 61 seconds is 1:01:01, which leaves 22:58:59 of the 24 hours.
    Clock(kHour + 61);
    Frames(3);
    EXPECT_EQ(window->textTimeDue->text, "Come back in 22:58:59 for your next reward");
    EXPECT_EQ(window->dailyRewardsUI[0]->textDay->text, "Day 1");
    // A prize without an amount names its unit alone.
    calendar->rewards[1].reward = 0;
    calendar->rewards[1].unit = "Gift";
    // Together with the 1:01:01 already passed this is just over a day, so the changed day 2 entry
    // is claimed.
    NextDay(23);
    EXPECT_EQ(window->textReward->text, "You got Gift!");
}

TEST_F(CalendarTest, ASecondCalendarSwitchesOffAndTheFirstLivesAcrossScenes) {
    Open();
    GameObject* copy = Obj("DailyRewards", nullptr, true);
    copy->SetActive(false);
    copy->AddComponent<DailyRewards>();
    copy->SetActive(true);
    engine::Ref<GameObject> held(copy);  // the copy may be gone by the next frame
    Frames(1);
    EXPECT_EQ(DailyRewards::instance.get(), calendar);
    // Either outcome will do, destroyed or switched off, as long as the copy is not active.
    EXPECT_TRUE(!held || !held->activeSelf());
    EnterScene("Selection");
    Frames(1);
    EXPECT_EQ(DailyRewards::instance.get(), calendar);
}

TEST_F(CalendarTest, AClaimRefreshesTheLiveHeaderOfTheSceneOnScreen) {
    Open();
    // The calendar outlives the hub; the next day finds the player in the city's store.
    MyConstants::CurrentWorld = "City1";
    EnterScene("City1Store");
    // The scene change ends the hub's stage, so the store gets its own stage, currency controller
    // and header. No balance is set here: the 110 must come from what the claim stored.
    stage = Stage("Scene");
    money = Obj("Currency", stage)->AddComponent<CurrencyController>();
    auto* header = Obj("Screen", stage)->AddComponent<StoreScreenManager>();
    header->coinText = TextAt("Coins", Ui("Canvas", stage));
    Wake();
    EXPECT_EQ(header->coinText->text, "110");
    NextDay();
    // The header follows the automatic claim through a delayed refresh, hence the wait; the
    // doubling below shows at once, 130 + 40 = 170.
    Seconds(1.2);
    EXPECT_EQ(header->coinText->text, "130");
    calendar->Give2xReward();
    EXPECT_EQ(header->coinText->text, "170");
}

}  // namespace
