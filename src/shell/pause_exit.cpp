/*
 * Stops and restarts the game around two popups and decides what the back key does in each scene.
 * They share the interface controller's GamePause, the global Time::timeScale and Exit's static
 * flags, which Pause sets so that closing the exit popup knows whether the game should stay
 * stopped. Opening shows the layer first and stops time shortly after; closing shrinks the panel
 * and hides the layer later. A pending stop is cancelled on closing, or time would freeze with no
 * popup left.
 */
#include "shell/pause_exit.h"

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/localization.h"
#include "data/my_constants.h"
#include "data/selection_files_controller.h"
#include "data/task_manager.h"
#include "platform/base/files.h"
#include "platform/core/application.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/store/savedoc.h"
#include "platform/tween/tween.h"
#include "services/ads_manager.h"
#include "shell/loading.h"
#include "shell/sound_controller.h"
#include "shell/ui_controller.h"

TM_REGISTER(Pause)
TM_REGISTER(Exit)

namespace {
// Runs in real time, so the panel still grows or shrinks while Time::timeScale is 0.
void ScalePanel(GameObject* panel, float to) {
    if (!panel) return;
    engine::Tweens::ScaleTo(
        panel, Vector3{to, to, to},
        engine::TweenArgs::Over(Pause::kScaleTime).Easing(engine::EaseType::linear).Local().RealTime());
}
void SetGamePause(bool on) {
    if (UIcontroller* ui = UIcontroller::_uiController) ui->GamePause = on;
}
bool GamePaused() {
    UIcontroller* ui = UIcontroller::_uiController;
    return ui && ui->GamePause;
}
// Clears the handle as well, so a later call cannot stop the same routine twice; an empty handle
// is accepted.
void StopRoutine(Behaviour* owner, engine::Coroutine& c) {
    if (c) owner->StopCoroutine(c);
    c = {};
}
}  // namespace

void Pause::Describe(TypeBuilder<Pause>& t) {
    t.field("pausePopupParent", &Pause::pausePopupParent)
        .field("popup", &Pause::popup)
        .field("transBG", &Pause::transBG)
        .field("selectionSceneIndex", &Pause::selectionSceneIndex)
        .field("filenames", &Pause::filenames)
        .field("resetclicked", &Pause::resetclicked)
        .method("PauseClicked", &Pause::PauseClicked)
        .method("ResumeClick", &Pause::ResumeClick)
        .method("Home", &Pause::Home)
        .method("openSubObj", &Pause::openSubObj)
        .method("OnClickLanguage", &Pause::OnClickLanguage)
        .method("OnClickReset", &Pause::OnClickReset)
        .method("AfterReset", &Pause::AfterReset);
}

void Pause::Start() {
    loading = ::loading::_loading;
}

// After Resume at 0 s the layer is due to vanish at 0.5 s. A new press at 0.3 s has to cancel
// that, or the popup would go while the game is paused.
void Pause::PauseClicked() {
    ads::OnPause();
    if (GamePaused()) return;
    SetGamePause(true);
    transform()->SetAsLastSibling();
    pauseClicked = true;
    Exit::stopExitPopUp = true;
    StopRoutine(this, closing_);  // reopened while closing: the layer stays
    if (pausePopupParent) pausePopupParent->SetActive(true);
    ScalePanel(popup, 1);
    StopRoutine(this, stopping_);
    stopping_ = StartCoroutine(StopTimeAfterScaleIn());
}

Routine Pause::StopTimeAfterScaleIn() {
    co_await WaitForSeconds(kScaleTime);
    // Past its wait there is nothing left to cancel, so the handle is dropped.
    stopping_ = {};
    // Resumed meanwhile: the game must not stop with no popup to resume it.
    if (GamePaused() && pausePopupParent && pausePopupParent->activeInHierarchy()) Time::timeScale = 0;
}

void Pause::ResumeClick() {
    StopRoutine(this, stopping_);
    Exit::stopExitPopUp = false;
    SetGamePause(false);
    // Must come before HideAfterClose gets going, as its wait counts game time: at scale 0 the
    // layer would never go.
    Time::timeScale = 1;
    ScalePanel(popup, 0);
    StopRoutine(this, closing_);
    closing_ = StartCoroutine(HideAfterClose());
}

Routine Pause::HideAfterClose() {
    co_await WaitForSeconds(kCloseWait);
    closing_ = {};
    if (pausePopupParent) pausePopupParent->SetActive(false);
}

void Pause::Home() {
    StopRoutine(this, stopping_);
    Exit::stopExitPopUp = false;
    // Keeps the back key quiet during the load; an Exit in the next scene sets the flag again and
    // clears it after its guard.
    Exit::stopAtLoading = true;
    if (SoundController* s = SoundController::_SoundController) {
        s->PlayBgMusic();
        s->StopPouringSound();
        s->StopGrinderSound();
    }
    // The time scale is global and would carry over into the next scene.
    Time::timeScale = 1;
    engine::Analytics::Event("Home From PAUSE- " + SceneManager::GetActiveScene().name);
    SetGamePause(false);
    if (UIcontroller* ui = UIcontroller::_uiController)
        ui->Loadingon("Selection");
    else
        loading::Hand("Selection", path());
}

void Pause::openSubObj(GameObject* g) {
    if (g) g->SetActive(true);
}

void Pause::OnClickLanguage(const std::string& filename) {
    if (LocalizationManager* l = LocalizationManager::instance) l->LoadLocalizedText(filename);
}

bool Pause::EmptySaveFile(const std::string& file) {
    const std::string path = MyConstants::pathForDocumentsFile(file);
    if (path.empty() || !engine::FileExists(path)) return false;
    // Written fresh rather than parsed and cleared: a damaged file must not stop the reset half way.
    engine::SaveSaveDocument(path, engine::NewSaveDocument());
    return true;
}

// Empties the save files together with the same progress held in memory, so that old counts cannot
// outlive the files. Settings go last, and with them the first-start flag, which makes the main
// menu write its defaults again.
void Pause::OnClickReset() {
    if (resetclicked) return;
    resetclicked = true;
    if (EmptySaveFile("StoreData.dat"))
        for (auto& [id, level] : MyConstants::IngredientCount) level = 0;
    bool interiors = false;
    // The call stands left of || so that it runs for each file; the other way round, a first file
    // that exists would leave the remaining three untouched.
    for (const std::string& f : kInteriorFiles) interiors = EmptySaveFile(f) || interiors;
    if (interiors)
        for (auto& [id, level] : MyConstants::InteriorIngredientCount) level = 0;
    if (_TaskManager* tasks = _TaskManager::_taskManager) tasks->reset();
    if (EmptySaveFile("Achivements.dat"))
        if (AchivementController* a = AchivementController::_achivementController) a->reset();
    if (SelectionFilesController* cities = SelectionFilesController::_selectionfilecontroller)
        cities->Reset();
    if (CurrencyController* money = CurrencyController::_currencyController) money->Reset();
    Settings::DeleteAll();
    Invoke("AfterReset", kResetWait);
}

void Pause::AfterReset() {
    // Before :: only a type or namespace can match, so this is the loader class and not the member
    // `loading`.
    loading::Hand("mainmeny", path());
}

// ---- Exit ----

void Exit::Describe(TypeBuilder<Exit>& t) {
    t.field("exitPopupParent", &Exit::exitPopupParent)
        .field("popup", &Exit::popup)
        .field("exitButtonGO", &Exit::exitButtonGO)
        .field("transBG", &Exit::transBG)
        .field("isMainMenu", &Exit::isMainMenu)
        .field("isFirstClick", &Exit::isFirstClick)
        .field("exitPopupOn", &Exit::exitPopupOn)
        .field("pause", &Exit::pause)
        .method("ExitClicked", &Exit::ExitClicked)
        .method("YesClick", &Exit::YesClick)
        .method("NoClick", &Exit::NoClick)
        .method("ExitPopupCloseDelay", &Exit::ExitPopupCloseDelay);
}

void Exit::Start() {
    StartCoroutine(Guard());
}

// The flag is static and keeps its value between scenes, so each new Exit sets it and releases it
// after 3 s of game time.
Routine Exit::Guard() {
    stopAtLoading = true;
    LogInfo(std::string("back key guard: ") + (stopAtLoading ? "on" : "off"));
    co_await WaitForSeconds(kGuard);
    stopAtLoading = false;
}

// The store leads back to Selection, and Selection to the menu. In a level the first press opens
// the pause popup and the next, with GamePause set, the exit popup. Reading the key's release
// gives one step per press, however long it is held.
void Exit::Update() {
    if (!engine::Input::GetKeyUp(engine::KeyCode::Escape) || stopAtLoading) return;
    const std::string scene = SceneManager::GetActiveScene().name;
    if (scene == "Selection") {
        loading::Hand("mainmeny", path());
        engine::Analytics::Event("Selection Completed : Exit Clicked");
    } else if (scene == "Store") {
        loading::Hand("Selection", path());
        engine::Analytics::Event("Complete: Exit Clicked - " + scene);
    } else if (scene == "mainmeny" || GamePaused()) {
        ExitClicked();
    } else if (pause) {
        pause->PauseClicked();
    }
}

void Exit::ExitClicked() {
    ads::OnExit();
    transform()->SetAsLastSibling();
    if (exitPopupParent) exitPopupParent->SetActive(true);
    ScalePanel(popup, 1);
    StopRoutine(this, stopping_);
    stopping_ = StartCoroutine(StopTimeNextFrame());
}

// Waits a frame and not a number of seconds: over the pause popup game time already stands still,
// and a wait in game time would never end.
Routine Exit::StopTimeNextFrame() {
    co_await NextFrame();
    stopping_ = {};
    Time::timeScale = 0;
}

void Exit::YesClick() {
    engine::Analytics::Event("Complete: Exit Clicked - " + SceneManager::GetActiveScene().name);
    engine::Application::Quit();
}

void Exit::NoClick() {
    // Closed before time stopped: it must not stop after the popup is gone.
    StopRoutine(this, stopping_);
    ScalePanel(popup, 0);
    // Over the pause popup the game has to stay stopped, so the hiding waits in real time.
    // Otherwise time runs again and the layer goes after 0.21 s, just past the panel's 0.2 s
    // shrink.
    if (stopExitPopUp) {
        StartCoroutine(HideAfterRealtime());
    } else {
        Time::timeScale = 1;
        Invoke("ExitPopupCloseDelay", 0.21f);
    }
}

Routine Exit::HideAfterRealtime() {
    co_await WaitForSecondsRealtime(0.5f);
    if (exitPopupParent) exitPopupParent->SetActive(false);
}

void Exit::ExitPopupCloseDelay() {
    if (exitPopupParent) exitPopupParent->SetActive(false);
}
