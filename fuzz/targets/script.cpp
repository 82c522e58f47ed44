// Script files: any bytes run as commands against a small scene, or stop at a line with an error.
#include "app/script.h"
#include "../support.h"
#include "app/script_env.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace {
struct OutOfFrames {};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    static bool sceneReady = [] {
        engine::Content::sceneDirs = {TM_TEST_SCENES};
        engine::SceneManager::LoadNow("CoreTest");
        return true;
    }();
    (void)sceneReady;
    int frames = 0;
    // A script may wait as long as it likes; the fuzz run stops it after a few seconds of game time.
    app::ScriptEnv env = app::MakeEngineScriptEnv(1.0 / 60, [&frames] {
        if (++frames > 600) throw OutOfFrames{};
        engine::World::Get().Step(1.0 / 60);
    });
    env.screenshot = [](const std::string&) { return false; };
    app::ScriptRunner runner(std::move(env));
    try {
        if (runner.Run(std::string(reinterpret_cast<const char*>(data), size), "fz.txt") != 0)
            FUZZ_CHECK(runner.error().find("fz.txt:") != std::string::npos);
    } catch (const OutOfFrames&) {
    }
    return 0;
}
