#include "app/platform_setup.h"

#include "platform/backend/null_backend.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/events.h"
#include "platform/render/graphics.h"
#include "platform/store/settings.h"
#include "platform/tween/tween.h"

namespace app {

using namespace engine;

void InstallPlatform() {
    World::Reset();
    SceneManager::Install();
    InputSystem::Install();
    Tweens::Install();
    Graphics::Install();
    // Settings reach the disk at the end of every frame that changed them.
    World::Get().AddHook(Phase::AfterFrame, [] { Settings::Store().FlushIfDirty(); });
}

void SetUpHeadlessPlatform(const std::string& contentDir) {
    Content::dir = contentDir;
    Graphics::Init(std::make_unique<NullBackend>(), contentDir);
    InstallPlatform();
}

}  // namespace app
