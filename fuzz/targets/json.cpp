// The fast content reader against the general parser: whatever it reads, the general parser reads to the
// same value; it never takes what the general parser refuses.
#include "../support.h"
#include "platform/core/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<engine::Json> fast = engine::ReadPlainJson(text);
    if (!fast) return 0;
    std::optional<engine::Json> general;
    try {
        general = engine::Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const engine::Json::exception&) {
    }
    FUZZ_CHECK(general.has_value());
    // The text form tells floats from integers ("1.0" and "1") and keeps -0.0.
    FUZZ_CHECK(fast->dump() == general->dump());
    return 0;
}
