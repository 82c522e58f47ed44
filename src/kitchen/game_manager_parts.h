#pragma once
// What the level manager's source files (game_manager*.cpp) share; nothing else includes this.
#include <string>

#include "data/game.h"
#include "kitchen/holder_script.h"
#include "platform/ui/graphic.h"

namespace levelparts {

inline void Show(GameObject* g, bool on = true) {
    if (g) g->SetActive(on);
}
inline void SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}
// The seat's holder, or null for a missing seat.
inline HolderScript* Seat(const Ref<Transform>& t) {
    return t ? t->GetComponent<HolderScript>() : nullptr;
}

}  // namespace levelparts
