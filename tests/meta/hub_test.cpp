// The hub over the real "Selection" scene, driven through the script runner's taps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "app/script.h"
#include "app/script_env.h"
#include "data/currency_controller.h"
#include "data/data_controller.h"
#include "data/progress_fixture.h"
#include "data/selection_files_controller.h"
#include "data/settings_keys.h"
#include "data/timer.h"
#include "kitchen/dev_start.h"
#include "meta/globe.h"
#include "meta/selection.h"
#include "platform/base/datetime.h"
#include "platform/render/graphics.h"

namespace {

using engine::Settings;

// Loads the packaged hub scene and plays it as a user would: script lines tap, drag and wait, each
// step moves the engine's world on by one frame, and the tests read object states and texts by
// their scene paths. Some tests also set balances or progress on the controllers directly, to
// reach a state without playing up to it.
class HubTest : public progresstest::ProgressTest {
  protected:
    // One scripted frame is a sixtieth of a second, so "frames 2" passes about 0.03 seconds.
    static constexpr double kDt = 1.0 / 60;
    void SetUp() override {
        ProgressTest::SetUp();
        engine::Content::generatedDir = TM_GENERATED_DIR;
        // Painting is a static switch shared with other tests in the process, so TearDown turns it
        // on again.
        engine::Graphics::paint = false;
        runner = std::make_unique<app::ScriptRunner>(
            app::MakeEngineScriptEnv(kDt, [] { engine::World::Get().Step(kDt); }));
        // Past the first-run language choice, as a returning player.
        Settings::SetInt(Keys::OnlyForFirsttimeLanguage, 2);
    }
    void TearDown() override {
        engine::Graphics::paint = true;
        ProgressTest::TearDown();
    }
    void Open() {
        std::string error;
        // The currency, city and pop-up controllers live outside the scene, so they are made
        // before it loads. The two frames let the hub settle before the first check.
        ASSERT_TRUE(CreatePersistentObjects(error)) << error;
        engine::SceneManager::LoadNow("Selection");
        Run("frames 2");
    }
    void Run(const std::string& line) {
        // A failed ASSERT leaves only this helper and the test runs on, so the message carries the
        // script line and the runner's error.
        ASSERT_TRUE(runner->RunLine(line)) << line << ": " << runner->error();
    }
    static GameObject* Find(const std::string& path) { return app::ScriptRunner::FindPath(path); }
    // A missing object or text yields a string with its path, so the failed comparison tells what
    // was not found.
    static std::string TextOf(const std::string& path) {
        GameObject* g = Find(path);
        auto* t = g ? g->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "(no text at " + path + ")";
    }
    // An object under an inactive parent is not active, and neither is a path that finds nothing.
    static bool Active(const std::string& path) {
        GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }
    static SelectionFilesController* Cities() { return SelectionFilesController::_selectionfilecontroller; }
    static CurrencyController* Money() { return CurrencyController::_currencyController; }
    // Needs the hub scene loaded, as the object is looked up on each call and not tested for null.
    static SelectionDataManager* Data() {
        return Find("SelectionData")->GetComponent<SelectionDataManager>();
    }
    // Sets the experience level and the balances, then lets the city states follow.
    void Player(int level, int coins, int gems) {
        // The city states are settled on return, and tests check for UNLOCK right after. The
        // greeting for a newly opened city needs a further frame.
        Money()->CurrentExperienceLevel = level;
        Money()->totalcurrency = coins;
        Money()->totalgems = gems;
        Money()->SaveDetails();
        Cities()->LoadDetails();
    }

    std::unique_ptr<app::ScriptRunner> runner;
};

TEST_F(HubTest, TopBarAndCityStatesFromAFreshSave) {
    Open();
    EXPECT_EQ(TextOf("Canvas/TopBar/CoinsPanel/TotalCoins"), "500");
    EXPECT_EQ(TextOf("Canvas/TopBar/GemsPanel/TotalGems"), "10");
    EXPECT_EQ(TextOf("Canvas/TopBar/XpPanel/LevelBadge/CurrentLevel"), "0");
    EXPECT_EQ(TextOf("Canvas/TopBar/XpPanel/targetXp"), "50");
    // The index is one less than the number in the city's name: status[0] belongs to City1.
    EXPECT_EQ(Cities()->status[0], "BOUGHT");
    EXPECT_EQ(Cities()->status[1], "LOCK");
    EXPECT_TRUE(Active("Canvas/Cities/City1/Go"));
    EXPECT_FALSE(Active("Canvas/Cities/City2/Go"));
    EXPECT_FALSE(Find("Canvas/Cities/City1/Lock")->GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(Find("Canvas/Cities/City2/Lock")->GetComponent<engine::Image>()->enabled());
    EXPECT_TRUE(Active("Canvas/Tutorial/Step0")) << "the first visit's steps";
    // The static pointer must refer to the manager of the loaded scene, not to one left from an
    // earlier load.
    EXPECT_EQ(_SelectionManager::selectionManager.get(),
              Find("HubManager")->GetComponent<_SelectionManager>());
}

TEST_F(HubTest, LockedCityTellsItsOpeningLevel) {
    Open();
    // A fresh save is at level 0 and the city opens at 5, so the popup gives the level in place of
    // the Buy button, while both prices still show.
    Run("tap Canvas/Cities/City2");
    EXPECT_TRUE(Active("Canvas/LockPopup"));
    EXPECT_EQ(TextOf("Canvas/LockPopup/Panel/UnlockAt/Text"), "UNLOCKS AT XP LEVEL 5");
    EXPECT_FALSE(Active("Canvas/LockPopup/Panel/Buy"));
    EXPECT_TRUE(Active("Canvas/LockPopup/Panel/Descriptions/City2Description"));
    EXPECT_TRUE(Active("Canvas/LockPopup/Panel/Box1/City2"));
    EXPECT_FALSE(Active("Canvas/LockPopup/Panel/Box1/City1"));
    EXPECT_EQ(TextOf("Canvas/LockPopup/Panel/Price/upgradeCost"), "5000");
    EXPECT_EQ(TextOf("Canvas/LockPopup/Panel/Price/RequiredGEms"), "15");
}

TEST_F(HubTest, BuyingACityTakesBothPricesOrNothing) {
    Open();
    // The level and the coins are just enough, and the gems are one short of the 15 asked.
    Player(5, 5000, 14);
    ASSERT_EQ(Cities()->status[1], "UNLOCK");
    Run("frames 1");
    EXPECT_TRUE(Active("Canvas/CityUnlocked")) << "a newly opened city is greeted once";
    Run("tap Canvas/CityUnlocked/Panel/Ok");
    Run("tap Canvas/Cities/City2");
    EXPECT_TRUE(Active("Canvas/LockPopup/Panel/Buy"));
    EXPECT_FALSE(Active("Canvas/LockPopup/Panel/UnlockAt"));
    EXPECT_EQ(TextOf("Canvas/LockPopup/Panel/Buy/COINSREQ/Text"), "5000");
    Run("tap Canvas/LockPopup/Panel/Buy");
    // The refusal must come before either price is taken, so the 5000 coins stay although they
    // would have sufficed.
    EXPECT_EQ(Money()->totalcurrency, 5000);
    EXPECT_EQ(Money()->totalgems, 14);
    EXPECT_TRUE(Active("UIController/Canvas/OutOfCoins"));
    EXPECT_TRUE(Active("UIController/Canvas/OutOfCoins/Panel/NoGem"))
        << "the coins are there, the gems are not";
    Run("tap UIController/Canvas/OutOfCoins/Panel/Close");
    // The lock popup is still open beneath the closed message, so the second tap retries the same
    // purchase; now both balances come out at exactly 0.
    Money()->totalgems = 15;
    Run("tap Canvas/LockPopup/Panel/Buy");
    EXPECT_EQ(Money()->totalcurrency, 0);
    EXPECT_EQ(Money()->totalgems, 0);
    EXPECT_EQ(Cities()->status[1], "BOUGHT");
    EXPECT_EQ(TextOf("Canvas/TopBar/CoinsPanel/TotalCoins"), "0");
    EXPECT_FALSE(Active("Canvas/LockPopup"));
    EXPECT_TRUE(Active("Canvas/StatsPopup"));
    Run("frames 2");
    EXPECT_FALSE(Active("Canvas/CommingSoonPopup")) << "City2's store is in the build: the hub goes there";
    Run("frames 2");
    // Reads the saved file, not the controller, to see that the purchase was written. XPath counts
    // from 1, so StatusData[2] is status[1].
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((dir / "save" / "GamePlayStatus.dat").c_str()));
    EXPECT_STREQ(doc.select_node("/item/StatusData[2]/@Status").attribute().value(), "BOUGHT");
}

TEST_F(HubTest, TheBoughtBakeryOpensItsStore) {
    Open();
    // Level 10 also passes City2's opening level of 5, so more than one greeting can be waiting;
    // the loop below closes them one after another before the city is tapped.
    Player(10, 12000, 25);
    ASSERT_EQ(Cities()->status[2], "UNLOCK");
    Run("frames 1");
    while (Active("Canvas/CityUnlocked")) Run("tap Canvas/CityUnlocked/Panel/Ok");
    Run("tap Canvas/Cities/City3");
    Run("tap Canvas/LockPopup/Panel/Buy");
    EXPECT_EQ(Cities()->status[2], "BOUGHT");
    EXPECT_EQ(MyConstants::CurrentWorld, "City3");
    // The hub first shows the statistics and then changes scene, so the test waits in scripted
    // time before it looks at the scene's name.
    Run("wait 6");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "City3Store");
}

TEST_F(HubTest, StatisticsPopupFigures) {
    Open();
    struct Case {
        int tasks, store, interior;
        const char *taskText, *storeText, *interiorText;
        float taskFill;
    };
    // Percentages are cut, not rounded: 45 store updates of 46 are 97.8, shown as 97%, and 23 of
    // 46 give 50%. Tasks count out of 25, so 7 fill 0.28 of the bar, and 12 interior upgrades are
    // half of 24.
    const Case cases[] = {{7, 23, 12, "28%", "50%", "50%", 0.28f}, {1, 45, 0, "4%", "97%", "0%", 0.04f}};
    DataController* burger = Cities()->Gameplays[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taskText);
        burger->NoOfTaskCompleted = c.tasks;
        burger->totalUpdates = c.store;
        burger->TotalInteriorUpgradeCount = c.interior;
        // Two new bests in the three-star bucket, but only one level won: the buckets count bests.
        burger->Levelstars.assign(DataController::kLevels, 0);
        burger->Levelstars[0] = 3;
        burger->Total3Stars = 2;
        burger->Total2Stars = 1;
        // The click runs once per case with the popup still open from the case before, so the
        // figures must be worked out again each time.
        Data()->OnClick(0);
        const std::string p = "Canvas/StatsPopup/Panel/";
        EXPECT_EQ(TextOf(p + "TasksRow/taskPercentage"), c.taskText);
        EXPECT_NEAR(Find(p + "TasksRow/taskbarBack/taskbar")->GetComponent<engine::Image>()->fillAmount(),
                    c.taskFill, 1e-5);
        EXPECT_EQ(TextOf(p + "StoreRow/storeUpdates"), c.storeText);
        EXPECT_EQ(TextOf(p + "InteriorRow/interiorUpdates"), c.interiorText);
        // The remaining count takes off the one level that has stars. Taking off the three bests
        // in the buckets instead would give 37.
        EXPECT_EQ(TextOf(p + "Stars/remaining"), "39");
        EXPECT_EQ(TextOf(p + "Stars/Total3stars"), "2");
    }
}

TEST_F(HubTest, CityWithoutStoreOrEntryShowsComingSoon) {
    Open();
    // Index 9 has no city behind it, so the click must end in the popup without touching the
    // statistics.
    Data()->OnClick(9);  // a button for a city to come
    Run("frames 1");
    EXPECT_TRUE(Active("Canvas/CommingSoonPopup"));
    EXPECT_FALSE(Active("Canvas/StatsPopup"));
    Run("tap Canvas/CommingSoonPopup/Panel/Close");
    // A bought city with a store leads on to it.
    Run("tap Canvas/Cities/City1");
    EXPECT_TRUE(Active("Canvas/StatsPopup"));
    Run("frames 2");
    EXPECT_FALSE(Active("Canvas/CommingSoonPopup"));
    EXPECT_EQ(MyConstants::CurrentWorld, "City1");
    EXPECT_EQ(MyConstants::message, "Play");
    // The hub stays on screen for a while with the statistics open; the scene change falls within
    // these 4.5 seconds.
    Run("wait 4.5");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "City1Store");
}

TEST_F(HubTest, FirstVisitStepsAndTheCelebrityTipOnce) {
    Open();
    // Twenty levels on the first city bring up the celebrity tip at the next city tap.
    Cities()->Gameplays[0]->levelCount = 20;
    Run("tap Canvas/Cities/City2");
    EXPECT_FALSE(Active("Canvas/Tutorial/Step0"));
    EXPECT_TRUE(Active("Canvas/Tutorial/Step1"));
    EXPECT_TRUE(Active("Canvas/CelebrityTip"));
    EXPECT_EQ(Settings::GetInt(Keys::CelebrityTutorial), 1);
    // Both popups are closed first, since they would lie over the city that is tapped next.
    Run("tap Canvas/CelebrityTip/Panel/Ok");
    Run("tap Canvas/LockPopup/Panel/Close");
    Run("tap Canvas/Cities/City3");
    EXPECT_FALSE(Active("Canvas/Tutorial")) << "after the last step the overlay goes";
    EXPECT_FALSE(Active("Canvas/CelebrityTip")) << "once per game";
}

TEST_F(HubTest, ChestPaysHalfTheEarnings) {
    Open();
    DataController* burger = Cities()->Gameplays[0];
    Timer* chest = burger->timer;
    // The stored time has to be in place before Start is called by hand, so that the timer takes
    // it up and reports ready.
    Settings::SetString(chest->KEY, "0");  // claimed long ago: ready
    chest->Start();
    chest->IsTimerReady();
    // An odd amount shows the cut: half of 101 is paid and shown as 50.
    burger->PreviousDayEarning = 101;
    Data()->OnClick(0);
    Run("frames 2");
    Run("tap Canvas/CommingSoonPopup/Panel/Close");  // no store yet: the popup covers the chest
    EXPECT_TRUE(Find("Canvas/StatsPopup/Panel/Chest/Claim")->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(TextOf("Canvas/StatsPopup/Panel/Chest/PrevDayEarning"), "50");
    const int before = Money()->totalcurrency;
    Run("tap Canvas/StatsPopup/Panel/Chest/Claim");
    EXPECT_EQ(Money()->totalcurrency, before + 50);
    // The earnings drop to 0 and the button locks with the same claim, so a second tap has nothing
    // to pay.
    EXPECT_EQ(burger->PreviousDayEarning, 0);
    EXPECT_FALSE(Find("Canvas/StatsPopup/Panel/Chest/Claim")->GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(TextOf("Canvas/TopBar/CoinsPanel/TotalCoins"), std::to_string(before + 50))
        << "the hub refreshed";
}

TEST_F(HubTest, FirstLanguageChoiceLeadsIntoCityOne) {
    // Set after SetUp has written 2 and before the hub loads, so this hub starts as a first run.
    Settings::SetInt(Keys::OnlyForFirsttimeLanguage, 0);
    Open();
    EXPECT_TRUE(Active("FirstRun/LanguagePopup"));
    Run("tap FirstRun/LanguagePopup/Panel/LangEnglish");
    EXPECT_FALSE(Active("FirstRun/LanguagePopup"));
    EXPECT_EQ(Settings::GetInt(Keys::OnlyForFirsttimeLanguage), 2);
    EXPECT_EQ(MyConstants::CurrentWorld, "City1");
    Run("wait 4.5");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "City1Store");
}

TEST_F(HubTest, GlobeTurnsStopByStopAndBouncesAtTheEnds) {
    // These settings go in before Open, so neither the tutorial nor the calendar's window is in
    // the way when the hub starts.
    Settings::SetInt(Keys::SelectionTutorialDone, 1);
    // Today's calendar day already claimed: its window would cover the globe.
    Settings::SetString(Keys::LastRewardTime, engine::WallClock::Now().ToIsoWithOffset());
    Settings::SetInt(Keys::LastReward, 1);
    Open();
    // A returning player's hub opens the casino by itself; closed, it leaves the globe free.
    Run("wait 1.1");
    Run("tap Canvas/Casino/Panel/Close");
    GameObject* globe = Find("Globe");
    auto* g = globe->GetComponent<GlobeRotation>();
    ASSERT_TRUE(g->canrotate);
    Run("drag Globe 200 0 0.2");  // right at the first stop: a bounce
    EXPECT_EQ(g->count, 0);
    auto angle = [globe] {
        // Brings the angle into the range from -180 up to 180, so a small turn below zero reads as
        // negative: 355 + 540 = 895, which leaves 175 after 720 is taken off, and 175 - 180 = -5.
        const float z = std::fmod(globe->transform()->localEulerAngles.z + 540.0f, 360.0f) - 180.0f;
        return z;
    };
    // Caught in the middle of the bounce; after the longer wait below the globe is back at its
    // stop.
    Run("wait 0.3");
    EXPECT_LT(angle(), -2) << "past the stop";
    EXPECT_GE(angle(), -5.01f) << "by at most 5 degrees";
    Run("wait 1.2");
    EXPECT_NEAR(angle(), 0, 0.5) << "and back";
    Run("drag Globe -200 0 0.2");  // left: the next stop
    EXPECT_EQ(g->count, 1);
    Run("wait 1.5");
    // Neighbouring stops lie 90 degrees apart, so count 1 rests at 90.
    EXPECT_NEAR(angle(), 90, 0.5);
    Run("drag Globe -40 0 0.2");  // under a unit: nothing
    EXPECT_EQ(g->count, 1);
}

}  // namespace

// The gourmet city opens at its experience level, is bought on the hub and leads into its own store.
TEST_F(HubTest, GourmetCityIsBoughtAndLeadsToItsStore) {
    Open();
    // The level and both balances are set high; this test is about the way to the store, and the
    // exact prices are not checked.
    Player(60, 1000000, 1000);
    ASSERT_EQ(Cities()->status[3], "UNLOCK");
    Run("frames 1");
    if (Active("Canvas/CityUnlocked")) Run("tap Canvas/CityUnlocked/Panel/Ok");
    Run("tap Canvas/Cities/City4");
    // Stops here if the city cannot be bought, as the steps after it depend on the purchase.
    ASSERT_TRUE(Active("Canvas/LockPopup/Panel/Buy"));
    Run("tap Canvas/LockPopup/Panel/Buy");
    EXPECT_EQ(Cities()->status[3], "BOUGHT");
    EXPECT_EQ(MyConstants::CurrentWorld, "City4");
    Run("wait 6");
    EXPECT_FALSE(Active("Canvas/CommingSoonPopup"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "City4Store");
}
