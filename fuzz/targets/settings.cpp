// settings.json from outside: whatever loads keeps its types, and the store writes back what it read.
#include "platform/store/settings.h"
#include "../support.h"
#include "platform/store/save_commit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    fuzz::WriteSave("settings.json", data, size);
    engine::SettingsStore s;
    s.Open(fuzz::SavePath(""));
    const std::string text = s.ToJson();
    FUZZ_CHECK(s.Save() || !s.IsDirty());
    engine::SettingsStore back;
    FUZZ_CHECK(back.Open(fuzz::SavePath("")));
    FUZZ_CHECK(back.ToJson() == text);
    return 0;
}
