#pragma once
// Whether an interface element can be seen now. The world's OnBecameVisible covers sprites; interface
// images have no renderer of their own, so game code that must know when one comes into view asks here.
#include "platform/core/gameobject.h"

namespace engine {

// Active, under an active canvas, not scaled to nothing, and at least partly inside the screen and every
// clipping mask (RectMask2D) above it.
bool IsShownOnScreen(const GameObject* g);

}  // namespace engine
