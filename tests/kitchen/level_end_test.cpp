// Coins, stars, the bin, the level end, banking and the doubled reward.
#include "data/data_controller.h"
#include "kitchen/clock.h"
#include "kitchen/level_fixture.h"

namespace leveltest {
namespace {

// Adds the bank side to the built level, so a test can follow earned coins into the saved totals.
// The tests share one path: BuildWithBank sets up the level, playcoinbarAnim or SetTotalCoin gives
// it a coin total, EndNow brings on the result, and the balance is compared with a reading taken
// earlier. With the fixture's target of 100, a coin total also reads as a percentage.
class LevelEnd : public LevelTest {
  protected:
    // `level` is the level played and `open` the count of opened levels; both are set before
    // anything is built. Ten levels of 3 customers are listed, so level numbers 1 to 10 have a
    // record.
    void BuildWithBank(int level = 1, int open = 1) {
        MyConstants::CurrentLevel = level;
        MyConstants::currentWorldLEevelCount = open;
        GameObject* bank = Stage("Bank");
        cc = Obj("Currency", bank)->AddComponent<CurrencyController>();
        stats = Obj("Stats", bank)->AddComponent<FastFoodDataController>();
        // The bank goes live before Build activates the level, so both controllers already exist
        // when the game manager starts.
        bank->SetActive(true);
        Build(4, std::vector<int>(10, 3));
        for (int i = 0; i < 3; ++i) {
            GameObject* s = Obj("star" + std::to_string(i + 1), Obj("mark" + std::to_string(i + 1)));
            (i == 0 ? gm->star1 : i == 1 ? gm->star2 : gm->star3) = s;
        }
        // One frame lets the newly built objects start before a test acts on them.
        Frames(1);
    }
    // Ends the level and plays on until the result is decided.
    void EndNow() {
        // TimeUP alone does not give the result at once, so the two seconds of play belong to
        // ending a level.
        gm->TimeUP();
        Seconds(2);
    }
    CurrencyController* cc = nullptr;
    FastFoodDataController* stats = nullptr;
};

// The cap is only at the top: 400 of 100 would be 4 and is held at 1.5, while a negative total
// passes through, -20 of 100 giving -0.2.
TEST(LevelBar, ScaleIsTheTotalOverTheTargetUpToOneAndAHalf) {
    EXPECT_FLOAT_EQ(_GameManager::BarScale(50, 100), 0.5f);
    EXPECT_FLOAT_EQ(_GameManager::BarScale(150, 100), 1.5f);
    EXPECT_FLOAT_EQ(_GameManager::BarScale(400, 100), 1.5f);
    EXPECT_FLOAT_EQ(_GameManager::BarScale(-20, 100), -0.2f);
    EXPECT_FLOAT_EQ(_GameManager::BarScale(30, 0), 0.f);  // a target of 0 is skipped, not divided by
}

// Names the cases in test names (their values would print as raw bytes).
template <class T>
std::string CaseName(const ::testing::TestParamInfo<T>& c) {
    // GoogleTest builds the test's name from this, so names must be unique within a suite and hold
    // only letters, digits or underscores.
    return c.param.name;
}

// `total` is the coin total reached, and s1 to s3 are the star flags expected for it.
struct StarCase {
    const char* name;
    int total;
    bool s1, s2, s3;
};
class Stars : public LevelEnd, public ::testing::WithParamInterface<StarCase> {};

TEST_P(Stars, LightAtOneHundredOneTwentyFiveAndOneFiftyPerCent) {
    BuildWithBank();
    gm->playcoinbarAnim(GetParam().total);
    // The total, text and stars are read only after 0.8 s, which gives the coin bar's animation
    // time to run.
    Seconds(0.8);
    EXPECT_EQ(gm->TotalCoin(), GetParam().total);
    EXPECT_EQ(coins->text, std::to_string(GetParam().total));
    EXPECT_EQ(gm->star1got, GetParam().s1);
    EXPECT_EQ(gm->star2got, GetParam().s2);
    EXPECT_EQ(gm->star3got, GetParam().s3);
}
INSTANTIATE_TEST_SUITE_P(Target100, Stars,
                         ::testing::Values(StarCase{"below", 99, false, false, false},
                                           StarCase{"atTarget", 100, true, false, false},
                                           StarCase{"at125", 125, true, true, false},
                                           StarCase{"at160", 160, true, true, true}),
                         CaseName<StarCase>);

// `before` is the total when the bin is used, `amount` the penalty and `after` the total expected.
// Zero is an exempt starting value, not a floor: 0 stays 0, but 3 less 5 gives -2, and -2 less 5
// gives -7.
struct BinCase {
    const char* name;
    int before, amount, after;
};
class Bin : public LevelEnd, public ::testing::WithParamInterface<BinCase> {};

TEST_P(Bin, TakesThePenaltyExceptFromZero) {
    BuildWithBank();
    gm->SetTotalCoin(GetParam().before);
    // No frame runs between this call and the checks, so both the total and its text must change
    // within the call itself.
    gm->bindetuction(GetParam().amount);
    EXPECT_EQ(gm->TotalCoin(), GetParam().after);
    EXPECT_EQ(coins->text, std::to_string(GetParam().after));
}
INSTANTIATE_TEST_SUITE_P(Penalties, Bin,
                         ::testing::Values(BinCase{"fromZero", 0, 5, 0}, BinCase{"belowZero", 3, 5, -2},
                                           BinCase{"fromBelowZero", -2, 5, -7}, BinCase{"plain", 40, 7, 33}),
                         CaseName<BinCase>);

// Stars are not taken back one at a time. 160 - 20 = 140 is under the third star's 150 yet keeps
// all three, and 140 - 41 = 99 falls below the target and clears all three together.
TEST_F(LevelEnd, BinTextAndStarTakeBackBelowTheTarget) {
    BuildWithBank();
    engine::Text* bt = Obj("bintext")->AddComponent<engine::Text>();
    gm->bintext = bt;
    gm->playcoinbarAnim(160);
    Seconds(0.8);
    ASSERT_TRUE(gm->star3got);
    gm->bindetuction(20);
    EXPECT_EQ(bt->text, "-20");
    EXPECT_TRUE(gm->star1got && gm->star2got && gm->star3got);  // 140 keeps them
    gm->bindetuction(41);                                       // 99
    EXPECT_FALSE(gm->star1got || gm->star2got || gm->star3got);
    // The penalty text must hide itself within this time.
    Seconds(1.1);
    EXPECT_FALSE(bt->gameObject()->activeSelf());
}

// The expected balance is the old one plus the level's bonus of 50 from Build plus the 130 earned.
// Winning level 1 while it is the newest open level also moves levelCount from 1 to 2.
TEST_F(LevelEnd, WinBanksBonusThenCoinsAndRecordsTheLevel) {
    BuildWithBank(1, 1);
    int bank = cc->totalcurrency;
    gm->playcoinbarAnim(130);
    Seconds(1);
    EndNow();
    ASSERT_TRUE(gm->Decided());
    EXPECT_TRUE(gm->Won());
    EXPECT_EQ(cc->totalcurrency, bank + 50 + 130);
    EXPECT_EQ(stats->levelCount, 2);
    EXPECT_TRUE(Paused());
}

// `banked` is the change in the balance, so the starting balance does not matter. Level 5 with 5
// open banks 120 + 50 = 170; with 6 open it is a replay and banks 120. Level 2 banks just its 100,
// although its record also carries a bonus of 50.
struct OutcomeCase {
    const char* name;
    int level, open, total;
    bool won;
    int banked;
};
class Outcome : public LevelEnd, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcome, TargetDecidesAndOnlyFirstWinsOfBonusLevelsPayTheBonus) {
    const OutcomeCase& c = GetParam();
    BuildWithBank(c.level, c.open);
    int bank = cc->totalcurrency;
    gm->playcoinbarAnim(c.total);
    Seconds(1);
    EndNow();
    EXPECT_EQ(gm->Won(), c.won);
    EXPECT_EQ(cc->totalcurrency - bank, c.banked);
}
INSTANTIATE_TEST_SUITE_P(Cases, Outcome,
                         ::testing::Values(OutcomeCase{"equalToTheTargetWins", 1, 1, 100, true, 150},
                                           OutcomeCase{"lossBanksNothing", 1, 1, 99, false, 0},
                                           OutcomeCase{"levelTwoPaysNoBonus", 2, 2, 100, true, 100},
                                           OutcomeCase{"firstWinOfLevelFive", 5, 5, 120, true, 170},
                                           OutcomeCase{"replayPaysNoBonus", 5, 6, 120, true, 120}),
                         CaseName<OutcomeCase>);

// TimeUP is repeated before the result and GameEnd called after it, and the coins must still be
// banked once. Level 2 pays no bonus, so the balance rises by exactly 100.
TEST_F(LevelEnd, EndsOnceWhicheverComesFirst) {
    BuildWithBank(2, 2);
    int bank = cc->totalcurrency;
    gm->playcoinbarAnim(100);
    Seconds(1);
    gm->TimeUP();
    gm->TimeUP();
    Seconds(2);
    gm->GameEnd();
    EXPECT_EQ(cc->totalcurrency - bank, 100);
}

TEST_F(LevelEnd, WaitsForCoinsDroppedAfterTheEndBeforeDeciding) {
    BuildWithBank(2, 2);
    gm->playcoinbarAnim(80);
    Seconds(1);
    // A customer still seated when the clock runs out: it walks out later and leaves coins.
    GameObject* guest = engine::Instantiate(gm->CustomersPrefab[0].get(), gm->Holders[1].get());
    // The guest was placed by hand rather than spawned, so the seat has to be marked as taken by
    // hand too.
    SeatAt(1)->isFull = true;
    gm->TimeUP();
    Seconds(3);
    // The guest is swapped for the coins with no frame in between, so the level never sees this
    // seat empty. Deciding on the 80 coins held so far would be a loss.
    engine::DestroyImmediate(guest);
    GameObject* pile = Obj("coins 3", gm->Holders[1]->gameObject());
    Obj("coin", pile);
    pile->AddComponent<coinTap>()->money = 30;
    pile->GetComponent<coinTap>()->id = 1;
    // Nobody taps the pile, yet its 30 coins must be counted before the result: 80 + 30 = 110,
    // which reaches the target of 100.
    Seconds(8);
    ASSERT_TRUE(gm->Decided());
    EXPECT_EQ(gm->TotalCoin(), 110);
    EXPECT_TRUE(gm->Won());
}

TEST_F(LevelEnd, DoubledRewardCreditsOnlyTheAddedAmountOnceAfterAWin) {
    BuildWithBank(2, 2);
    gm->playcoinbarAnim(120);
    Seconds(1);
    EndNow();
    // Read after the win has been banked, so the difference shows only what doubling adds: the
    // total goes from 120 to 240 and the bank gains 120. The second call must add nothing.
    int bank = cc->totalcurrency;
    gm->RewardedVideoComplete();
    EXPECT_EQ(gm->TotalCoin(), 240);
    EXPECT_EQ(cc->totalcurrency - bank, 120);
    gm->RewardedVideoComplete();
    EXPECT_EQ(cc->totalcurrency - bank, 120);
}

// Coin2X is called directly, once before the result and once after a loss with 40 of 100 coins.
// Neither call may change the total or the balance.
TEST_F(LevelEnd, NoDoubledRewardBeforeTheResultOrAfterALoss) {
    BuildWithBank(2, 2);
    gm->playcoinbarAnim(40);
    Seconds(1);
    int bank = cc->totalcurrency;
    gm->Coin2X();  // nothing decided yet
    EXPECT_EQ(gm->TotalCoin(), 40);
    EndNow();
    ASSERT_FALSE(gm->Won());
    gm->Coin2X();
    EXPECT_EQ(gm->TotalCoin(), 40);
    EXPECT_EQ(cc->totalcurrency, bank);
}

TEST_F(LevelEnd, ResultCountersShowTheFiguresAndALossShowsNoBonus) {
    BuildWithBank(1, 1);
    engine::Text* bonus = Obj("bonus")->AddComponent<engine::Text>();
    engine::Text* earned = Obj("earned")->AddComponent<engine::Text>();
    engine::Text* lost = Obj("lost")->AddComponent<engine::Text>();
    gm->levelComplete_bonus = bonus;
    gm->levelComplete_earnedNow = earned;
    gm->levelComplete_customerlost = lost;
    gm->playcoinbarAnim(60);  // below the target of 100
    Seconds(1);
    // One of the level's 3 customers counts as served, so the lost counter should end at 2.
    gm->customerServed = 1;
    EndNow();
    // The counters fill in over time, so the test plays 3.5 + 33 = 36.5 s before reading them.
    Seconds(3.5 + 6 * 5.5);
    EXPECT_EQ(earned->text, "60");
    EXPECT_EQ(lost->text, "2");
    EXPECT_EQ(bonus->text, "");
}

TEST_F(LevelEnd, SetUpLoadsTheSavedStatisticsBeforeAWinSavesThem) {
    {
        // This controller stands in for an earlier run. It is destroyed after saving, so the one
        // made by BuildWithBank can get these values only from the save.
        GameObject* g = Obj("Earlier");
        auto* s = g->AddComponent<FastFoodDataController>();
        s->levelCount = 7;
        s->Levelstars[3] = 3;
        s->SaveDetails();
        engine::DestroyImmediate(g);
    }
    BuildWithBank(2, 7);
    EXPECT_EQ(stats->levelCount, 7);
    gm->playcoinbarAnim(100);
    Seconds(1);
    EndNow();
    EXPECT_EQ(stats->Levelstars[3], 3);  // kept, not written over with defaults
}

// The start popup holds the clock for about 4 s, so it reads 0 at 3 s and roughly 2 at 6 s. An
// active tutorial phase freezes it again. The last 10 s take it past the total of 10, which ends
// the level.
TEST_F(LevelEnd, ClockRunsOnlyWhilePlayAndEndsTheLevelOnce) {
    BuildWithBank(2, 2);
    CLock* clock = Obj("Clock")->AddComponent<CLock>();
    clock->totalGameTime = 10;
    clock->tutorial = tut;
    Seconds(3);  // start popup: paused
    EXPECT_FLOAT_EQ(clock->t, 0.f);
    Seconds(3);
    EXPECT_GT(clock->t, 0.f);
    tut->_IsTutorialPhaseActive = true;
    float held = clock->t;
    Seconds(2);
    EXPECT_FLOAT_EQ(clock->t, held);
    tut->_IsTutorialPhaseActive = false;
    Seconds(10);
    EXPECT_TRUE(clock->end);
    EXPECT_TRUE(gm->EndGame);
}

}  // namespace
}  // namespace leveltest
