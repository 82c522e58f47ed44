// Scene files: any bytes build a scene or fail with errors that name the file; nothing else escapes.
#include "platform/core/scene.h"
#include "../support.h"
#include "platform/core/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    const std::string file = fuzz::SavePath("Fuzz.json");
    fuzz::WriteSave("Fuzz.json", data, size);
    engine::World& w = engine::World::Get();
    try {
        for (engine::GameObject* g : engine::BuildFile(file, w.activeSceneId)) engine::DestroyImmediate(g);
    } catch (const engine::ContentError& e) {
        for (const std::string& line : e.lines)
            FUZZ_CHECK(line.find("Fuzz.json") != std::string::npos || line.rfind("  ", 0) == 0);
    }
    return 0;
}
