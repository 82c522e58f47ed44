#pragma once
// What the progress lists ask of the shell: localized texts, the pause flag, sounds and the glow marks.
// Every call goes through a published instance and does nothing while that instance is gone.
#include <string>

#include "data/game.h"
#include "data/localization.h"
#include "platform/ui/graphic.h"
#include "shell/sound_controller.h"
#include "shell/ui_controller.h"

namespace progress {

// The text of a localization key (the key itself while no language is loaded); sets the field's font.
inline std::string Localized(const std::string& key, engine::Text* field, bool header = false) {
    LocalizationManager* m = LocalizationManager::instance;
    return m ? m->GetLocalizedValue(key, field, header) : key;
}
inline void ShowLocalized(engine::Text* field, const std::string& key, bool header = false) {
    if (field) field->text = Localized(key, field, header);
}
inline void SetText(engine::Text* field, const std::string& text) {
    if (field) field->text = text;
}
inline void SetActive(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
inline void SetActive(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}

inline bool GamePaused() {
    UIcontroller* ui = UIcontroller::_uiController;
    return ui && ui->GamePause;
}
inline void SetGamePause(bool on) {
    if (UIcontroller* ui = UIcontroller::_uiController) ui->GamePause = on;
}
inline void PlayTap() {
    if (SoundController* s = SoundController::_SoundController) s->PlayButtonTap2Sound();
}
inline void PlayUpgrade() {
    if (SoundController* s = SoundController::_SoundController) s->PlayUpgradeSound();
}
inline void RefreshTaskRays() {
    if (UIcontroller* ui = UIcontroller::_uiController) ui->checkForTaskRays();
}
inline void RefreshAchievementRays() {
    if (UIcontroller* ui = UIcontroller::_uiController) ui->checkForRays();
}
inline void PlayClaimAnimation() {
    if (UIcontroller* ui = UIcontroller::_uiController) ui->PlayClaimAnimation();
}

// The text that shows a count (the object itself or its first text below).
inline engine::Text* CountText(GameObject* g) {
    if (!g) return nullptr;
    if (auto* t = g->GetComponent<engine::Text>()) return t;
    return g->GetComponentInChildren<engine::Text>(true);
}

}  // namespace progress
