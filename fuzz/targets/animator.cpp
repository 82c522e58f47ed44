// Animator controller files: any bytes load as a controller or fail naming the file.
#include "platform/anim/animator.h"
#include "../support.h"
#include "platform/core/content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    try {
        const engine::Json j = engine::ParseContentJson(
            std::string(reinterpret_cast<const char*>(data), size), "animators/fz.json");
        engine::AnimatorController::FromJson(j, "fz", "animators/fz.json");
    } catch (const engine::ContentError& e) {
        FUZZ_CHECK(!e.lines.empty() && e.lines.front().find("fz") != std::string::npos);
    }
    return 0;
}
