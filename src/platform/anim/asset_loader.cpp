/*
 * Lets a directory through its existence check, so the failure for one comes from ReadContentJson.
 */
#include "platform/anim/asset_loader.h"

#include "platform/base/files.h"

namespace engine {

Json AssetLoader::ReadJson(const std::string& file, const std::string& what) {
    if (!FileExists(file) && !DirectoryExists(file)) throw ContentError({what + ": no file " + file});
    return ReadContentJson(file);
}

}  // namespace engine
