/*
 * Checks how the pause and exit popups stop and restart the game, where the back key leads from
 * each kind of scene, and what the reset button erases. The fixture builds both popups beside an
 * interface controller; tests press buttons or the back key and step the clock. Stopping time is
 * delayed until a popup has scaled in, while closing must work with time stopped, so most tests
 * look at the gap between a press and its effect. Time::timeScale and the flags on Exit are static
 * and shared by both popups.
 */
#include "shell/pause_exit.h"

#include <gtest/gtest.h>

#include "data/settings_keys.h"
#include "platform/input/input.h"
#include "road_fixture.h"
#include "shell/ui_controller.h"

namespace road {
namespace {

using engine::GameObject;
using engine::Settings;
using engine::Time;

class PauseExitTest : public RoadTest {
  protected:
    void SetUp() override {
        RoadTest::SetUp();
        Build();
    }
    // The scene's interface controller, the pause popup and the exit popup, as the templates lay them out.
    void Build() {
        // Static, so a popup left open by an earlier scene or test would still be holding it.
        Exit::stopExitPopUp = false;
        GameObject* uiGo = GameObject::Create("UI");
        ui = uiGo->AddComponent<UIcontroller>();
        GameObject* canvas = GameObject::Create("Canvas");
        pause = Layer<Pause>(canvas, "Pause", pauseLayer);
        pause->pausePopupParent = pauseLayer;
        // The part that scales is the layer's only child; the layer around it is what gets
        // switched on and off.
        pause->popup = pauseLayer->transform()->GetChild(0)->gameObject();
        exit = Layer<Exit>(canvas, "Exit", exitLayer);
        exit->exitPopupParent = exitLayer;
        exit->popup = exitLayer->transform()->GetChild(0)->gameObject();
        // The exit popup has to know the pause popup: when it closes over an open one, time must
        // stay stopped.
        exit->pause = pause;
        Frame();
    }
    // Makes a holder under the canvas with a switched-off "Layer" inside and a "Panel" inside
    // that, and hands the layer back through the reference. The component sits on the holder,
    // which stays on, so it can run while its popup is hidden.
    template <class T>
    T* Layer(GameObject* canvas, const std::string& name, GameObject*& layer) {
        GameObject* holder = GameObject::Create(name);
        holder->transform()->SetParent(canvas->transform());
        layer = GameObject::Create("Layer");
        layer->transform()->SetParent(holder->transform());
        GameObject::Create("Panel")->transform()->SetParent(layer->transform());
        layer->SetActive(false);
        return holder->AddComponent<T>();
    }
    // Press and release get a frame each, so a second Back() counts as a new press. The call takes
    // two frames in all.
    void Back() {
        engine::Input::QueueKey("escape", true);
        Frame();
        engine::Input::QueueKey("escape", false);
        Frame();
    }
    // Writes the bytes directly, past the engine's save code, so a test can plant a damaged file.
    void WriteSave(const std::string& name, const std::string& text) {
        std::ofstream(dir / "save" / name) << text;
    }
    // A file that does not exist reads as an empty string.
    std::string ReadSave(const std::string& name) {
        std::ifstream in(dir / "save" / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    UIcontroller* ui = nullptr;
    Pause* pause = nullptr;
    Exit* exit = nullptr;
    GameObject* pauseLayer = nullptr;
    GameObject* exitLayer = nullptr;
};

TEST_F(PauseExitTest, PauseStopsTimeAfterItsScaleAndResumeLetsItRun) {
    pause->PauseClicked();
    EXPECT_TRUE(ui->GamePause);
    EXPECT_TRUE(pauseLayer->activeSelf());
    EXPECT_TRUE(Exit::stopExitPopUp);
    // Time still runs here because the popup needs 0.2 s to scale in; at 0.25 s it has stopped.
    EXPECT_EQ(Time::timeScale, 1);
    Seconds(0.25);
    EXPECT_EQ(Time::timeScale, 0);
    EXPECT_EQ(Interstitials(), 1);
    pause->PauseClicked();  // a second press shows another interstitial and changes nothing else
    EXPECT_EQ(Interstitials(), 2);
    EXPECT_EQ(Time::timeScale, 0);
    pause->ResumeClick();
    EXPECT_FALSE(ui->GamePause);
    EXPECT_EQ(Time::timeScale, 1);
    // 0.4375 s and then 0.5625 s after the resume, on either side of the half second the layer
    // takes to go.
    Seconds(0.4375);
    EXPECT_TRUE(pauseLayer->activeSelf());
    Seconds(0.125);
    EXPECT_FALSE(pauseLayer->activeSelf());
}

// A resume inside the 0.2 s scale-in must not leave the game frozen with no popup to resume it.
TEST_F(PauseExitTest, ResumeBeforeTimeStopsNeverFreezesTheGame) {
    pause->PauseClicked();
    // Well inside the scale-in, so the stop is still pending when the resume comes. The full
    // second that follows would let a forgotten stop take effect.
    Seconds(0.0625);
    pause->ResumeClick();
    Seconds(1);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(pauseLayer->activeSelf());
    // Reopened while closing: the popup stays.
    pause->PauseClicked();
    Seconds(0.25);
    pause->ResumeClick();
    // The resume has scheduled the layer to be hidden at 0.5 s. Opening again after 0.125 s has to
    // cancel that, or the popup would vanish within the next second and leave time stopped.
    Seconds(0.125);
    pause->PauseClicked();
    Seconds(1);
    EXPECT_TRUE(pauseLayer->activeSelf());
    EXPECT_EQ(Time::timeScale, 0);
}

TEST_F(PauseExitTest, BackKeyByScene) {
    Back();
    EXPECT_FALSE(exitLayer->activeSelf()) << "asleep for the scene's first 3 s";
    Seconds(3);
    Back();  // "Launch" is neither the hub, a store nor the menu: the pause popup
    EXPECT_TRUE(pauseLayer->activeSelf());
    // Past the scale-in, so the game counts as paused and the next back key reaches the exit
    // popup.
    Seconds(0.25);
    Back();  // paused: the exit popup over it
    EXPECT_TRUE(exitLayer->activeSelf());
    EXPECT_EQ(Interstitials(), 2) << "one for the pause popup, one for the exit popup";
    EXPECT_EQ(Sent(), (std::vector<std::string>{"custom:ON-EXIT-AD", "ON-EXIT-AD - Launch"}));
    exit->NoClick();
    // Time is stopped by the pause popup here, so this wait can end only if it counts real time.
    Seconds(0.25);
    EXPECT_TRUE(exitLayer->activeSelf()) << "closes after 0.5 s of real time";
    Seconds(0.375);
    EXPECT_FALSE(exitLayer->activeSelf());
    EXPECT_EQ(Time::timeScale, 0) << "the pause popup keeps time stopped";
    pause->ResumeClick();

    // What the back key must do in one kind of scene; an empty loads means the exit popup opens
    // and no scene is loaded.
    struct Case {
        const char* scene;
        const char* loads;  // "" for the exit popup
        const char* sent;   // the analytics event of the back key
    };
    for (const Case c : {Case{"mainmeny", "", "ON-EXIT-AD - mainmeny"},
                         Case{"Selection", "mainmeny", "Selection Completed : Exit Clicked"},
                         Case{"Store", "Selection", "Complete: Exit Clicked - Store"}}) {
        SCOPED_TRACE(c.scene);
        engine::SceneManager::LoadNow(c.scene);
        // The fixture's pointers belong to the scene just left, so the popups are built again and
        // the pointers replaced.
        Build();
        MakeLoader();
        // Past the 3 s in which the back key is ignored after a scene starts.
        Seconds(3.0625);
        Back();
        EXPECT_EQ(Sent().back(), c.sent);
        if (*c.loads) {
            EXPECT_EQ(loading::_loading->SceneName, c.loads);
            Seconds(5);
            EXPECT_EQ(Scene(), c.loads);
        } else {
            EXPECT_TRUE(exitLayer->activeSelf());
            Frame();
            EXPECT_EQ(Time::timeScale, 0);
            exit->NoClick();
            // With no pause popup underneath, No lets time run at once, and the popup is gone
            // within 0.25 s, when over the pause popup it was still showing.
            EXPECT_EQ(Time::timeScale, 1);
            Seconds(0.25);
            EXPECT_FALSE(exitLayer->activeSelf());
        }
        engine::World::Get().DestroyScene(engine::World::Get().activeSceneId);
        // The static loader has to be let go, or the next case's loader would be taken for a
        // second copy and removed.
        loading::_loading = nullptr;
    }
}

TEST_F(PauseExitTest, ExitClosedBeforeTimeStopsLeavesItRunning) {
    exit->ExitClicked();
    // Closed in the same frame it was opened, before time has stopped; the pending stop must not
    // take effect afterwards.
    exit->NoClick();
    Seconds(0.5);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(exitLayer->activeSelf());
}

TEST_F(PauseExitTest, HomeGoesToTheHubThroughTheLoader) {
    MakeLoader();
    pause->PauseClicked();
    Seconds(0.25);
    pause->Home();
    EXPECT_EQ(Sent().back(), "Home From PAUSE- Launch");
    // The loader waits in game time, so with the scale left at 0 the hub would not open.
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_FALSE(ui->GamePause);
    EXPECT_TRUE(Exit::stopAtLoading);
    Seconds(5);
    EXPECT_EQ(Scene(), "Selection");
}

// The reset writes every file fresh (never parsing it, so a damaged one cannot stop it half way), empties
// every restaurant's interior file, deletes every settings key and goes to the menu.
TEST_F(PauseExitTest, ResetEmptiesEveryFileAndReturnsToTheMenu) {
    MakeLoader();
    WriteSave("StoreData.dat", "<item><BurgerStore><Ingredient");  // damaged
    WriteSave("SportsKitchenInteriorStore.dat", "<item><SportsStore/></item>");
    WriteSave("Achivements.dat", "<item><Task id=\"1\"/></item>");
    // Counts above zero, so the checks below can tell a reset from values that were zero to begin
    // with.
    MyConstants::IngredientCount[3] = 2;
    MyConstants::InteriorIngredientCount[4] = 1;
    Settings::SetInt(Keys::ShowAdOnPlay, 3);
    Settings::SetInt(Keys::FirstTimeGameStart, 1);
    pause->OnClickReset();
    Frame();  // saves reach the disk at the end of the frame
    for (const char* f : {"StoreData.dat", "SportsKitchenInteriorStore.dat", "Achivements.dat"}) {
        const std::string text = ReadSave(f);
        // The pattern leaves out the closing bracket, so an empty <item/> counts as well as
        // <item>.
        EXPECT_NE(text.find("<item"), std::string::npos) << f;
        EXPECT_EQ(text.find("Store>"), std::string::npos) << f;
        EXPECT_EQ(text.find("Task"), std::string::npos) << f;
    }
    EXPECT_FALSE(fs::exists(dir / "save" / "FastFoodKitchenInteriorStore.dat"))
        << "a missing file stays missing";
    EXPECT_EQ(MyConstants::IngredientCount[3], 0);
    EXPECT_EQ(MyConstants::InteriorIngredientCount[4], 0);
    // HasKey, not GetInt: a key written back as 0 would read the same as a deleted one.
    EXPECT_FALSE(Settings::HasKey(Keys::ShowAdOnPlay));
    EXPECT_FALSE(Settings::HasKey(Keys::FirstTimeGameStart));
    pause->OnClickReset();  // a second press does nothing
    // The load is requested about a second after the press, and the loader then needs its own 4 s.
    Seconds(1.0625);
    EXPECT_EQ(loading::_loading->SceneName, "mainmeny");
    Seconds(5);
    EXPECT_EQ(Scene(), "mainmeny");
    EXPECT_FALSE(loading::_loading->panel()->activeSelf()) << "the menu leads nowhere by itself: no panel";
}

TEST_F(PauseExitTest, ResetWithoutStoreFileKeepsTheUpgradeLevels) {
    // The level goes back to 0 only along with the store file. With no such file the reset neither
    // creates one nor touches the count.
    MyConstants::IngredientCount[3] = 2;
    pause->OnClickReset();
    Frame();
    EXPECT_FALSE(fs::exists(dir / "save" / "StoreData.dat"));
    EXPECT_EQ(MyConstants::IngredientCount[3], 2);
}

}  // namespace
}  // namespace road
