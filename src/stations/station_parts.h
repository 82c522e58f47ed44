#pragma once
// Small pieces the timed stations share: progress over a time from the scene data, bars, and per-level
// entries of the scene's arrays read with a bounds check.
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/ui/graphic.h"

namespace stationparts {

// Progress `t` after `dt` more seconds of a run that takes `seconds`; a time of 0 or less completes now.
inline float Advance(float t, float dt, float seconds) {
    return seconds > 0 ? t + dt / seconds : 1.f;
}

inline void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}

// The interface image the bar object carries, or null.
inline engine::Image* BarOf(GameObject* carrier) {
    return carrier ? carrier->GetComponent<engine::Image>() : nullptr;
}
inline void Fill(GameObject* carrier, float amount) {
    if (engine::Image* i = BarOf(carrier)) i->SetFillAmount(amount);
}

// Entry `i` of a scene array, or null with a log line naming the owner and the field.
template <class T>
T* At(std::vector<T>& v, int i, const Component& owner, const char* field) {
    if (i >= 0 && i < static_cast<int>(v.size())) return &v[static_cast<size_t>(i)];
    engine::LogWarn(owner.path() + ": " + field + " has no entry " + std::to_string(i) + " (it has " +
                    std::to_string(v.size()) + ")");
    return nullptr;
}
// The same for an array of references: the target, or null.
template <class T>
T* RefAt(std::vector<Ref<T>>& v, int i, const Component& owner, const char* field) {
    Ref<T>* r = At(v, i, owner, field);
    return r ? r->get() : nullptr;
}

}  // namespace stationparts
