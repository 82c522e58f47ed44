/*
 * Drives the per-restaurant statistics controllers in a headless engine and checks each result
 * twice: in the controller's fields and in GamePlayData.dat. A test builds its controllers on a
 * sleeping stage, wakes them, changes fields or calls a method, then reads the file back through
 * the fixture, which commits staged writes first. The restaurants share that one file, each under
 * its own element, and also share the MyConstants statics and the Settings keys. The fixture
 * clears all of these before each test.
 */
#include <climits>
#include <clocale>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/data_controller.h"
#include "data/settings_keys.h"
#include "data/timer.h"
#include "progress_fixture.h"
#include "support/comma_locale.h"

namespace progresstest {
namespace {

class StatisticsTest : public ProgressTest {
  protected:
    // Without a stage, the component gets a sleeping one of its own that is switched on before
    // returning, so fields a test sets afterwards are set after Awake. With a stage given, the
    // caller has to switch it on.
    template <class T>
    T* Make(const std::string& name, GameObject* stage = nullptr) {
        bool own = !stage;
        if (own) stage = Stage(name + "Stage");
        T* d = Obj(name, stage)->AddComponent<T>();
        if (own) stage->SetActive(true);
        return d;
    }
    // Builds the smallest achievement list that can count number 15. The row and the contents
    // reference are in place before the canvas is switched on, so the controller wakes with its
    // list complete.
    AchivementController* Achievement15() {
        GameObject* canvas = Stage("AchievementCanvas");
        auto* a = canvas->AddComponent<AchivementController>();
        GameObject* contents = Obj("contents", canvas);
        auto* row = Obj("Row15", contents)->AddComponent<AchivementDetail>();
        row->id = 15;
        row->totalcount = 10;
        a->contents = contents;
        canvas->SetActive(true);
        return a;
    }
    // A missing element or attribute reads as "", so comparing with "0" also proves that the value
    // was written.
    std::string DataAttr(const std::string& element, const std::string& attr) const {
        return At("GamePlayData.dat", "/item/" + element + "/Data/@" + attr);
    }
};

TEST_F(StatisticsTest, RestaurantsNameTheirElementsAndPublish) {
    auto* burger = Make<FastFoodDataController>("Burger");
    auto* sports = Make<SportsGameplayDataManager>("Sports");
    auto* bakery = Make<BakeryDataManager>("Bakery");
    auto* gourmet = Make<GourmetDataManager>("Gourmet");
    EXPECT_EQ(burger->ElementName, "Burger");
    EXPECT_EQ(sports->ElementName, "SportsGamePlay");
    EXPECT_EQ(bakery->ElementName, "Bakery");
    EXPECT_EQ(gourmet->ElementName, "Gourmet");
    EXPECT_EQ(FastFoodDataController::_fastFoodDataController.get(), burger);
    EXPECT_EQ(SportsGameplayDataManager::_sportsGameManager.get(), sports);
    EXPECT_EQ(BakeryDataManager::_BakeryDataController.get(), bakery);
    EXPECT_EQ(GourmetDataManager::gourmetDataManager.get(), gourmet);
    EXPECT_EQ(burger->totalCoinsUpgrade, 55);
    EXPECT_EQ(bakery->totalTimeDecrease, 30);
    EXPECT_EQ(burger->xmlFilePath, SavePath("GamePlayData.dat"));

    // Check switches off a restaurant that does not belong to the current world: City2 keeps
    // sports and turns burger and bakery off.
    MyConstants::CurrentWorld = "City2";
    for (DataController* d : std::vector<DataController*>{burger, sports, bakery, gourmet}) d->Check();
    EXPECT_FALSE(burger->gameObject()->activeSelf());
    EXPECT_TRUE(sports->gameObject()->activeSelf());
    EXPECT_FALSE(bakery->gameObject()->activeSelf());
    EXPECT_TRUE(gourmet->gameObject()->activeSelf());  // the gourmet restaurant has no check of its own
}

// The steps run on one controller and build on each other, so reordering them changes the expected
// numbers.
TEST_F(StatisticsTest, UpdateDetailSequence) {
    AchivementController* a = Achievement15();
    auto* d = Make<FastFoodDataController>("Burger");
    // Level 3 is now the newest open level, so winning it in the first step moves the count to 4.
    d->levelCount = 3;
    struct Step {
        // The first two are the input; the rest is the state expected after that step.
        int level, stars;
        int levelCount, three, two, one, best, achievement;
    };
    // The star totals count improvements, not levels: level 3 going from two to three stars leaves
    // two at 1 and raises three to 1. In the last row level 4 equals levelCount, so 5 opens, while
    // one star leaves the achievement at 2.
    const Step steps[] = {
        {3, 2, 4, 0, 1, 0, 2, 0},  // the newest open level won: the next opens
        {3, 3, 4, 1, 1, 0, 3, 1},  // a better result counts its bucket; the old one stays
        {3, 1, 4, 1, 1, 0, 3, 1},  // not above the best: nothing but the save
        {1, 3, 4, 2, 1, 0, 3, 2},  // an older level never moves levelCount
        {4, 1, 5, 2, 1, 1, 1, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("level " + std::to_string(s.level) + " stars " + std::to_string(s.stars));
        MyConstants::CurrentLevel = s.level;
        d->UpdateDetail(s.stars);
        EXPECT_EQ(d->levelCount, s.levelCount);
        EXPECT_EQ(d->Total3Stars, s.three);
        EXPECT_EQ(d->Total2Stars, s.two);
        EXPECT_EQ(d->Total1Star, s.one);
        // Levels count from 1 and the array from 0, so level 3 is at index 2.
        EXPECT_EQ(d->Levelstars[static_cast<size_t>(s.level - 1)], s.best);
        EXPECT_EQ(a->achivement[15]->currentcount, s.achievement);
        // UpdateDetail saves by itself; no SaveDetails call comes between it and this read.
        EXPECT_EQ(DataAttr("Burger", "LevelCount"), std::to_string(s.levelCount));
        EXPECT_EQ(DataAttr("Burger", "Level" + std::to_string(s.level)), std::to_string(s.best));
    }
    EXPECT_TRUE(Logged("check"));

    // Outside levels 1 to 40 the stars are skipped, never out of range.
    for (int level : {0, 41}) {
        // 0 and 41 are the nearest values on either side of the valid range.
        MyConstants::CurrentLevel = level;
        d->UpdateDetail(3);
    }
    // Still the 2 from the last step, though both calls passed three stars.
    EXPECT_EQ(d->Total3Stars, 2);
    EXPECT_TRUE(Logged("outside 1 to 40"));
}

// A save puts the restaurant's element at the end of the file, so element order follows the latest
// saves while attribute order stays fixed.
TEST_F(StatisticsTest, FileOrderAndElementMoves) {
    auto* burger = Make<FastFoodDataController>("Burger");
    burger->SaveDetails();
    std::string data =
        "Data[TotalCustomersServed,Total3Stars,Total2Stars,Total1Star,NoOfTaskCompleted,TotalUpdates,"
        "LevelCount,CupcakeCount,PrevDayEarning,CurrentCoinsUpgrade,CurrentTimeDecreased,TipAmount,"
        "ExtraClient,WaitingTime,TipTime,TotalInteriorUpgradeCount,NoOfDirtyItem";
    for (int i = 1; i <= 40; ++i) data += ",Level" + std::to_string(i);
    data += "]";
    EXPECT_EQ(Shape("GamePlayData.dat"), "item{Burger{" + data + "}}");

    auto* bakery = Make<BakeryDataManager>("Bakery");
    bakery->LoadDetails();  // a restaurant missing from the file is written from memory, at the end
    EXPECT_EQ(Shape("GamePlayData.dat"), "item{Burger{" + data + "} Bakery{" + data + "}}");
    // A marker value for the reader below; it is stored as TotalCustomersServed.
    burger->count1 = 12;
    burger->SaveDetails();
    EXPECT_EQ(Shape("GamePlayData.dat"), "item{Bakery{" + data + "} Burger{" + data + "}}");

    // Readers find elements by name, wherever they stand.
    auto* again = Make<FastFoodDataController>("Burger2");
    // A second controller of the same type uses the same element name whatever its object is
    // called, so the 12 can only come from the file, where Burger now stands after Bakery.
    again->LoadDetails();
    EXPECT_EQ(again->count1, 12);
}

TEST_F(StatisticsTest, ChestPaysHalfTheDaysEarnings) {
    GameObject* stage = Stage();
    auto* currency = stage->AddComponent<CurrencyController>();
    auto* timer = Obj("Chest", stage)->AddComponent<Timer>();
    auto* d = Obj("Burger", stage)->AddComponent<FastFoodDataController>();
    d->timer = timer;
    stage->SetActive(true);
    // Taken after the stage wakes, so the payout is checked as a difference and not against a
    // fixed starting balance.
    const int coins = currency->totalcurrency;

    // Earnings count only while the chest timer runs, so these 40 are dropped.
    timer->isTimerRunning = false;
    d->AddDailyAmount(40);
    EXPECT_EQ(d->PreviousDayEarning, 0);
    timer->isTimerRunning = true;
    d->AddDailyAmount(60);
    d->AddDailyAmount(41);
    EXPECT_EQ(d->PreviousDayEarning, 101);
    // Exists commits staged writes before looking, so this also shows that nothing was staged.
    EXPECT_FALSE(Exists("GamePlayData.dat"));  // nothing saved until the next save

    // Half of 101 in whole numbers is 50. The click also clears the day's earnings and saves them.
    d->OnClickChest();
    EXPECT_EQ(currency->totalcurrency, coins + 50);
    EXPECT_EQ(d->PreviousDayEarning, 0);
    EXPECT_EQ(DataAttr("Burger", "PrevDayEarning"), "0");

    // A missing timer is treated like a stopped one: the amount is ignored.
    d->timer = nullptr;
    d->AddDailyAmount(10);
    EXPECT_EQ(d->PreviousDayEarning, 0);
}

TEST_F(StatisticsTest, OnlyTheBurgerRestaurantKeepsTheServingCounters) {
    Settings::SetInt(Keys::City1Count2, 7);
    Settings::SetInt(Keys::City1Count3, 9);
    auto* burger = Make<FastFoodDataController>("Burger");
    auto* bakery = Make<BakeryDataManager>("Bakery");
    // A value unlike the stored 7, so a bakery that wrote the shared key, or read it, would show
    // in the checks below.
    bakery->count2 = 3;
    bakery->LoadDetails();  // a newly bought restaurant's first load writes its element
    bakery->SaveDetails();
    EXPECT_EQ(Settings::GetInt(Keys::City1Count2), 7);
    EXPECT_EQ(Settings::GetInt(Keys::City1Count3), 9);
    EXPECT_EQ(bakery->count2, 3);

    // The file has no Burger element yet, but these two counters come from Settings.
    burger->LoadDetails();
    EXPECT_EQ(burger->count2, 7);
    EXPECT_EQ(burger->count3, 9);
    burger->count2 = 8;
    burger->SaveDetails();
    EXPECT_EQ(Settings::GetInt(Keys::City1Count2), 8);
}

// Reset clears progress and saves by itself. Level count restarts at 1 and cupcakes at 8, not 0,
// while tips, waiting time and the interior upgrade count keep their values.
TEST_F(StatisticsTest, ResetKeepsTheInteriorFigures) {
    auto* d = Make<SportsGameplayDataManager>("Sports");
    d->levelCount = 9;
    d->CupcakeCount = 2;
    d->Levelstars[4] = 3;
    d->Total3Stars = 1;
    d->TipAmount = 4;
    d->waitingTime = 2.5f;
    d->TotalInteriorUpgradeCount = 3;
    d->Reset();
    EXPECT_EQ(DataAttr("SportsGamePlay", "LevelCount"), "1");
    EXPECT_EQ(DataAttr("SportsGamePlay", "CupcakeCount"), "8");
    EXPECT_EQ(DataAttr("SportsGamePlay", "Total3Stars"), "0");
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(DataAttr("SportsGamePlay", "Level" + std::to_string(i)), "0");
    EXPECT_EQ(DataAttr("SportsGamePlay", "TipAmount"), "4");
    EXPECT_EQ(DataAttr("SportsGamePlay", "WaitingTime"), "2.5");
    EXPECT_EQ(DataAttr("SportsGamePlay", "TotalInteriorUpgradeCount"), "3");
}

TEST_F(StatisticsTest, FloatsUseAPointWhateverTheLocale) {
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    std::string why;
    ASSERT_TRUE(testing_support::UseCommaLocale(why)) << why;
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
    auto* d = Make<GourmetDataManager>("Gourmet");
    d->waitingTime = 1.25f;
    d->tiptime = 0.5f;
    d->SaveDetails();
    // Zeroed so that the values checked at the end must have come from the file.
    d->waitingTime = d->tiptime = 0;
    d->LoadDetails();
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ(DataAttr("Gourmet", "WaitingTime"), "1.25");
    EXPECT_EQ(DataAttr("Gourmet", "TipTime"), "0.5");
    EXPECT_FLOAT_EQ(d->waitingTime, 1.25f);
    EXPECT_FLOAT_EQ(d->tiptime, 0.5f);
}

// One unreadable attribute does not stop the others from loading. "1,5" is refused whole and gives
// 0, not the 1 that a partial parse would yield.
TEST_F(StatisticsTest, BadValuesAreLoggedAndSkipped) {
    WriteSave(
        "GamePlayData.dat",
        R"(<item><Burger><Data TotalCustomersServed="5" LevelCount="x" WaitingTime="1,5" Level2="3"/></Burger></item>)");
    auto* d = Make<FastFoodDataController>("Burger");
    d->LoadDetails();
    EXPECT_EQ(d->count1, 5);
    EXPECT_EQ(d->levelCount, 1);
    EXPECT_EQ(d->Levelstars[1], 3);
    EXPECT_FLOAT_EQ(d->waitingTime, 0);
    EXPECT_TRUE(Logged("GamePlayData.dat: Data: LevelCount"));
    EXPECT_TRUE(Logged("WaitingTime"));
}

TEST_F(StatisticsTest, OutsideValuesAreClampedAndCopiesDoNotAlternate) {
    WriteSave(
        "GamePlayData.dat",
        R"(<item><Burger><Data TotalCustomersServed="-7" LevelCount="2147483647" PrevDayEarning="2147483647")"
        R"( WaitingTime="1e30" TipTime="nan" Level1="9" Level2="-1"/></Burger></item>)");
    auto* d = Make<FastFoodDataController>("Burger");
    d->LoadDetails();
    EXPECT_EQ(d->count1, 0);
    // The count may stand one past the last level, so the limit is kLevels + 1.
    EXPECT_EQ(d->levelCount, DataController::kLevels + 1);
    EXPECT_EQ(d->Levelstars[0], 3);
    EXPECT_EQ(d->Levelstars[1], 0);
    EXPECT_FLOAT_EQ(d->waitingTime, 1e6f);
    EXPECT_FLOAT_EQ(d->tiptime, 0);
    d->timer = d->gameObject()->AddComponent<Timer>();
    // With a stopped timer the amount would be ignored and the next check would pass without
    // testing the overflow; here the sum stays at INT_MAX instead of wrapping.
    d->timer->isTimerRunning = true;
    d->AddDailyAmount(INT_MAX);
    EXPECT_EQ(d->PreviousDayEarning, INT_MAX);

    // Two copies of a restaurant's element: the first is read on every run, and the save keeps one.
    WriteSave("GamePlayData.dat", R"(<item><Burger><Data LevelCount="5"/></Burger><Bakery><Data/></Bakery>)"
                                  R"(<Burger><Data LevelCount="2"/></Burger></item>)");
    logs.clear();
    // Repeated because one pass could hide a save that drops the wrong copy: a later run would
    // then read 2.
    for (int run = 0; run < 3; ++run) {
        d->LoadDetails();
        EXPECT_EQ(d->levelCount, 5) << "run " << run;
        d->SaveDetails();
    }
    EXPECT_TRUE(Logged("2 Burger records"));
    // The first and last match coincide only when the name occurs once.
    EXPECT_EQ(Shape("GamePlayData.dat").find("Burger"), Shape("GamePlayData.dat").rfind("Burger"));

    // A missing element is said, then written from memory.
    WriteSave("GamePlayData.dat", "<item/>");
    logs.clear();
    d->LoadDetails();
    EXPECT_TRUE(Logged("no Burger record"));
    // The 5 is still in memory from the runs above, since the emptied file offered no value.
    EXPECT_EQ(DataAttr("Burger", "LevelCount"), "5");
}

}  // namespace
}  // namespace progresstest
