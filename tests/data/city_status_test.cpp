/*
 * Checks how the restaurants move between LOCK, UNLOCK and BOUGHT, and what of this is stored in
 * GamePlayStatus.dat. MakeHub supplies a currency file with the wanted level, wires four
 * restaurants to the SelectionFilesController and activates the stage, which loads the states and
 * sets the play buttons. Tests then change the states in memory and call SaveDetails, LoadDetails,
 * unlockCity or Reset. Bought restaurants also load their statistics into GamePlayData.dat and are
 * counted by achievement 14.
 */
#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/data_controller.h"
#include "data/selection_files_controller.h"
#include "progress_fixture.h"

namespace progresstest {
namespace {

class CityStatusTest : public ProgressTest {
  protected:
    // A hub: currency at LEVEL, achievement 14, four restaurants (the second opens at 5) with images,
    // play buttons and the greeting tutorial.
    void MakeHub(int level) {
        // A file that is already there wins, so a test can write its own currency first; LEVEL
        // then has no effect.
        if (!Exists("Currency.dat"))
            WriteSave(
                "Currency.dat",
                R"(<item><Currency TargetExperienceLevel="5000" TotalCurrency="0" TotalGems="0" CurrentExperienceLevel=")" +
                    std::to_string(level) + R"("/></item>)");
        GameObject* stage = Stage("Hub");
        currency = stage->AddComponent<CurrencyController>();
        GameObject* canvas = Obj("AchievementCanvas", stage);
        achievements = canvas->AddComponent<AchivementController>();
        GameObject* contents = Obj("contents", canvas);
        // The only row in the table, with a total of 4, one for each restaurant built below.
        auto* row = Obj("Row14", contents)->AddComponent<AchivementDetail>();
        row->id = 14;
        row->totalcount = 4;
        achievements->contents = contents;

        status = Obj("Status", stage)->AddComponent<SelectionFilesController>();
        tutorial = Obj("Tutorial", stage);
        tutorial->SetActive(false);
        status->tutorial = tutorial;
        const char* names[] = {"BurgerData", "SportsData", "BakeryData", "GourmetData"};
        const int unlockAt[] = {0, 5, 9, 14};
        for (int i = 0; i < 4; ++i) {
            // Each restaurant has its own DataController subclass. Its controller, image and play
            // button are added in the same pass, because one index addresses all three lists as
            // well as the status list.
            DataController* d = nullptr;
            GameObject* g = Obj(names[i], stage);
            if (i == 0) d = g->AddComponent<FastFoodDataController>();
            if (i == 1) d = g->AddComponent<SportsGameplayDataManager>();
            if (i == 2) d = g->AddComponent<BakeryDataManager>();
            if (i == 3) d = g->AddComponent<GourmetDataManager>();
            d->UnlockAt = unlockAt[i];
            status->Gameplays.emplace_back(d);
            status->gameplayImgs.emplace_back(
                Obj(std::string("Img") + names[i], stage)->AddComponent<engine::Image>());
            GameObject* play = Obj(std::string("Play") + names[i], stage);
            play->SetActive(false);
            status->PlayButtons.emplace_back(play);
        }
        stage->SetActive(true);
        Frames(1);  // the hub starts
    }
    int Achievement14() const { return achievements->achivement.at(14)->currentcount; }
    // A restaurant counts as shown only when both halves agree: the play button is active and the
    // image over it is disabled.
    bool Shown(int city) const {
        return status->PlayButtons[static_cast<size_t>(city)]->activeSelf() &&
               !status->gameplayImgs[static_cast<size_t>(city)]->enabled();
    }

    CurrencyController* currency = nullptr;
    AchivementController* achievements = nullptr;
    SelectionFilesController* status = nullptr;
    GameObject* tutorial = nullptr;
};

TEST_F(CityStatusTest, FirstStartWritesTheStartStates) {
    MakeHub(0);
    EXPECT_EQ(SelectionFilesController::_selectionfilecontroller.get(), status);
    std::string expected = "item{Time[value] StatusData[Status]";
    // With the one already in the text this makes eleven StatusData records, although the hub has
    // four restaurants.
    for (int i = 0; i < 10; ++i) expected += " StatusData[Status]";
    EXPECT_EQ(Shape("GamePlayStatus.dat"), expected + " DailyCount[Count]}");
    // XPath counts from 1, so StatusData[1] is status[0] in memory.
    EXPECT_EQ(At("GamePlayStatus.dat", "/item/StatusData[1]/@Status"), "BOUGHT");
    EXPECT_EQ(At("GamePlayStatus.dat", "/item/StatusData[11]/@Status"), "LOCK");
    EXPECT_EQ(At("GamePlayStatus.dat", "/item/DailyCount/@Count"), "0");
    EXPECT_EQ(Achievement14(), 1);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    // The bought restaurant's statistics were loaded, which wrote its element.
    EXPECT_EQ(At("GamePlayData.dat", "/item/Burger/Data/@LevelCount"), "1");
}

TEST_F(CityStatusTest, LevelUnlocksACityAndGreetsItOnce) {
    MakeHub(5);
    // Level 5 is exactly the second restaurant's threshold, so reaching it is enough; the third
    // needs 9.
    EXPECT_EQ(status->status[1], "UNLOCK");
    EXPECT_EQ(status->status[2], "LOCK");
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(2));
    EXPECT_TRUE(status->tutorialMode);
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_EQ(Settings::GetInt("SportsData"), 1);

    // Both signs of the greeting are cleared by hand, so a second greeting during the reload would
    // be noticed.
    tutorial->SetActive(false);
    status->tutorialMode = false;
    status->LoadDetails();
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_FALSE(status->tutorialMode);
    // Unlocked is recomputed, never stored.
    EXPECT_EQ(At("GamePlayStatus.dat", "/item/StatusData[2]/@Status"), "LOCK");
}

TEST_F(CityStatusTest, BoughtCitiesStayBoughtAndCountOncePerLoad) {
    MakeHub(5);
    // The purchase is made directly in memory and saved first, because LoadDetails takes the
    // states from the file.
    status->status[1] = "BOUGHT";
    status->SaveDetails();
    status->LoadDetails();
    EXPECT_EQ(Achievement14(), 2);
    status->LoadDetails();
    // Still 2 after another load: the achievement reflects how many restaurants are bought and
    // does not grow with each load.
    EXPECT_EQ(Achievement14(), 2);
    EXPECT_EQ(At("GamePlayData.dat", "/item/SportsGamePlay/Data/@LevelCount"), "1");

    // A later start at a lower level: still bought.
    app::InstallPlatform();
    WriteSave(
        "Currency.dat",
        R"(<item><Currency TargetExperienceLevel="50" TotalCurrency="0" TotalGems="0" CurrentExperienceLevel="0"/></item>)");
    // The currency file written above stays in use. Level 0 is below the threshold of 5, so only
    // the stored BOUGHT can keep the second restaurant open.
    MakeHub(0);
    EXPECT_EQ(status->status[1], "BOUGHT");
    EXPECT_TRUE(Shown(1));
}

TEST_F(CityStatusTest, UnlockCityAndReset) {
    MakeHub(0);
    // The argument counts from 0, so 2 is the third record. Unlike an unlock by level, this one is
    // stored. Valid indexes are 0 to 10, which makes 11 the first one refused.
    status->unlockCity(2);
    EXPECT_EQ(At("GamePlayStatus.dat", "/item/StatusData[3]/@Status"), "UNLOCK");
    status->unlockCity(11);  // beyond the cities: refused
    EXPECT_TRUE(Logged("unlockCity(11)"));

    status->status[1] = "BOUGHT";
    auto* sports = static_cast<DataController*>(status->Gameplays[1]);
    sports->levelCount = 7;
    status->Reset();
    EXPECT_EQ(status->status[0], "BOUGHT");
    // The loop starts at 1 because the first restaurant stays bought even after a reset.
    for (size_t i = 1; i < status->status.size(); ++i) EXPECT_EQ(status->status[i], "LOCK");
    EXPECT_EQ(At("GamePlayStatus.dat", "/item/StatusData[2]/@Status"), "LOCK");
    EXPECT_EQ(sports->levelCount, 1);
    EXPECT_EQ(At("GamePlayData.dat", "/item/SportsGamePlay/Data/@LevelCount"), "1");
}

TEST_F(CityStatusTest, BadRecordsAreIgnoredAndLogged) {
    std::string text =
        "<item><Time value=\"x\"/><StatusData Status=\"BOUGHT\"/><StatusData Status=\"SOLD\"/>";
    // One BOUGHT, one SOLD and ten LOCK make twelve records, one more than the table holds. The
    // unknown word falls back to LOCK, the twelfth record is dropped, and the DailyCount after
    // them is still read.
    for (int i = 0; i < 10; ++i) text += "<StatusData Status=\"LOCK\"/>";
    text += "<DailyCount Count=\"4\"/></item>";
    WriteSave("GamePlayStatus.dat", text);
    MakeHub(0);
    EXPECT_EQ(status->status.size(), 11u);
    EXPECT_EQ(status->status[1], "LOCK");
    EXPECT_EQ(status->count, 4);
    EXPECT_TRUE(Logged("\"SOLD\""));
    EXPECT_TRUE(Logged("StatusData 12 is beyond"));
}

}  // namespace
}  // namespace progresstest
