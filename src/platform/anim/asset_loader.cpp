#include "platform/anim/asset_loader.h"

#include <fstream>
#include <sstream>

#include "platform/core/scene.h"

namespace engine {

void AssetLoader::CheckKeys(const Json& j, std::initializer_list<const char*> known) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) Fail("unknown key '" + it.key() + "'");
    }
}

Json AssetLoader::ReadJson(const std::string& file, const std::string& what) {
    std::ifstream f(file, std::ios::binary);
    if (!f) throw ContentError({what + ": no file " + file});
    std::ostringstream ss;
    ss << f.rdbuf();
    try {
        return Json::parse(ss.str(), nullptr, true, true);
    } catch (const Json::parse_error& e) {
        throw ContentError({file + ": not valid JSON: " + e.what()});
    }
}

}  // namespace engine
