// The burger level scene as the content builds it: what a player sees and what counts while playing.
#include "data/achivement_controller.h"
#include "data/my_constants.h"
#include "data/task_manager.h"
#include "kitchen/burger_game_manager.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/order_manager.h"
#include "level_scene_fixture.h"
#include "platform/anim/particles.h"
#include "platform/input/camera.h"
#include "platform/ui/canvas.h"
#include "shell/sound_controller.h"
#include "shell/ui_controller.h"

namespace levelscene {
namespace {

class LevelContentTest : public LevelSceneTest {
  protected:
    static BurgerGameManager* Manager() { return Find<BurgerGameManager>("GameManager"); }
};

TEST_F(LevelContentTest, TheColaMachineStaysOnItsTrayAndPunchesOnATap) {
    Open(4);
    GameObject* machine = Find("Kitchen/ColaRow/Machine");
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->activeInHierarchy()) << "cola is in the kitchen from level 4";
    // Position and scale are read before any waiting, so that both the idle time and the tap are
    // measured against the same resting state.
    const Vector3 rest = machine->transform()->localPosition;
    const Vector3 scale = machine->transform()->localScale;
    Wait(2);
    EXPECT_EQ(machine->transform()->localPosition, rest) << "nothing moves it by itself";
    Run("tap Kitchen/ColaRow/Machine");
    // A tenth of a second falls in the middle of the punch. A second later position and scale must
    // equal the start exactly, or repeated taps would shift the machine little by little.
    Wait(0.1);
    EXPECT_NE(machine->transform()->localScale, scale) << "a tap punches it";
    Wait(1);
    EXPECT_EQ(machine->transform()->localPosition, rest);
    EXPECT_EQ(machine->transform()->localScale, scale);
}

TEST_F(LevelContentTest, TheBinPenaltyShowsAboveTheBinThenHides) {
    Open(1);
    BurgerGameManager* gm = Manager();
    ASSERT_TRUE(gm && gm->bintext);
    GameObject* text = gm->bintext->gameObject();
    EXPECT_FALSE(text->activeInHierarchy());
    // The level gets 20 coins first, so there is something to take the 7 from.
    gm->SetTotalCoin(20);
    gm->bindetuction(7);
    Wait(0.5);
    EXPECT_TRUE(text->activeInHierarchy()) << "the player sees the penalty";
    EXPECT_EQ(gm->bintext->text, "-7");
    // The text must have climbed more than 1.2 units above the bin half a second after the
    // deduction. At 1.2 seconds it is hidden again.
    EXPECT_GT(text->transform()->position().y, gm->dustbin->transform()->position().y + 1.2f) << "it rises";
    Wait(0.7);
    EXPECT_FALSE(text->activeInHierarchy());
}

TEST_F(LevelContentTest, EveryStarMarkSparklesWhenItLights) {
    Open(1);
    BurgerGameManager* gm = Manager();
    ASSERT_NE(gm, nullptr);
    // Twice the target is enough to light all three stars in one go.
    gm->playcoinbarAnim(MyConstants::TargetCoins * 2);
    Wait(0.8);
    for (const Ref<GameObject>& star : {gm->star1, gm->star2, gm->star3}) {
        ASSERT_TRUE(star);
        SCOPED_TRACE(star->path());
        // The sparkle belongs to the mark around the star, so the way to it leads up to the star's
        // parent and down to that parent's first child.
        Transform* mark = star->transform()->parent();
        auto* sparkle = mark->GetChild(0)->gameObject()->GetComponent<engine::ParticleSystem>();
        ASSERT_NE(sparkle, nullptr) << "the mark's first child is its sparkle";
        EXPECT_TRUE(sparkle->isPlaying());
    }
}

TEST_F(LevelContentTest, TheLevelHasTheWholeInterfaceController) {
    Open(1);
    UIcontroller* ui = UIcontroller::_uiController.get();
    ASSERT_NE(ui, nullptr);
    // These are links set by the level's content. One left empty would show only when its popup or
    // text is needed, so they are checked together here.
    EXPECT_TRUE(ui->hintBox && ui->hintText && ui->outOfCoins && ui->nocoin && ui->nogem && ui->noboth);
    EXPECT_TRUE(ui->coinDeduction && ui->GemDeduction && ui->coin && ui->xp);
    // Its glow marks sit on the level's own buttons.
    ASSERT_TRUE(ui->taskRays && ui->achivementRAys);
    EXPECT_EQ(ui->taskRays->transform()->parent(), Find("Canvas/TopBar")->transform());
    EXPECT_EQ(ui->achivementRAys->transform()->parent(), Find("Canvas/WonPopup/Panel")->transform());
    EXPECT_TRUE(ui->notClaimedTask) << "the tasks-to-claim counter";

    Run("tap Canvas/TopBar/TasksButton");
    EXPECT_FALSE(_TaskManager::_taskManager->TaskPopup->activeSelf()) << "not during the tutorial";
    ui->OnClickHint("hint");
    EXPECT_TRUE(ui->hintBox->activeInHierarchy());
    // A million coins is far more than the player has here, which brings up the popup for lack of
    // coins.
    ui->NoMoney_Popup(1000000, 0);
    EXPECT_TRUE(ui->outOfCoins->activeInHierarchy());
    Manager()->bindetuction(1);
    EXPECT_TRUE(ui->coinDeduction->isPlaying());
}

// Every plate of the kitchen counts the serving task and opens the timed window; the level counts the fast
// chef.
TEST_F(LevelContentTest, PlatesCountServingsAndTheLevelCountsTheFastChef) {
    Open(4);
    // The true also asks for inactive objects, so plates not switched on at this level are checked
    // as well.
    auto plates = engine::FindObjectsOfType<OrderManager>(true);
    // Without a lower bound the loop would pass on an empty list and prove nothing.
    ASSERT_GE(plates.size(), 10u);
    for (OrderManager* plate : plates) {
        SCOPED_TRACE(plate->path());
        EXPECT_EQ(plate->TaskId, std::vector<std::string>{"Task6"});
        EXPECT_TRUE(plate->hasTimeServingTask);
        ASSERT_TRUE(plate->TimerManager);
        EXPECT_EQ(plate->TimerManager->TaskIds, std::vector<std::string>{"Task7"});
    }
    // The window gets its manager only once the level runs, so the link is checked after a short
    // wait.
    Wait(0.1);
    EXPECT_EQ(plates[0]->TimerManager->_gameManager.get(), Manager()) << "the window tells this level";
    ASSERT_TRUE(Manager()->CustomerFastServingTimer);
    // The level's timer names its task by number, while the timers of the plates use text ids.
    EXPECT_EQ(Manager()->CustomerFastServingTimer->TaskIds, std::vector<int>{3});
}

// A level opened directly sounds as it does after the main menu: the menu's first-run values are written
// when absent, the volumes applied, and a tutorial step answers with the standard button tap.
TEST_F(LevelContentTest, ADevelopmentStartSoundsAsTheRoadDoes) {
    Open(1);
    EXPECT_EQ(Settings::GetFloat("Sound"), 1.0f);
    EXPECT_EQ(Settings::GetFloat("Music"), 1.0f);
    EXPECT_EQ(Settings::GetString("Language"), "localizedText_en");
    EXPECT_EQ(Settings::GetInt("FirstTimeGameStart"), 1);
    SoundController* sound = SoundController::_SoundController.get();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->_BtnButtonTap2->volume(), 1.0f);
    EXPECT_EQ(sound->_GpMusic->volume(), 1.0f);
    EXPECT_TRUE(sound->_GpMusic->isPlaying());

    // Gives the level time to reach its tutorial. The check on the name makes sure that the tap
    // below answers the burger tutorial and no other.
    Wait(12);
    ASSERT_EQ(Tutorial()->currentPref, "BurgerTutorial");
    // Both tap sounds are silenced first, so that a sound playing afterwards can only come from
    // the tutorial step.
    sound->_BtnButtonTap1->Stop();
    sound->_BtnButtonTap2->Stop();
    Run("tap Kitchen/BurgerStations/BunRow/Dispenser");
    // Runs frame by frame and stops as soon as the step is counted, at most 30 frames on. A longer
    // fixed wait might outlast the short sound.
    for (int i = 0; i < 30 && Tutorial()->GetCurrentSequenceCount() == 0; ++i) Run("frames 1");
    ASSERT_EQ(Tutorial()->GetCurrentSequenceCount(), 1);
    EXPECT_TRUE(sound->_BtnButtonTap2->isPlaying());
    EXPECT_FALSE(sound->_BtnButtonTap1->isPlaying());
}

TEST_F(LevelContentTest, ADevelopmentStartKeepsTheVolumesThePlayerChose) {
    // The flag says that the first run is over. With it set, the volumes below are the player's
    // own and must not be replaced by the default of 1.
    Settings::SetInt("FirstTimeGameStart", 1);
    Settings::SetFloat("Sound", 0.25f);
    // Music at 0 is a choice like any other and must not be mistaken for a missing value.
    Settings::SetFloat("Music", 0);
    Open(1);
    EXPECT_EQ(Settings::GetFloat("Sound"), 0.25f);
    EXPECT_EQ(Settings::GetFloat("Music"), 0.0f);
    EXPECT_EQ(SoundController::_SoundController->_BtnButtonTap2->volume(), 0.25f);
    EXPECT_EQ(SoundController::_SoundController->_GpMusic->volume(), 0.0f);
}

// A level scene opened with no level chosen (level 0, target 0) refuses to play: it must not end at once
// as a won level of nothing.
TEST_F(LevelContentTest, ALevelOutsideTheListNeverStarts) {
    std::string error;
    // This test loads the scene itself, so it must first create the objects that outlive a scene
    // change.
    ASSERT_TRUE(CreatePersistentObjects(error)) << error;
    MyConstants::CurrentWorld = "City1";
    MyConstants::CurrentLevel = 0;
    SceneManager::LoadScene("BurgerGamePlay");
    // Waits 200 seconds, so that a level which did start would have had time to bring in customers
    // or to end.
    Wait(200);
    BurgerGameManager* gm = Manager();
    ASSERT_NE(gm, nullptr);
    EXPECT_FALSE(gm->EndGame);
    EXPECT_FALSE(gm->WonPopup->activeSelf());
    // No order controller exists, which shows that no customer came in at all.
    EXPECT_TRUE(engine::FindObjectsOfType<_CustomerOrderController>().empty());
    // The refusal must also be explained in the log, with the level and the target that were
    // found.
    EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), [](const std::string& l) {
        return l.find("level 0 (target 0) is not a level of") != std::string::npos;
    }));
}

// Nothing lies over the top bar's buttons: a tap anywhere on their face reaches them, on small and large
// screens alike. The pause button opens the pause popup, whose Resume lets the level go on.
TEST_F(LevelContentTest, TheTopBarButtonsAnswerOnTheirWholeFaceAndPauseComesBack) {
    Open(3);
    Wait(5);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Screen::width = w;
        engine::Screen::height = h;
        // The screen size is changed directly, so the layout has to be worked out again before the
        // bounds are read.
        engine::UiSystem::UpdateLayout();
        for (const char* path : {"Canvas/TopBar/PauseButton", "Canvas/TopBar/TasksButton"}) {
            GameObject* button = Find(path);
            engine::Rect r;
            ASSERT_TRUE(button && engine::UiSystem::ScreenBounds(button, r)) << path;
            // Tries 25 points from 10 to 90 percent of the width and height. On a button 100 wide
            // that starts at x 20, fx 0.3 gives x 50.
            for (float fx : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
                for (float fy : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
                    const Vector2 p{r.x + fx * r.width, r.y + fy * r.height};
                    GameObject* hit = engine::UiSystem::Raycast(p);
                    bool onIt = false;
                    // The hit may be an icon or label inside the button, so the search climbs the
                    // parents until it meets the button itself.
                    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
                        onIt = onIt || t == button->transform();
                    EXPECT_TRUE(onIt) << path << " at " << fx << "," << fy << " is covered by "
                                      << (hit ? hit->path() : "nothing");
                }
        }
    }
    // The screen size is static and would stay changed for the taps below and for later tests.
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    engine::UiSystem::UpdateLayout();

    auto* clock = Find<engine::Image>("Canvas/TopBar/Clock/Hand");
    ASSERT_NE(clock, nullptr);
    Run("tap Canvas/TopBar/PauseButton");
    EXPECT_TRUE(UIcontroller::_uiController->GamePause);
    EXPECT_TRUE(Find("PauseExit/Pause/Layer")->activeInHierarchy());
    // The clock hand's fill stands for the level's time. It is read after the pause and must be
    // exactly the same three seconds later, then grow again after Resume.
    const float paused = clock->fillAmount();
    Wait(3);
    EXPECT_EQ(clock->fillAmount(), paused) << "the level stands still while paused";
    Run("tap PauseExit/Pause/Layer/Panel/Resume");
    EXPECT_FALSE(UIcontroller::_uiController->GamePause) << "and goes on after resume";
    Wait(3);
    EXPECT_GT(clock->fillAmount(), paused);
}

}  // namespace
}  // namespace levelscene
