/*
 * Exercises the controller that keeps a player's coins, gems, experience level and points. Two
 * stores hold that state: Currency.dat carries the balances, the level and its target, while the
 * points sit in the settings under Keys::TotalXp, so a test that stages a level has to put both in
 * order. Tests wake a controller through MakeCurrency, drive it, and compare its fields with the
 * attributes of the saved file. Achievement rows and city states are added where a level-up or a
 * spend must be seen outside the controller.
 */
#include <climits>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/data_controller.h"
#include "data/selection_files_controller.h"
#include "data/settings_keys.h"
#include "progress_fixture.h"

namespace progresstest {
namespace {

class CurrencyTest : public ProgressTest {
  protected:
    // A controller as a scene would hold it, with its starting balances; awake once made.
    CurrencyController* MakeCurrency(int coins = 100, int gems = 5) {
        // The balances go in before SetActive wakes the component, because waking uses them:
        // without a save file they become the new player's balances, and with a readable one the
        // file's values replace them. The component lives on the stage object, so the returned
        // pointer ends with it.
        GameObject* stage = Stage("Currency");
        auto* c = stage->AddComponent<CurrencyController>();
        c->totalcurrency = coins;
        c->totalgems = gems;
        stage->SetActive(true);
        return c;
    }
    // Achievement rows with the given ids, each with a total of one.
    AchivementController* MakeAchievements(std::vector<int> ids, int total = 1) {
        // Rows and contents are in place before SetActive, so the controller has them when it
        // wakes and can answer by id. With the default total of one, a single raise completes a
        // row.
        GameObject* canvas = Stage("AchievementCanvas");
        auto* a = canvas->AddComponent<AchivementController>();
        GameObject* contents = Obj("contents", canvas);
        for (int id : ids) {
            auto* row = Obj("Row" + std::to_string(id), contents)->AddComponent<AchivementDetail>();
            row->id = id;
            row->totalcount = total;
        }
        a->contents = contents;
        canvas->SetActive(true);
        return a;
    }
    // The points a player needs at LEVEL, by the level-up rule from a new player's 50.
    static int TargetAt(int level) {
        int target = 50;
        // The step for leaving each lower level is added in turn, so TargetAt(3) is 50 + 0 + 25 +
        // 50 = 125.
        for (int l = 0; l < level; ++l) target += CurrencyController::TargetStep(l);
        return target;
    }
};

TEST_F(CurrencyTest, NewPlayerFileHoldsSceneBalancesInFileOrder) {
    CurrencyController* c = MakeCurrency(250, 7);
    EXPECT_EQ(CurrencyController::_currencyController.get(), c);
    // Shape lists elements and attributes in file order, so a renamed or moved attribute fails
    // here even when its value is right.
    EXPECT_EQ(
        Shape("Currency.dat"),
        "item{Time[value] Currency[TargetExperienceLevel,TotalCurrency,TotalGems,CurrentExperienceLevel]}");
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TargetExperienceLevel"), "50");
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalCurrency"), "250");
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalGems"), "7");
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@CurrentExperienceLevel"), "0");
    // The points are not among the file's attributes, so their settings key has to exist as well.
    EXPECT_TRUE(Settings::HasKey(Keys::TotalXp));
}

// Coins are 50 times the level being left and the target grows by 25 times that level. Leaving
// level 5, whose target is 300, pays 250 coins and sets the next target to 300 + 125 = 425.
TEST_F(CurrencyTest, LevelUpTable) {
    struct Case {
        int level, coins, gems, nextTarget;
    };
    // The worked values: level before, coins and gems paid, the next target.
    const Case cases[] = {{0, 0, 3, 50},      {1, 50, 3, 75},     {2, 100, 3, 125},   {5, 250, 4, 425},
                          {10, 500, 5, 1425}, {19, 950, 6, 4800}, {20, 1000, 6, 5300}};
    CurrencyController* c = MakeCurrency(0, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE("level " + std::to_string(k.level));
        c->CurrentExperienceLevel = k.level;
        c->TargetExperienceLevel = TargetAt(k.level);
        c->totalcurrency = c->totalgems = 0;
        c->SetTotalxp(0);
        // Saved before the update so that file and fields agree when the level-up starts; an
        // earlier row leaves its own level behind in both.
        c->SaveDetails();
        // Exactly the target is enough for a level and leaves no points over, so each row rises by
        // one level and no further.
        c->Updatexp(TargetAt(k.level));
        EXPECT_EQ(c->CurrentExperienceLevel, k.level + 1);
        EXPECT_EQ(c->totalxp, 0);
        EXPECT_EQ(c->totalcurrency, k.coins);
        EXPECT_EQ(c->totalgems, k.gems);
        EXPECT_EQ(c->TargetExperienceLevel, k.nextTarget);
        EXPECT_EQ(Settings::GetInt(Keys::TotalXp), 0);
        EXPECT_EQ(At("Currency.dat", "/item/Currency/@CurrentExperienceLevel"), std::to_string(k.level + 1));
    }
    // One point short of the target raises nothing.
    c->CurrentExperienceLevel = 3;
    // Set by hand to 200, where TargetAt(3) gives 125, so staying at level 3 shows that the field
    // is what the points are compared with.
    c->TargetExperienceLevel = 200;
    c->SetTotalxp(0);
    c->Updatexp(199);
    EXPECT_EQ(c->CurrentExperienceLevel, 3);
    EXPECT_EQ(c->totalxp, 199);
}

TEST_F(CurrencyTest, OneUpdateRaisesAtMostTwoLevelsThroughTheReload) {
    CurrencyController* c = MakeCurrency(0, 0);
    c->Updatexp(50);  // level 0 -> 1
    ASSERT_EQ(c->CurrentExperienceLevel, 1);
    const int gems = c->totalgems;
    // From level 1 with target 50, 130 points pay for level 2 and leave 80; the target is then 75,
    // so level 3 follows and 5 points remain. The two steps pay 50 and 100 coins and 3 gems each.
    c->Updatexp(130);
    EXPECT_EQ(c->CurrentExperienceLevel, 3);
    EXPECT_EQ(c->totalxp, 5);
    EXPECT_EQ(c->TargetExperienceLevel, 125);
    EXPECT_EQ(c->totalcurrency, 50 + 100);
    EXPECT_EQ(c->totalgems, gems + 6);

    // A surplus beyond two levels waits for the next update.
    c->Updatexp(1000);
    // The 5 points left make 1005: minus 125 gives level 4, minus 200 gives level 5, and 680
    // points stay although the target is only 300.
    EXPECT_EQ(c->CurrentExperienceLevel, 5);
    // Adding nothing still runs the level check: 680 covers 300 and gives level 6, and the 380
    // left are short of the next target, 425.
    c->Updatexp(0);
    EXPECT_EQ(c->CurrentExperienceLevel, 6);
}

TEST_F(CurrencyTest, ClaimPaysPointsThenCoins) {
    CurrencyController* c = MakeCurrency(10, 0);
    // The 60 points reach the target of 50 and leave 10. The balance is the starting 10 plus the
    // claim's 40.
    c->UpdateCoinxP(40, 60);  // level 0 -> 1 pays no coins at level 0
    EXPECT_EQ(c->CurrentExperienceLevel, 1);
    EXPECT_EQ(c->totalxp, 10);
    EXPECT_EQ(c->totalcurrency, 50);
    // The 10 points left and these 40 make exactly 50, so the level rises again: 50 + 50 + 5 = 105
    // coins.
    c->UpdateCoinxP(5, 40);  // level 1 -> 2 pays 50, then the claim's 5
    EXPECT_EQ(c->totalcurrency, 105);
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalCurrency"), "105");
}

TEST_F(CurrencyTest, LevelTenAndTwentyRaiseTheirAchievements) {
    // Made before the currency controller, so the rows already exist when the first level-up looks
    // for them.
    AchivementController* a = MakeAchievements({13, 29});
    CurrencyController* c = MakeCurrency(0, 0);
    struct Case {
        int from;
        bool thirteen, twentynine;
    };
    // A completed achievement stays complete, so the starting levels must run upwards: arriving at
    // 10 completes 13, and 29 stays open until the step from 19 to 20.
    const Case cases[] = {{4, false, false}, {9, true, false}, {18, true, false}, {19, true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE("from level " + std::to_string(k.from));
        c->CurrentExperienceLevel = k.from;
        c->TargetExperienceLevel = TargetAt(k.from);
        c->SetTotalxp(0);
        c->SaveDetails();
        c->Updatexp(TargetAt(k.from));
        EXPECT_EQ(a->CheckStatus(13), k.thirteen);
        EXPECT_EQ(a->CheckStatus(29), k.twentynine);
    }
}

TEST_F(CurrencyTest, SpendGemsCountsTowardsAchievementElevenUntilComplete) {
    AchivementController* a = MakeAchievements({11}, 10);
    CurrencyController* c = MakeCurrency(0, 20);
    c->SpendGems(4);
    EXPECT_EQ(c->totalgems, 16);
    EXPECT_EQ(a->achivement[11]->currentcount, 4);
    // The count is not cut off at the total: 4 + 8 gives 12 of 10, and that 12 is what the later
    // spend must leave alone while the gems still fall from 8 to 7.
    c->SpendGems(8);
    EXPECT_TRUE(a->CheckStatus(11));
    c->SpendGems(1);  // complete: no longer counted
    EXPECT_EQ(a->achivement[11]->currentcount, 12);
    EXPECT_EQ(c->totalgems, 7);
}

TEST_F(CurrencyTest, ABalanceNeverGoesBelowZero) {
    // Each call takes more than there is: 3 of 2 gems, 5 of none, 11 of 10 coins. The balance
    // stops at zero and the file is written with that zero.
    CurrencyController* c = MakeCurrency(10, 2);
    c->SpendGems(3);
    c->UpdateGems(-5);
    c->UpdateCurrency(-11);
    EXPECT_EQ(c->totalgems, 0);
    EXPECT_EQ(c->totalcurrency, 0);
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalGems"), "0");
}

TEST_F(CurrencyTest, ResetZeroesEverything) {
    CurrencyController* c = MakeCurrency(500, 9);
    // These 80 points give level 1 with 30 left over, so level, points and balances all differ
    // from zero when Reset runs.
    c->Updatexp(80);
    c->Reset();
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TargetExperienceLevel"), "50");
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalCurrency"), "0");
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalGems"), "0");
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@CurrentExperienceLevel"), "0");
    EXPECT_EQ(Settings::GetInt(Keys::TotalXp), 0);
    // Reading the file back shows that the reset reached the disk and not just the fields.
    c->LoadDetails();
    EXPECT_EQ(c->CurrentExperienceLevel, 0);
}

TEST_F(CurrencyTest, NextSceneReloadsTheFileAndThePoints) {
    WriteSave(
        "Currency.dat",
        R"(<item><Time value="x"/><Currency TargetExperienceLevel="75" TotalCurrency="900" TotalGems="12" CurrentExperienceLevel="2"/></item>)");
    Settings::SetInt(Keys::TotalXp, 30);
    // The scene's own balances of 1 and 1 must lose to the file, and the points must come from the
    // settings.
    CurrencyController* c = MakeCurrency(1, 1);
    EXPECT_EQ(c->totalcurrency, 900);
    EXPECT_EQ(c->totalgems, 12);
    EXPECT_EQ(c->CurrentExperienceLevel, 2);
    EXPECT_EQ(c->TargetExperienceLevel, 75);
    EXPECT_EQ(c->totalxp, 30);
}

TEST_F(CurrencyTest, BadFilesKeepTheGameGoing) {
    // Not a save file: moved aside, the scene's balances start again.
    WriteSave("Currency.dat", "<item><Currency TotalCurrency=");
    // The file breaks off inside an attribute, so it cannot be parsed; a new one is written under
    // the old name from the scene's balances.
    CurrencyController* c = MakeCurrency(100, 5);
    EXPECT_TRUE(Exists("Currency.dat.corrupt"));
    EXPECT_EQ(c->totalcurrency, 100);
    EXPECT_EQ(At("Currency.dat", "/item/Currency/@TotalCurrency"), "100");

    // One bad value is logged and skipped; the others are read.
    WriteSave(
        "Currency.dat",
        R"(<item><Currency TargetExperienceLevel="75" TotalCurrency="lots" TotalGems="12" CurrentExperienceLevel="2"/></item>)");
    // The coins keep the 100 they had before this load because "lots" is no number, while the gems
    // after it still become 12.
    c->LoadDetails();
    EXPECT_EQ(c->totalcurrency, 100);
    EXPECT_EQ(c->totalgems, 12);
    EXPECT_TRUE(Logged("TotalCurrency"));
}

// Save files can come from outside: values beyond what the game reaches are clamped, and sums saturate.
TEST_F(CurrencyTest, ValuesAreKeptInRangeAndSumsNeverOverflow) {
    // Negative balances and levels rise to 0, a target below the starting one rises to 50, and a
    // level above kMaxExperienceLevel drops to it.
    struct Case {
        const char* attrs;
        int coins, gems, level, target;
    } cases[] = {
        {R"(TargetExperienceLevel="50" TotalCurrency="2147483647" TotalGems="2147483647" CurrentExperienceLevel="0")",
         INT_MAX, INT_MAX, 0, 50},
        {R"(TargetExperienceLevel="-2147483648" TotalCurrency="-5" TotalGems="-2147483648" CurrentExperienceLevel="-3")",
         0, 0, 0, 50},
        {R"(TargetExperienceLevel="2147483647" TotalCurrency="7" TotalGems="1" CurrentExperienceLevel="2147483647")",
         7, 1, CurrencyController::kMaxExperienceLevel, INT_MAX},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.attrs);
        // The points are kept outside the file, so rewriting the file alone would carry the last
        // case's points into this one.
        Settings::SetInt(Keys::TotalXp, 0);
        WriteSave("Currency.dat", std::string("<item><Currency ") + k.attrs + "/></item>");
        CurrencyController* c = MakeCurrency(0, 0);
        EXPECT_EQ(c->totalcurrency, k.coins);
        EXPECT_EQ(c->totalgems, k.gems);
        EXPECT_EQ(c->CurrentExperienceLevel, k.level);
        EXPECT_EQ(c->TargetExperienceLevel, k.target);
        // A win, a level-up, a claim and a spend at the edge stay at the edge.
        c->UpdateCurrency(INT_MAX);
        c->UpdateGems(INT_MAX);
        c->UpdateCoinxP(INT_MAX, INT_MAX);
        EXPECT_EQ(c->totalcurrency, INT_MAX);
        EXPECT_EQ(c->totalgems, INT_MAX);
        // Spending INT_MIN would add gems, and its negative does not fit in an int, so both the
        // sign change and the sum have to hold at INT_MAX.
        c->SpendGems(INT_MIN);
        EXPECT_EQ(c->totalgems, INT_MAX);
        EXPECT_GE(c->totalxp, 0);
        // Destroyed at once so that the next case's controller wakes as the only one and reads its
        // own file.
        DestroyImmediate(c->gameObject());
    }
}

TEST_F(CurrencyTest, MissingAndRepeatedRecordsAreSaid) {
    WriteSave("Currency.dat", "<item/>");
    CurrencyController* c = MakeCurrency(100, 5);
    EXPECT_EQ(c->totalcurrency, 100);
    EXPECT_TRUE(Logged("no Currency record"));
    // Cleared so that the next log check can be met only by the second load.
    logs.clear();
    // Two records: the first is read on every run, the rest are said and dropped by the next save.
    WriteSave("Currency.dat",
              R"(<item><Currency TotalCurrency="608"/><Currency TotalCurrency="11"/></item>)");
    c->LoadDetails();
    EXPECT_EQ(c->totalcurrency, 608);
    EXPECT_TRUE(Logged("2 Currency records"));
    c->SaveDetails();
    EXPECT_EQ(
        Shape("Currency.dat"),
        "item{Time[value] Currency[TargetExperienceLevel,TotalCurrency,TotalGems,CurrentExperienceLevel]}");
}

TEST_F(CurrencyTest, LevelUpOnTheHubRecomputesTheCityStates) {
    EnterScene("Selection");
    CurrencyController* c = MakeCurrency(0, 0);
    GameObject* stage = Stage("Hub");
    auto* burger = Obj("BurgerData", stage)->AddComponent<FastFoodDataController>();
    auto* sports = Obj("SportsData", stage)->AddComponent<SportsGameplayDataManager>();
    // Level 0 is below this unlock level and level 1 meets it, so one level-up is enough to change
    // the state.
    sports->UnlockAt = 1;
    auto* status = Obj("Status", stage)->AddComponent<SelectionFilesController>();
    status->Gameplays = {burger, sports};
    stage->SetActive(true);
    // One frame lets the hub's components start and work out their first states before the
    // controller is pointed at them.
    Frames(1);
    c->_selectionfilecontroller = status;
    EXPECT_EQ(status->status[1], "LOCK");
    // Exactly the first target. Index 1 is the sports city because status follows the order of
    // Gameplays.
    c->Updatexp(50);
    EXPECT_EQ(status->status[1], "UNLOCK");
}

TEST_F(CurrencyTest, ExperienceTableOfTheContentCoversEveryReachableLevel) {
    GameObject* g = engine::Templates::Get("CurrencyController");
    auto* c = g->GetComponent<CurrencyController>();
    ASSERT_NE(c, nullptr);
    ASSERT_GE(c->ExperienceLevel.size(), 100u);
    for (int l = 0; l < static_cast<int>(c->ExperienceLevel.size()); ++l) {
        // The table in the content and the formulas in code state the same rewards twice; a change
        // to either one alone fails at the level where they part.
        EXPECT_EQ(c->ExperienceLevel[static_cast<size_t>(l)].RewardedCoins,
                  CurrencyController::LevelUpCoins(l));
        EXPECT_EQ(c->ExperienceLevel[static_cast<size_t>(l)].RewardedGems,
                  CurrencyController::LevelUpGems(l));
    }
}

}  // namespace
}  // namespace progresstest
