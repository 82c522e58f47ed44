// Loads every scene and template under a content folder and reports every unknown type, field,
// reference, method or missing file, naming the file, the object path and the field.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace fs = std::filesystem;
using namespace engine;

int main(int argc, char** argv) {
    std::string content = argc > 1 ? argv[1] : "content";
    if (!fs::is_directory(content)) {
        std::fprintf(stderr, "content_check: no folder %s\n", content.c_str());
        return 2;
    }
    std::vector<std::string> problems;
    SetLogSink([&](LogLevel level, const std::string& m) {
        if (level != LogLevel::Info) problems.push_back("log: " + m);
    });
    app::SetUpHeadlessPlatform(content);
#ifdef TM_GENERATED_DIR
    Content::generatedDir = TM_GENERATED_DIR;  // sounds are made by the build
#endif
    int files = 0;
    for (const std::string& name : Templates::Names()) {
        ++files;
        try {
            Templates::Get(name);
        } catch (const ContentError& e) {
            problems.insert(problems.end(), e.lines.begin(), e.lines.end());
        }
    }
    std::vector<fs::path> scenes;
    for (auto& e : fs::directory_iterator(fs::path(content) / "scenes"))
        if (e.path().extension() == ".json") scenes.push_back(e.path());
    std::sort(scenes.begin(), scenes.end());
    for (auto& s : scenes) {
        ++files;
        try {
            // Built, never woken: a check must not run game code.
            for (GameObject* r : BuildFile(s.string(), 99)) World::Get().DestroyImmediate(r);
        } catch (const ContentError& e) {
            problems.insert(problems.end(), e.lines.begin(), e.lines.end());
        }
    }
    for (const std::string& n : SceneManager::BuildList())
        if (Content::ScenePath(n).empty())
            problems.push_back(content + "/build.json: scene '" + n + "' has no file");
    SetLogSink({});
    for (auto& p : problems) std::fprintf(stderr, "%s\n", p.c_str());
    std::printf("content_check: %d files, %zu problems\n", files, problems.size());
    return problems.empty() ? 0 : 1;
}
