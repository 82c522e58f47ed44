#pragma once
// Reading the anim module's own content files (clips, controllers) through the engine's one content
// reader: every problem collected as "FILE: field.path: message".
#include <string>

#include "platform/core/content.h"

namespace engine {

class AssetLoader : public ContentLoader {
  public:
    using ContentLoader::ContentLoader;

    // The file's JSON; throws ContentError naming `what` and the file when it is missing or not JSON.
    static Json ReadJson(const std::string& file, const std::string& what);
};

}  // namespace engine
