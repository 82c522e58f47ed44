#pragma once
#include <functional>

#include "app/script.h"

namespace app {

// The script runner's view of the running engine: pointer and keys through the input queue, the wall
// clock, settings and save files. `frame` runs one fixed step.
ScriptEnv MakeEngineScriptEnv(double dt, std::function<void()> frame);

// Centre of an object's on-screen bounds in screen pixels: interface rectangle, collider, or drawn bounds.
std::optional<engine::Vector2> ObjectScreenPoint(engine::GameObject* g);

}  // namespace app
