/*
 * Handles the buttons and popups of a scene. A popup is raised by making it the last sibling,
 * which draws it over the others, and by activating it. The handlers share GamePause, which each
 * may set or clear, and count_, the sibling index used when a popup closes. Start looks up the
 * labels for unclaimed rewards and schedules the glow checks by method name. The sound, task,
 * achievement, currency and language controllers are reached through static references that are
 * tested before use, so a scene may lack them.
 */
#include "shell/ui_controller.h"

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/localization.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "data/task_manager.h"
#include "platform/core/content.h"
#include "platform/core/published.h"
#include "platform/input/events.h"
#include "platform/services/analytics.h"
#include "platform/services/links.h"
#include "services/ads_manager.h"
#include "shell/loading.h"
#include "shell/sound_controller.h"

TM_REGISTER(UIcontroller)

void UIcontroller::Describe(TypeBuilder<UIcontroller>& t) {
    // The names "checkForRays", "checkForTaskRays" and "OnClickCasinoManual" are also passed to
    // Invoke in Start, so rename them in both places. OnClick and OnCLick differ only in case and
    // are separate handlers with different effects.
    t.field("hintText", &UIcontroller::hintText)
        .setsText()
        .field("hintBox", &UIcontroller::hintBox)
        .field("achivementRAys", &UIcontroller::achivementRAys)
        .field("taskRays", &UIcontroller::taskRays)
        .field("outOfCoins", &UIcontroller::outOfCoins)
        .field("nocoin", &UIcontroller::nocoin)
        .field("nogem", &UIcontroller::nogem)
        .field("noboth", &UIcontroller::noboth)
        .field("notClaimedTask", &UIcontroller::notClaimedTask)
        .field("claimAnimation", &UIcontroller::claimAnimation)
        .field("coinDeduction", &UIcontroller::coinDeduction)
        .field("GemDeduction", &UIcontroller::GemDeduction)
        .field("coin", &UIcontroller::coin)
        .field("xp", &UIcontroller::xp)
        .field("GamePause", &UIcontroller::GamePause)
        .field("count", &UIcontroller::count_)
        .field("topbar", &UIcontroller::topbar)
        .field("casino", &UIcontroller::casino)
        .field("_SelectionDataManager", &UIcontroller::_SelectionDataManager)
        .field("RunonlyOnceInStart", &UIcontroller::RunonlyOnceInStart)
        .method("checkForRays", &UIcontroller::checkForRays)
        .method("checkForTaskRays", &UIcontroller::checkForTaskRays)
        .method("OnClickHomeButton", &UIcontroller::OnClickHomeButton)
        .method("OnClick", &UIcontroller::OnClick)
        .method("OnClickCross", &UIcontroller::OnClickCross)
        .method("OnClickTab", &UIcontroller::OnClickTab)
        .method("OnClose", &UIcontroller::OnClose)
        .method("OnCLick", &UIcontroller::OnCLick)
        .method("OnClickHint", &UIcontroller::OnClickHint)
        .takesTextKey()
        .method("PlayCoinDedudtion", &UIcontroller::PlayCoinDedudtion)
        .method("PlayGemsDedudtion", &UIcontroller::PlayGemsDedudtion)
        .method("PlayClaimAnimation", &UIcontroller::PlayClaimAnimation)
        .method("OnClickAchivementBtn", &UIcontroller::OnClickAchivementBtn)
        .method("OnClickCasino", &UIcontroller::OnClickCasino)
        .method("OnClickCasinoManual", &UIcontroller::OnClickCasinoManual)
        .method("OnClickPrivacyBtn", &UIcontroller::OnClickPrivacyBtn)
        .method("Loadingon", &UIcontroller::Loadingon)
        .method("OnClickTaskManagerBtn", &UIcontroller::OnClickTaskManagerBtn)
        .method("OnClickLanguage", &UIcontroller::OnClickLanguage);
}

void UIcontroller::PlayTap() {
    if (SoundController* s = SoundController::_SoundController) s->PlayButtonTap2Sound();
}

void UIcontroller::Awake() {
    engine::PublishFirst(_uiController, this, engine::Lifetime::Scene);
}

void UIcontroller::Start() {
    // This assignment has no condition, so after Start the static reference points here whatever
    // the publishing in Awake decided.
    _uiController = this;
    const std::string scene = SceneManager::GetActiveScene().name;
    _TaskManager* tasks = _TaskManager::_taskManager;
    AchivementController* achievements = AchivementController::_achivementController;
    if (scene != "Selection") {
        // The lookup replaces a label set in the scene data, and the task manager receives the
        // result even when nothing was found. The null test below guards only the writing of the
        // number.
        notClaimedTask = GameObject::Find("NotClaimedText");
        if (tasks) {
            tasks->NotClaimedText = notClaimedTask;
            if (notClaimedTask)
                if (auto* text = notClaimedTask->GetComponent<engine::Text>())
                    text->text = std::to_string(tasks->NoOfTaskToBeClaimed());
        }
        Invoke("checkForTaskRays", 0.2f);
    }
    // The achievement label is looked up only in the hub and in the current world's store: with
    // CurrentWorld "Rome" the second scene name is "RomeStore".
    if (achievements && (scene == "Selection" || scene == MyConstants::CurrentWorld + "Store"))
        achievements->NotClaimedText = GameObject::Find("notClaimed");
    Invoke("checkForRays", 0.1f);
    // OnClickLanguage stores 2 once the first language choice is made, so the casino popup opens
    // by itself a second after a later start of the hub.
    if (scene == "Selection" && Settings::GetInt(Keys::OnlyForFirsttimeLanguage) == 2)
        Invoke("OnClickCasinoManual", 1.0f);
}

void UIcontroller::checkForRays() {
    if (!achivementRAys) return;
    AchivementController* a = AchivementController::_achivementController;
    // Sets the state both ways: a count of zero or a missing controller turns the glow off as
    // well.
    achivementRAys->SetActive(a && a->NoOfTaskToBeClaimed() > 0);
}

void UIcontroller::checkForTaskRays() {
    if (!taskRays) return;
    _TaskManager* t = _TaskManager::_taskManager;
    taskRays->SetActive(t && t->NoOfTaskToBeClaimed() > 0);
}

void UIcontroller::OnClickHomeButton() {
    // Runs on each press, even when the game is already paused. Only the flag and the time scale
    // are skipped then.
    ads::OnPause();
    if (GamePause) return;
    GamePause = true;
    Time::timeScale = 0;
}

void UIcontroller::NoMoney_Popup(int reqcoins, int reqgems) {
    if (!outOfCoins) return;
    outOfCoins->transform()->SetAsLastSibling();
    engine::Analytics::CustomEvent("Out-Of-Money");
    engine::Analytics::Event("Out-Of-Money:" + SceneManager::GetActiveScene().name);
    outOfCoins->SetActive(true);
    CurrencyController* money = CurrencyController::_currencyController;
    // Without a currency controller the player counts as having nothing, so a requirement above
    // zero is short while one of zero is still met.
    const int coins = money ? money->totalcurrency : 0;
    const int gems = money ? money->totalgems : 0;
    const bool coinsEnough = coins >= reqcoins;
    const bool gemsEnough = gems >= reqgems;
    auto show = [](const Ref<GameObject>& panel, bool on) {
        if (panel) panel->SetActive(on);
    };
    // Picks one of three panels and presumes that something is short. Needing 100 coins and 5 gems
    // with 120 and 2 in hand shows nogem, with 50 and 9 it shows nocoin, and with 50 and 2 it
    // shows noboth. The other two panels are switched off each time, since an earlier call may
    // have left one on.
    if (coinsEnough || gemsEnough) {
        show(noboth, false);
        show(nogem, coinsEnough);
        show(nocoin, !coinsEnough);
    } else {
        show(noboth, true);
        show(nocoin, false);
        show(nogem, false);
    }
}

void UIcontroller::OnClick(GameObject* popup) {
    if (!popup) return;
    popup->SetActive(true);
    popup->transform()->SetAsLastSibling();
    GamePause = true;
    // Undoes the zero scale that OnClickCross leaves behind. Without this a popup closed that way
    // would be active but invisible.
    popup->transform()->localScale = Vector3::one();
    // There is one index for all popups, so opening a second one overwrites the first one's value.
    count_ = popup->transform()->GetSiblingIndex();
    PlayTap();
}

void UIcontroller::OnClickCross(GameObject* popup) {
    // Cleared before the null test, so a button with no popup assigned still lifts the pause.
    GamePause = false;
    if (!popup) return;
    // Hides by scale alone: the object stays active and its components keep running. Such a popup
    // has to be reopened through OnClick, because OnCLick and OnClickCasino leave the scale as it
    // is.
    popup->transform()->localScale = Vector3::zero();
    PlayTap();
    popup->transform()->SetSiblingIndex(count_);
}

void UIcontroller::OnClickTab(GameObject* toOpen) {
    // The page being left is the parent of the control that was pressed.
    if (engine::EventSystem* es = engine::EventSystem::current())
        if (GameObject* pressed = es->currentSelectedGameObject())
            if (Transform* page = pressed->transform()->parent()) page->gameObject()->SetActive(false);
    // Both objects are switched off before toOpen is switched on, so toOpen ends up active even if
    // it is one of them.
    gameObject()->SetActive(false);
    if (toOpen) toOpen->SetActive(true);
    PlayTap();
}

void UIcontroller::OnClose(GameObject* popup) {
    PlayTap();
    if (!popup) return;
    popup->SetActive(false);
    // The test goes by object name. Closing "Setting" leaves the pause as it was, and renaming
    // that object would make its closing lift the pause.
    if (popup->name() != "Setting") GamePause = false;
    popup->transform()->SetSiblingIndex(count_);
}

// Opens like OnClick but touches neither GamePause nor the scale, so play goes on behind the
// popup.
void UIcontroller::OnCLick(GameObject* popup) {
    PlayTap();
    if (!popup) return;
    popup->transform()->SetAsLastSibling();
    popup->SetActive(true);
    count_ = popup->transform()->GetSiblingIndex();
}

void UIcontroller::OnClickHint(const std::string& hint) {
    if (hintBox) {
        hintBox->SetActive(true);
        hintBox->transform()->SetAsLastSibling();
    }
    // The hint a button passes is a key of the language files: the box shows it in the player's language.
    if (hintText) {
        LocalizationManager* l = LocalizationManager::instance;
        // With no localization manager the box shows the key itself.
        hintText->text = l ? l->GetLocalizedValue(hint, hintText, false) : hint;
    }
    PlayTap();
}

void UIcontroller::Play(engine::ParticleSystem* particles) {
    // The particle fields may be left unassigned, so callers pass them on without a test.
    if (particles) particles->Play();
}

void UIcontroller::PlayCoinDedudtion() {
    Play(coinDeduction);
}
void UIcontroller::PlayGemsDedudtion() {
    Play(GemDeduction);
}
void UIcontroller::PlayClaimAnimation() {
    Play(coin);
    Play(xp);
}

void UIcontroller::OnClickAchivementBtn() {
    ads::HideBanner();
    PlayTap();
    engine::Analytics::CustomEvent("ACHIEVEMENT-POPUP-OPENED");
    engine::Analytics::Event("ACHIEVEMENT-POPUP-OPENED:" + SceneManager::GetActiveScene().name);
    AchivementController* a = AchivementController::_achivementController;
    if (!a) return;
    Transform* t = a->transform();
    // The popup must be the controller's first child. The controller itself is what moves to the
    // front among its siblings.
    if (t->childCount() > 0) t->GetChild(0)->gameObject()->SetActive(true);
    t->SetAsLastSibling();
}

void UIcontroller::OnClickCasino(GameObject* popup) {
    PlayTap();
    if (popup) {
        popup->transform()->SetAsLastSibling();
        popup->SetActive(true);
        count_ = popup->transform()->GetSiblingIndex();
    }
    // Raised after the popup, so the bar stays visible above it when the two share a parent.
    if (topbar) topbar->transform()->SetAsLastSibling();
}

void UIcontroller::OnClickCasinoManual() {
    // Takes no argument, which lets Start run it by name with the popup from the scene data.
    OnClickCasino(casino);
}

void UIcontroller::OnClickPrivacyBtn() {
    if (std::optional<std::string> url = engine::ProjectLink("privacy", engine::Content::dir))
        engine::Links::Open(*url);
}

void UIcontroller::Loadingon(const std::string& name) {
    loading::Hand(name, path());
}

void UIcontroller::OnClickTaskManagerBtn() {
    GamePause = true;
    PlayTap();
    engine::Analytics::CustomEvent("TASK-POPUP-OPENED");
    engine::Analytics::Event("TASK-POPUP-OPENED" + MyConstants::CurrentWorld + "-TASKPOPUP");
    _TaskManager* tasks = _TaskManager::_taskManager;
    if (!tasks) return;
    if (tasks->TaskPopup) tasks->TaskPopup->SetActive(true);
    tasks->transform()->SetAsLastSibling();
    if (tasks->contents) {
        Transform* c = tasks->contents->transform();
        // Keeps x and resets y and z, so the list opens at the same place however far it was
        // scrolled before.
        c->localPosition = {c->localPosition.x, -1000, 0};
    }
}

void UIcontroller::OnClickLanguage(const std::string& filename) {
    // The new texts must be loaded before the two reloadText calls below, which would otherwise
    // work from the old language.
    if (LocalizationManager* l = LocalizationManager::instance) l->LoadLocalizedText(filename);
    PlayTap();
    GamePause = false;
    // OnClickHomeButton may have stopped time, and the time scale is global, so it is put back
    // before the scene is loaded again.
    Time::timeScale = 1;
    if (AchivementController* a = AchivementController::_achivementController) a->reloadText();
    if (_TaskManager* t = _TaskManager::_taskManager) t->reloadText();
    // The first choice of a language (stored value 1) goes on to the hub's first-run step without
    // reloading the scene. The value becomes 2 even when no hub is assigned, so this branch is not
    // taken a second time.
    if (Settings::GetInt(Keys::OnlyForFirsttimeLanguage) == 1) {
        if (auto* hub = dynamic_cast<FirstRunCity*>(_SelectionDataManager.get())) hub->ForFiresTimeOnly();
        Settings::SetInt(Keys::OnlyForFirsttimeLanguage, 2);
        return;
    }
    // Starting the scene afresh lets its objects build their texts in the new language.
    SceneManager::LoadScene(SceneManager::GetActiveScene().name);
}
