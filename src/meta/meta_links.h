#pragma once
// Small pieces every screen between levels uses: showing and hiding what the scene data may leave unset,
// texts, localized texts, the tap and upgrade sounds, and the published money and progress controllers.
#include <string>

#include <functional>
#include <vector>

#include "data/currency_controller.h"
#include "data/game.h"
#include "data/localization.h"
#include "data/task_manager.h"
#include "platform/input/events.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "shell/sound_controller.h"
#include "shell/ui_controller.h"

namespace meta {

inline void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
inline void Show(Component* c, bool on) {
    if (c) c->gameObject()->SetActive(on);
}
inline void Enable(Behaviour* b, bool on) {
    if (b) b->SetEnabled(on);
}
inline void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}
inline void SetText(engine::Text* t, int v) {
    if (t) t->text = std::to_string(v);
}
// A popup shown by scale one and hidden by scale zero; it stays active.
inline void SetShown(GameObject* g, bool on) {
    if (g) g->transform()->localScale = on ? Vector3::one() : Vector3::zero();
}
inline bool IsShown(GameObject* g) {
    return g && g->activeInHierarchy() && g->transform()->localScale.x > 0;
}

// Moves an object in its parent's space. An interface element takes its scene position when it is first
// laid out; that happens first, so the move is not undone by it.
inline void SetLocalPosition(Transform* t, Vector3 p) {
    if (!t) return;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->Sync();
    t->localPosition = p;
}
// The same for one axis (0 x, 1 y), z set to 1 as the stores place their lists and knobs.
inline void SetLocalAxis(Transform* t, int axis, float v) {
    if (!t) return;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(t)) rt->Sync();
    Vector3 p = t->localPosition;
    (axis == 0 ? p.x : p.y) = v;
    p.z = 1;
    t->localPosition = p;
}

// The entry at I, or null past the ends (per-level arrays of scene data may be short).
template <class T>
const T* At(const std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

// The place among LIST's children of the button just pressed (or of the child of LIST it sits in), or
// FALLBACK when the press was elsewhere: a list's buttons say which entry they are.
inline int PressedIndexIn(GameObject* list, int fallback) {
    engine::EventSystem* es = engine::EventSystem::current();
    for (GameObject* g = es ? es->currentSelectedGameObject() : nullptr; g && list;) {
        Transform* parent = g->transform()->parent();
        if (parent == list->transform()) return g->transform()->GetSiblingIndex();
        g = parent ? parent->gameObject() : nullptr;
    }
    return fallback;
}

// A level mark that blinks while an upgrade builds: out and in over half a second each in real time, back
// to full once RUNNING answers false (then DONE, when given).
inline Routine BlinkWhile(Ref<GameObject> mark, std::function<bool()> running,
                          std::function<void()> done = {}) {
    Show(mark.get(), true);
    while (mark && running()) {
        engine::Tweens::FadeTo(mark.get(), 0, engine::TweenArgs::Over(0.5f).RealTime());
        co_await WaitForSecondsRealtime(0.5f);
        if (!mark) co_return;
        engine::Tweens::FadeTo(mark.get(), 1, engine::TweenArgs::Over(0.5f).RealTime());
        co_await WaitForSecondsRealtime(0.5f);
    }
    if (mark) engine::Tweens::FadeTo(mark.get(), 1, engine::TweenArgs::Over(0.5f).RealTime());
    if (done) done();
}

// The text of a localization key (the key itself while no language is loaded); sets the field's font.
inline std::string Localized(const std::string& key, engine::Text* field, bool header = false) {
    LocalizationManager* m = LocalizationManager::instance;
    return m ? m->GetLocalizedValue(key, field, header) : key;
}

// The text of a key with "{0}", "{1}", ... filled from ARGS in the player's language; sets the field's font.
inline std::string LocalizedFormat(const std::string& key, engine::Text* field,
                                   std::initializer_list<std::string_view> args) {
    LocalizationManager* m = LocalizationManager::instance;
    return m ? m->GetLocalizedFormat(key, field, false, args) : LocalizationManager::Fill(key, args);
}
// A word of the player's language to put into such a text (unshaped).
inline std::string Word(const std::string& key) {
    LocalizationManager* m = LocalizationManager::instance;
    return m ? m->Lookup(key) : key;
}

inline CurrencyController* Money() {
    return CurrencyController::_currencyController.get();
}
inline UIcontroller* Ui() {
    return UIcontroller::_uiController.get();
}
inline void PlayTap() {
    if (SoundController* s = SoundController::_SoundController) s->PlayTapSound();
}
inline void PlayButtonTap() {
    if (SoundController* s = SoundController::_SoundController) s->PlayButtonTap1Sound();
}
inline void PlayUpgrade() {
    if (SoundController* s = SoundController::_SoundController) s->PlayUpgradeSound();
}
inline void PlayCoinCollect() {
    if (SoundController* s = SoundController::_SoundController) s->PlayCoinCollect();
}
inline void PlayPopupOpen() {
    if (SoundController* s = SoundController::_SoundController) s->PlayPopupOpen();
}

// The upgrade tasks of the level an item just reached (1, 2 or 3; none beyond): the number of them that
// this raise completed, one statistics task each.
inline int AdvanceUpgradeTasks(const std::vector<std::string>& level1, const std::vector<std::string>& level2,
                               const std::vector<std::string>& level3, int newLevel) {
    const std::vector<std::string>* ids = newLevel == 1   ? &level1
                                          : newLevel == 2 ? &level2
                                          : newLevel == 3 ? &level3
                                                          : nullptr;
    int completed = 0;
    if (ids)
        for (const std::string& id : *ids)
            if (_TaskManager::Count(id)) ++completed;
    return completed;
}

}  // namespace meta
