// Level tables: any bytes give a table or an error naming the file.
#include "../support.h"
#include "data/level_info.h"
#include "platform/core/content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    try {
        const engine::Json j = engine::ParseContentJson(
            std::string(reinterpret_cast<const char*>(data), size), "levels/fz.json");
        engine::LoadContentRecord<LevelTable>(j, "levels/fz.json");
    } catch (const engine::ContentError& e) {
        FUZZ_CHECK(!e.lines.empty() && e.lines.front().find("levels/fz.json") != std::string::npos);
    }
    return 0;
}
