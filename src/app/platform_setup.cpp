#include "app/platform_setup.h"

#include "platform/anim/anim_system.h"
#include "platform/audio/audio.h"
#include "platform/backend/null_backend.h"
#include "platform/core/application.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/events.h"
#include "platform/render/graphics.h"
#include "platform/render/world_renderer.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/toast.h"
#include "platform/store/save_commit.h"
#include "platform/store/settings.h"
#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"

namespace app {

using namespace engine;

void InstallPlatform(bool headless) {
    World::Reset();
    SceneManager::Install();
    InputSystem::Install();
    Tweens::Install();
    // Drawing passes: Graphics first (it drops older passes), then the world, the interface, the
    // particles drawn over it, and the toast on top.
    Graphics::Install();
    WorldRenderer::Install();
    UiSystem::Install();
    AnimationSystem::Install();
    Toast::Install();
    AdNetwork::Install();
    Analytics::Install();
    Audio::Install(headless);
    // Settings reach the disk at the end of every frame that changed them.
    World::Get().AddHook(Phase::AfterFrame, [] { SaveCommit::Commit(); });
}

void SetUpHeadlessPlatform(const std::string& contentDir) {
    Content::dir = contentDir;
    Application::headless = true;
    Graphics::Init(std::make_unique<NullBackend>(), contentDir);
    InstallPlatform(true);
}

}  // namespace app
