// Language files: any bytes give a table of unique keys or an error naming the file.
#include <set>

#include "../support.h"
#include "data/localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    std::string error;
    std::optional<LocalizationData> d =
        ParseLocalizationData(std::string(reinterpret_cast<const char*>(data), size), "lang/fz.json", error);
    if (!d) {
        FUZZ_CHECK(error.find("lang/fz.json") != std::string::npos);
        return 0;
    }
    std::set<std::string> keys;
    for (const LocalizationItem& i : d->items) FUZZ_CHECK(keys.insert(i.key).second);
    return 0;
}
