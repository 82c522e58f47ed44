#pragma once
// Starting the engine's modules in the right order, for the program, the tools and the tests.
#include <string>

namespace app {

// Resets the world and installs every module's frame hooks (scenes, input, tweens, drawing,
// interface, animation, sound, toast, settings flush). Call after Graphics::Init.
void InstallPlatform(bool headless = true);
// A headless engine over a content folder: null drawing, silent sound.
void SetUpHeadlessPlatform(const std::string& contentDir);

}  // namespace app
