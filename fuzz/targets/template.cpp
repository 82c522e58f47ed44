// Template files: any bytes load as a template (and instantiate) or fail naming the file.
#include "../support.h"
#include "platform/base/files.h"
#include "platform/core/scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    // A template of its own folder, so the game's templates stay as they are.
    static const std::string content = [] {
        std::string dir = fuzz::SavePath("content");
        engine::CreateDirectories(dir + "/prefabs");
        return dir;
    }();
    const std::string saved = engine::Content::dir;
    engine::Content::dir = content;
    engine::WriteFileAtomic(content + "/prefabs/fz.json",
                            std::string_view(reinterpret_cast<const char*>(data), size));
    try {
        engine::GameObject* t = engine::Templates::Get("fz");
        engine::DestroyImmediate(engine::Instantiate(t));
        engine::DestroyImmediate(t);  // the next input loads afresh
    } catch (const engine::ContentError& e) {
        FUZZ_CHECK(!e.lines.empty() && e.lines.front().find("fz") != std::string::npos);
    }
    engine::Content::dir = saved;
    return 0;
}
