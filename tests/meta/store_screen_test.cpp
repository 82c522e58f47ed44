// The store scene's screen: the level list built from the city's statistics and the real level table, the
// target and final popups, the first-visit road, the globe, the level-up popup and the interior bonuses.
#include "data/level_info.h"
#include "data/settings_keys.h"
#include "meta/interior_store_manager.h"
#include "meta/selection.h"
#include "meta/store_fixture.h"
#include "platform/core/content.h"
#include "platform/input/events.h"
#include "platform/tween/tween.h"

namespace {

using storetest::StoreTest;

// Builds the store scene with a level popup of 40 buttons and checks what the screen makes of the
// saved progress. Open wires the popup to a level manager, wakes the stage, seeds the statistics
// and then runs one frame, so settings and static flags that steer the start must be set before it
// is called. Afterwards tests tap buttons or call the managers' handlers and read back popups,
// labels, button states and the static values in MyConstants. Those statics and the settings are
// shared with the scene, which is why the tests set the ones they depend on themselves.
class StoreScreenTest : public StoreTest {
  protected:
    // The level popup with its 40 buttons: child 1 three stars, 2 the lock, 3 the number plate, 4 the
    // newest-level mark.
    void Open(int levelCount, std::vector<int> stars = {}) {
        BuildScene(1000, 5);
        GameObject* popup = Ui("City1LevelPopup", canvas, {1600, 900});
        Ui("Page", popup)->SetActive(false);
        levels = Obj("Levels", stage)->AddComponent<_LevelManager>();
        levels->levelbuttons = Ui("Buttons", popup, {1600, 900});
        levels->TargetPopup = Ui("Target", canvas);
        levels->TargetPopup->SetActive(false);
        levels->FinalPopup = Ui("Final", canvas);
        levels->FinalPopup->SetActive(false);
        levels->goal = TextAt("Goal", levels->TargetPopup.get());
        levels->level = TextAt("LevelText", levels->TargetPopup.get());
        levels->goldenstar.path = "gold.svg";
        levels->BSG = Obj("Interior", stage)->AddComponent<InteriorStoreManager>();
        for (int i = 0; i < 40; ++i) {
            // The centres run from -780 for level 1 to 780 for level 40, inside the 1600 wide
            // popup. Steps of 40 with a width of 30 leave gaps of 10, so a tap at one centre
            // cannot land on a neighbour.
            GameObject* b = Ui("Level" + std::to_string(i + 1), levels->levelbuttons.get(), {30, 30},
                               {-780.f + 40.f * static_cast<float>(i), 0});
            b->AddComponent<engine::Image>();
            engine::MethodBinding pick;
            pick.target = levels->gameObject();
            pick.method = "SetLevel";
            // Each button carries the same argument, so the level picked has to come from the
            // button itself and not from this number.
            pick.arg = 0;
            b->AddComponent<engine::Button>()->onClick.push_back(pick);
            const Vector2 small{20, 20};
            // Children are looked up by position. Face has to be added first to take index 0, or
            // the indexes 1 to 4 used by the tests would shift.
            Ui("Face", b, small);
            GameObject* row = Ui("Stars", b, small);
            for (int s = 0; s < 3; ++s)
                Ui("Star" + std::to_string(s), row, small)->AddComponent<engine::Image>();
            Ui("Lock", b, small);
            TextAt("Number", Ui("Plate", b, small));
            Ui("Newest", b, small)->SetActive(false);
        }
        stage->SetActive(true);  // awake: the statistics know their element
        stats->levelCount = levelCount;
        stats->Levelstars = stars;
        // Levels without a given figure get no stars: {3, 1, 2} becomes 3, 1, 2 and 37 zeros.
        stats->Levelstars.resize(40, 0);
        stats->SaveDetails();
        // The figures were set after waking but before this frame, so the list is built from the
        // requested level count.
        Frames(1);
    }
    // N counts levels from 1 while children count from 0, hence n - 1. Without CHILD the button
    // itself is returned.
    GameObject* LevelButton(int n, int child = -1) const {
        Transform* b = levels->levelbuttons->transform()->GetChild(n - 1);
        return child < 0 ? b->gameObject() : b->GetChild(child)->gameObject();
    }
    bool Open_(int n) const { return LevelButton(n)->GetComponent<engine::Button>()->interactable; }

    _LevelManager* levels = nullptr;
};

TEST_F(StoreScreenTest, TheLevelListReadsTheCitysOneTable) {
    const LevelTable table = LevelTable::Load("City1");
    // Loaded separately from the scene to serve as the expected value. The size assertions end the
    // test before a short table could be indexed at 4, which is level 5.
    ASSERT_EQ(table.levelinfo.size(), 40u);
    Open(1);
    ASSERT_EQ(levels->levelinfo.size(), 40u);
    EXPECT_EQ(levels->levelinfo[4].TargetCoins, table.levelinfo[4].TargetCoins);
}

TEST_F(StoreScreenTest, ANewCityOpensLevelOneOnlyWithTheNewestMark) {
    Open(1);
    EXPECT_TRUE(Open_(1));
    EXPECT_FALSE(Open_(2));
    EXPECT_TRUE(LevelButton(1, 4)->activeSelf());
    EXPECT_FALSE(LevelButton(1, 2)->activeSelf());
    // On a closed level the lock stands in for the number plate: child 2 is on and child 3 is off.
    EXPECT_TRUE(LevelButton(2, 2)->activeSelf());
    EXPECT_FALSE(LevelButton(2, 3)->activeSelf());
    EXPECT_EQ(LevelButton(1, 3)->GetComponentInChildren<engine::Text>()->text, "1");
    EXPECT_EQ(MyConstants::currentWorldLEevelCount, 1);
    EXPECT_GT(engine::Tweens::Count(LevelButton(1)), 0);
}

TEST_F(StoreScreenTest, AfterLevelFortyEveryLevelIsOpenWithItsStarsAndTheFinalPopupReplacesTheTarget) {
    // 41 is one past the last button, so all 40 are open and none of them is the newest.
    Open(41, {3, 1, 2});
    for (int n = 1; n <= 40; ++n) {
        EXPECT_TRUE(Open_(n)) << n;
        EXPECT_FALSE(LevelButton(n, 4)->activeSelf()) << n;
    }
    // LEVEL counts from 1 but S from 0: level 2 earned one star, so index 0 is gold and index 1 is
    // not.
    auto star = [&](int level, int s) {
        return LevelButton(level, 1)
            ->transform()
            ->GetChild(s)
            ->gameObject()
            ->GetComponent<engine::Image>()
            ->sprite.path;
    };
    EXPECT_EQ(star(1, 2), "gold.svg");
    EXPECT_EQ(star(2, 0), "gold.svg");
    EXPECT_EQ(star(2, 1), "");
    EXPECT_EQ(star(3, 1), "gold.svg");
    levels->OnClickNext("");
    EXPECT_TRUE(levels->FinalPopup->activeSelf());
    EXPECT_FALSE(levels->TargetPopup->activeSelf());
}

TEST_F(StoreScreenTest, AReturnFromALevelShowsTheNewestTargetOnceAndOnlyAfterTheFirstReturn) {
    struct Case {
        bool fromSelection;
        int selecionTarget;
        bool shown;
    };
    // The first case is held back by the flag, the second by a target of 1; the third passes both
    // conditions.
    for (Case c : {Case{true, 5, false}, Case{false, 1, false}, Case{false, 2, true}}) {
        // The framework runs SetUp once per test, so each case needs a fresh world and its own
        // SetUp.
        engine::World::Reset();
        SetUp();
        _SelectionManager::FromSelection = c.fromSelection;
        Settings::SetInt(Keys::SelecionTarget, c.selecionTarget);
        Open(3);
        EXPECT_EQ(levels->TargetPopup->activeSelf(), c.shown) << c.fromSelection << " " << c.selecionTarget;
        if (c.shown) {
            EXPECT_EQ(MyConstants::CurrentLevel, 3);
            // The flag is set again by showing the popup, which keeps it from opening a second
            // time.
            EXPECT_TRUE(_SelectionManager::FromSelection);
        }
    }
    // The flag is static and outlives the world, so it is put back for the tests that follow.
    _SelectionManager::FromSelection = true;
}

TEST_F(StoreScreenTest, ALevelButtonSetsTheLevelItStandsFor) {
    Open(5);
    Tap(LevelButton(3));
    EXPECT_EQ(MyConstants::CurrentLevel, 3);
    EXPECT_EQ(MyConstants::TargetCoins, levels->levelinfo[2].TargetCoins);
    EXPECT_EQ(MyConstants::TargetTime, levels->levelinfo[2].TargetTime);
    levels->show_target();
    EXPECT_TRUE(levels->TargetPopup->activeSelf());
    EXPECT_EQ(levels->goal->text, std::to_string(levels->levelinfo[2].TargetCoins));
    EXPECT_EQ(levels->level->text, "Level 3");
    // During the first visit the list always picks level 1.
    Settings::SetInt(Keys::SelectionTutorialDone, 0);
    Tap(LevelButton(4));
    EXPECT_EQ(MyConstants::CurrentLevel, 1);
}

TEST_F(StoreScreenTest, TheFirstVisitHeadsStraightIntoLevelOne) {
    // Must be cleared before Open, because SetUp marked the first visit as done.
    Settings::SetInt(Keys::SelectionTutorialDone, 0);
    Open(1);
    Seconds(0.6);
    EXPECT_EQ(MyConstants::CurrentLevel, 1);
    EXPECT_TRUE(levels->TargetPopup->activeSelf());
    EXPECT_EQ(Settings::GetInt(Keys::SelectionTutorialDone), 1);
}

TEST_F(StoreScreenTest, TheGlobeWaitsForTheFirstUpgrade) {
    Open(1);
    screen->Onclick();
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "City1Store");
}

TEST_F(StoreScreenTest, ALevelUpRewardCountsUpAndStopsAtItsAmount) {
    Open(1);
    money->CurrentExperienceLevel = 10;  // the step from 9 paid 450 coins and 4 gems
    screen->levelUP();
    std::vector<std::string> shown;
    for (int i = 0; i < 6; ++i) {
        // Read before the frame runs, so the first entry is what levelUP itself wrote. The gems
        // then rise by one a frame and hold at 4.
        shown.push_back(screen->LevelupGem->text);
        Frames(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "2", "3", "4", "4", "4"}));
    Frames(70);
    EXPECT_EQ(screen->LevelupCoins->text, "450");
}

TEST_F(StoreScreenTest, TheHeaderFollowsTheFiguresWhenTheProgressSaysTheyChanged) {
    Open(1);
    EXPECT_EQ(screen->coinText->text, "1000");
    money->totalcurrency = 1234;
    CurrencyController::FiguresChanged.Raise();
    EXPECT_EQ(screen->coinText->text, "1234");
}

TEST_F(StoreScreenTest, ACityWithoutAnInteriorStartsWithNoInteriorBonus) {
    // Leftovers as from another city. No interior manager is built here, so the start of the scene
    // has to clear them.
    MyConstants::TipAmount = 3;
    MyConstants::ExtraClient = 2;
    BuildScene(1000, 5);
    Start();
    EXPECT_EQ(MyConstants::TipAmount, 0);
    EXPECT_EQ(MyConstants::ExtraClient, 0);
    EXPECT_FLOAT_EQ(MyConstants::TipTime, 0);
}

}  // namespace
