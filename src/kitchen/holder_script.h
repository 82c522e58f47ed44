#pragma once
// A seat or a station slot: something sits on it while `isFull`.
#include "data/game.h"
#include "platform/render/sprite_renderer.h"

class HolderScript : public Behaviour {
    TM_OBJECT(HolderScript, Behaviour)
    HolderScript() { SetWantsUpdate(false); }

    bool isFull = false;
    Ref<engine::SpriteRenderer> Light;  // highlight the stations switch off

    static void Describe(TypeBuilder<HolderScript>& t);
};
