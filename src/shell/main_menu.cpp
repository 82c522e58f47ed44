/*
 * Runs the menu scene's buttons and builds the support mail. Start settles the stored settings
 * first and then hands the volumes to the sound controller. Play goes through the persistent
 * loader, which may sit on another object than the one this scene holds, while the privacy and
 * store buttons look up their address and do nothing without one. EmailUs works apart from the
 * menu: it turns subject keys into dropdown options and joins the choice, the typed text and the
 * device facts into one mail link.
 */
#include "shell/main_menu.h"

#include "data/localization.h"
#include "data/settings_keys.h"
#include "platform/core/application.h"
#include "platform/core/content.h"
#include "platform/services/analytics.h"
#include "platform/services/device_facts.h"
#include "platform/services/links.h"
#include "platform/tween/tween.h"
#include "shell/loading.h"
#include "shell/sound_controller.h"

TM_REGISTER(_MainMenuManager)
TM_REGISTER(EmailUs)

void _MainMenuManager::Describe(TypeBuilder<_MainMenuManager>& t) {
    t.field("loading", &_MainMenuManager::loading)
        .field("canvas", &_MainMenuManager::canvas)
        .field("rateus", &_MainMenuManager::rateus)
        .field("privacy", &_MainMenuManager::privacy)
        .field("quit", &_MainMenuManager::quit)
        .field("support", &_MainMenuManager::support)
        .field("glass1", &_MainMenuManager::glass1)
        .field("glass2", &_MainMenuManager::glass2)
        .field("glass3", &_MainMenuManager::glass3)
        .field("cola", &_MainMenuManager::cola)
        .field("rateussp", &_MainMenuManager::rateussp)
        .field("quitsp", &_MainMenuManager::quitsp)
        .field("privacysp", &_MainMenuManager::privacysp)
        .field("enable", &_MainMenuManager::enable)
        .method("OnClickPlay", &_MainMenuManager::OnClickPlay)
        .method("onClickCross", &_MainMenuManager::onClickCross)
        .method("OnClickOpen", &_MainMenuManager::OnClickOpen)
        .method("OnClickPrivacyBtn", &_MainMenuManager::OnClickPrivacyBtn)
        .method("OnClicRateUs", &_MainMenuManager::OnClicRateUs)
        .method("GlassImageChange", &_MainMenuManager::GlassImageChange)
        .method("playAnim", &_MainMenuManager::playAnim)
        .method("OnClickQuit", &_MainMenuManager::OnClickQuit);
}

// The defaults are written while the first-start flag reads 0, and before the volumes are read, so
// a first run plays at volume 1. A full progress reset deletes all settings, so the next visit
// writes them again.
void _MainMenuManager::Start() {
    if (Settings::GetInt(Keys::FirstTimeGameStart) == 0) {
        Settings::SetString(Keys::Language, LocalizationManager::English);
        Settings::SetFloat(Keys::Sound, 1.0f);
        Settings::SetFloat(Keys::Music, 1.0f);
        Settings::SetInt(Keys::FirstTimeGameStart, 1);
    }
    LogInfo("main menu: started");
    if (SoundController* s = SoundController::_SoundController) {
        s->setSoundsVolume(Settings::GetFloat(Keys::Sound));
        s->setMusicvolume(Settings::GetFloat(Keys::Music));
        s->PlayBgMusic();
    }
    Settings::SetInt(Keys::StoreInteriorTutorial, 1);
}

void _MainMenuManager::OnClickPlay() {
    // Nothing clears this flag again, so a second press cannot start another load for as long as
    // this component lives.
    if (enable) return;
    enable = true;
    if (!loading) {
        LogError(path() + ": no loader object; Play does nothing");
        return;
    }
    // Showing the object wakes its loader; on a later visit that copy leaves and the first one serves.
    if (auto* own = loading->GetComponent<::loading>()) own->SceneName = "Selection";
    // The loader publishes itself when it first wakes, so on the first visit `_loading` can be
    // read only after this line.
    loading->SetActive(true);
    ::loading* l = ::loading::_loading;
    if (!l) {
        LogError(path() + ": the loader object holds no loader; Play does nothing");
        return;
    }
    // On a later visit this is a different object from the one above and needs the scene name and
    // the showing too. On the first visit both are the same and the repeat changes nothing.
    l->SceneName = "Selection";
    l->gameObject()->SetActive(true);
    engine::Analytics::Event("Main Menu Complete : Play Button");
    LogInfo("main menu: Play");
    l->LoadScene();
    if (SoundController* s = SoundController::_SoundController) s->PlayButtonTap2Sound();
}

void _MainMenuManager::onClickCross(GameObject* g) {
    if (g) g->SetActive(false);
}

void _MainMenuManager::OnClickOpen(GameObject* g) {
    if (g) g->SetActive(true);
}

void _MainMenuManager::OnClickPrivacyBtn() {
    if (auto url = engine::ProjectLink("privacy", engine::Content::dir)) engine::Links::Open(*url);
}

void _MainMenuManager::OnClicRateUs() {
    // The app id is added as the query here, so the stored link must come without a query of its
    // own.
    if (auto store = engine::ProjectLink("store", engine::Content::dir))
        engine::Links::Open(*store + "?id=" + kAppId);
}

void _MainMenuManager::OnClickQuit() {
    engine::Application::Quit();
}

void _MainMenuManager::GlassImageChange() {
    for (engine::SpriteRenderer* g : {glass1.get(), glass2.get(), glass3.get()})
        if (g) g->sprite = cola;
}

void _MainMenuManager::playAnim() {
    StartCoroutine(SlideIn());
}

// Brings the buttons in one after another: quit moves from 0 to 0.5 s, privacy until 1.0 s and
// rate-us until 1.5 s. A missing button still takes up its half second, so the others keep their
// times.
Routine _MainMenuManager::SlideIn() {
    struct Side {
        Ref<GameObject> button;
        engine::Sprite finalSprite;
    };
    // Copied now: the fields may change while the routine waits.
    const Side sides[] = {{quit, quitsp}, {privacy, privacysp}, {rateus, rateussp}};
    for (const Side& side : sides) {
        if (side.button) {
            engine::Tweens::MoveTo(
                side.button.get(), Vector3::zero(),
                engine::TweenArgs::Over(kSlideTime).Easing(engine::EaseType::easeOutBack).Local());
        }
        co_await WaitForSeconds(kSlideTime);
        // Checked again because the button may have been destroyed during the wait.
        if (side.button)
            if (auto* image = side.button->GetComponent<engine::Image>()) {
                image->sprite = side.finalSprite;
                image->SetNativeSize();
            }
    }
}

// ---- EmailUs ----

void EmailUs::Describe(TypeBuilder<EmailUs>& t) {
    t.field("dropdown", &EmailUs::dropdown)
        .field("inputF", &EmailUs::inputF)
        .field("subjectKeys", &EmailUs::subjectKeys)
        .method("SendEmail", &EmailUs::SendEmail)
        .method("DropDownValueChanged", &EmailUs::DropDownValueChanged);
}

// Replaces the options with the texts for subjectKeys. The choice is read before the options are
// cleared and put back without a change event, so a preset choice survives. With no localization
// manager the raw keys are shown, and with no keys the dropdown keeps its own options.
void EmailUs::Start() {
    if (!dropdown || subjectKeys.empty()) return;
    std::vector<std::string> shown;
    LocalizationManager* texts = LocalizationManager::instance;
    for (const std::string& key : subjectKeys)
        shown.push_back(texts ? texts->GetLocalizedValue(key, dropdown->captionText.get(), false) : key);
    const int chosen = dropdown->value();
    dropdown->ClearOptions();
    dropdown->AddOptions(shown);
    dropdown->SetValueWithoutNotify(chosen);
    dropdown->RefreshShownValue();
}

// Gives an empty string when there is no dropdown or the index lies outside the list: with three
// options, 0 to 2 are accepted, while -1 and 3 give nothing.
std::string EmailUs::SubjectOption() const {
    if (!dropdown) return "";
    const int v = dropdown->value();
    if (v < 0 || v >= static_cast<int>(dropdown->options.size())) return "";
    return dropdown->options[static_cast<size_t>(v)];
}

void EmailUs::DropDownValueChanged() {
    subject = SubjectOption();
    LogInfo("support mail subject: " + subject);
}

std::string EmailUs::FactsBlock() {
    const std::string rule = "________";
    const engine::DeviceFacts& d = engine::DeviceFacts::Get();
    std::string s = rule;
    for (const std::string& line :
         {std::string("Please Do Not Modify This"), "Version: " + engine::DeviceFacts::appVersion(),
          "Device Name: " + d.deviceName, "Model: " + d.deviceModel, "OS: " + d.operatingSystem,
          "Resolution: " + engine::DeviceFacts::screenResolution(), "RAM: " + d.systemMemoryText()})
        s += "\n\n" + line;
    return s + "\n\n" + rule;
}

std::string EmailUs::Compose(const std::string& address, const std::string& subjectOption,
                             const std::string& message) {
    return engine::Links::Mailto(address, engine::DeviceFacts::productName() + "-" + subjectOption,
                                 message + "\n\n\n\n" + FactsBlock());
}

void EmailUs::SendEmail() {
    LogInfo("support mail: composing");
    email = engine::ProjectLink("support", engine::Content::dir).value_or("");
    if (email.empty()) return;  // the missing setting is logged by the lookup
    // Read again here, since the player may send without ever having changed the dropdown.
    subject = SubjectOption();
    const std::string link = Compose(email, subject, inputF ? inputF->text : std::string());
    // Skips the six characters of "&body=", so `body` holds the text in its percent-encoded form.
    body = link.substr(link.find("&body=") + 6);
    engine::Links::Open(link);
}
