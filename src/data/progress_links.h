#pragma once
// What the progress lists ask of the screens: localized texts, the pause flag, two sounds and the glow
// marks of things waiting to be claimed. The pause flag, the sounds and the marks belong to the shell,
// which sits above the data: it provides them through ProgressShell, and until it does (or in a program
// without the shell) the lists run unpaused and silent.
#include <string>

#include "data/game.h"
#include "data/localization.h"
#include "platform/ui/graphic.h"

class ProgressShell {
  public:
    virtual bool GamePaused() const = 0;
    virtual void SetGamePause(bool on) = 0;
    virtual void PlayTap() = 0;
    virtual void PlayUpgrade() = 0;
    virtual void RefreshTaskRays() = 0;
    virtual void RefreshAchievementRays() = 0;
    virtual void PlayClaimAnimation() = 0;

    // The provider, or null. The shell provides itself when the program starts.
    static ProgressShell* Get() { return provided_; }
    static void Provide(ProgressShell* shell) { provided_ = shell; }

  protected:
    ~ProgressShell() = default;

  private:
    static inline constinit ProgressShell* provided_ = nullptr;
};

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
    ProgressShell* s = ProgressShell::Get();
    return s && s->GamePaused();
}
inline void SetGamePause(bool on) {
    if (ProgressShell* s = ProgressShell::Get()) s->SetGamePause(on);
}
inline void PlayTap() {
    if (ProgressShell* s = ProgressShell::Get()) s->PlayTap();
}
inline void PlayUpgrade() {
    if (ProgressShell* s = ProgressShell::Get()) s->PlayUpgrade();
}
inline void RefreshTaskRays() {
    if (ProgressShell* s = ProgressShell::Get()) s->RefreshTaskRays();
}
inline void RefreshAchievementRays() {
    if (ProgressShell* s = ProgressShell::Get()) s->RefreshAchievementRays();
}
inline void PlayClaimAnimation() {
    if (ProgressShell* s = ProgressShell::Get()) s->PlayClaimAnimation();
}

// The text that shows a count (the object itself or its first text below).
inline engine::Text* CountText(GameObject* g) {
    if (!g) return nullptr;
    if (auto* t = g->GetComponent<engine::Text>()) return t;
    return g->GetComponentInChildren<engine::Text>(true);
}

}  // namespace progress
