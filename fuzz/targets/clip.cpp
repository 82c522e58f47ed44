// Animation clip files: any bytes load as a clip or fail naming the file.
#include "platform/anim/clip.h"
#include "../support.h"
#include "platform/core/content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    try {
        const engine::Json j =
            engine::ParseContentJson(std::string(reinterpret_cast<const char*>(data), size), "anims/fz.json");
        engine::AnimationClip::FromJson(j, "fz", "anims/fz.json");
    } catch (const engine::ContentError& e) {
        FUZZ_CHECK(!e.lines.empty() && e.lines.front().find("fz") != std::string::npos);
    }
    return 0;
}
