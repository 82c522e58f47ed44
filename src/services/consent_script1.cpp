/*
 * Finds out whether the player still has to answer the consent question, and records the answer.
 * Start stops time while the question is open and may show the dialog. Yes, No and Decline all end
 * in Answer, which stores the choice, lets time run again and tells AdsManager.
 */
#include "services/consent_script1.h"

#include "data/settings_keys.h"
#include "platform/core/scene.h"
#include "platform/services/links.h"
#include "services/ads_manager.h"

TM_REGISTER(ConsentScript1)

void ConsentScript1::Describe(TypeBuilder<ConsentScript1>& t) {
    t.field("PrivacyLink", &ConsentScript1::PrivacyLink)
        .field("dialog", &ConsentScript1::dialog)
        .method("Yes", &ConsentScript1::Yes)
        .method("No", &ConsentScript1::No)
        .method("Decline", &ConsentScript1::Decline)
        .method("openPrivacyPolicy", &ConsentScript1::openPrivacyPolicy)
        .method("ShowConsentDialog", &ConsentScript1::ShowConsentDialog);
}

bool ConsentScript1::showConsent() {
    return Settings::GetInt(Keys::showConsent) == 0;
}

bool ConsentScript1::getuserconsent() {
    return Settings::GetInt(Keys::setConsent) == 1;
}

bool ConsentScript1::AnswerKnown() {
    if (answeredThisRun) return true;
    if (showConsent()) return false;
    // The setting alone does not prove an answer: openPrivacyPolicy sets it to 1 with the dialog
    // still open. An open dialog therefore keeps the ad network waiting.
    for (ConsentScript1* c : engine::FindObjectsOfType<ConsentScript1>())
        if (c->dialog && c->dialog->activeSelf()) return false;
    return true;
}

void ConsentScript1::Start() {
    Time::timeScale = showConsent() ? 0.f : 1.f;
    LogInfo("Coming_From_OtherScene: " + std::to_string(Settings::GetInt(Keys::Coming_From_OtherScene)));
    if (Settings::GetInt(Keys::Coming_From_OtherScene) == 0) {
        const bool ask = showConsent();
        if (dialog) dialog->SetActive(ask);
        if (!ask) {
            // Normalizes the stored value: anything other than 1 becomes 0.
            Settings::SetInt(Keys::setConsent, getuserconsent() ? 1 : 0);
            LogInfo(std::string("consent: ") + (getuserconsent() ? "given" : "not given"));
        }
    } else {
        Settings::SetInt(Keys::Coming_From_OtherScene, 0);
    }
}

void ConsentScript1::OnApplicationQuit() {
    // The settings outlive the run, so a flag left at 1 would make the next start skip the dialog
    // step.
    if (Settings::GetInt(Keys::Coming_From_OtherScene) == 1)
        Settings::SetInt(Keys::Coming_From_OtherScene, 0);
}

void ConsentScript1::Answer(bool forGood, bool consent) {
    if (dialog) dialog->SetActive(false);
    // Decline skips this, so a question still open is asked again in the next run.
    if (forGood) Settings::SetInt(Keys::showConsent, 1);
    // Must be stored before ConsentChanged below, which reads the answer back from the settings.
    Settings::SetInt(Keys::setConsent, consent ? 1 : 0);
    Time::timeScale = 1;
    answeredThisRun = true;
    LogInfo(std::string("consent: ") + (consent ? "given" : "not given") + (forGood ? "" : " for this run"));
    if (AdsManager* m = AdsManager::Instance) m->ConsentChanged();
}

void ConsentScript1::Yes() {
    Answer(true, true);
}

void ConsentScript1::No() {
    Answer(true, false);
}

void ConsentScript1::Decline() {
    Answer(false, false);
}

void ConsentScript1::openPrivacyPolicy() {
    engine::Links::Open(PrivacyLink);
    Settings::SetInt(Keys::showConsent, 1);
    LogInfo(std::string("consent: privacy page opened; consent ") +
            (getuserconsent() ? "given" : "not given"));
}

void ConsentScript1::ShowConsentDialog() {
    if (dialog) dialog->SetActive(true);
}
