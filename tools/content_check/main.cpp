// Loads every scene and template under a content folder and reports every unknown type, field,
// reference, method or missing file, and every text a player would read that is neither localized,
// set by code nor free of words, or whose key a language file lacks (text_rules.h), naming the file,
// the object path and the field.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "content_check/text_rules.h"
#include "data/data_controller.h"
#include "data/level_info.h"
#include "data/localization.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Calls whose text argument is a scene the loader is handed, and loader fields that hold one.
const std::set<std::string> kSceneCalls = {"Loadingon"};

// Every scene named in a file's bindings and loader fields must be in the build list: the loader refuses
// any other at run time. Reports FILE: OBJECT PATH: FIELD.
void CheckSceneNames(const fs::path& file, std::vector<std::string>& problems) {
    std::optional<std::string> text = ReadFile(file.string());
    if (!text) return;
    Json doc = Json::parse(*text, nullptr, false, true);
    if (doc.is_discarded() || !doc.contains("objects")) return;
    auto known = [](const std::string& scene) { return SceneManager::BuildIndexOf(scene) >= 0; };
    std::function<void(const Json&, const std::string&, const std::string&)> values;
    values = [&](const Json& v, const std::string& object, const std::string& field) {
        if (v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) values(v[i], object, field + "[" + std::to_string(i) + "]");
        } else if (v.is_object()) {
            if (v.contains("method") && v["method"].is_string() &&
                kSceneCalls.count(v["method"].get<std::string>()) && v.contains("arg") &&
                v["arg"].is_string() && !known(v["arg"].get<std::string>()))
                problems.push_back(file.string() + ": " + object + ": " + field + ": scene '" +
                                   v["arg"].get<std::string>() + "' is not in the build list");
            for (auto it = v.begin(); it != v.end(); ++it) values(it.value(), object, field + "." + it.key());
        }
    };
    std::function<void(const Json&, const std::string&)> objects;
    objects = [&](const Json& o, const std::string& parent) {
        if (!o.is_object()) return;
        const std::string name =
            o.contains("name") && o["name"].is_string() ? o["name"].get<std::string>() : "?";
        const std::string path = parent.empty() ? name : parent + "/" + name;
        if (o.contains("components") && o["components"].is_array())
            for (const Json& c : o["components"]) {
                if (!c.is_object()) continue;
                const std::string type = c.value("type", "");
                if (type == "loading" && c.contains("SceneName") && c["SceneName"].is_string() &&
                    !c["SceneName"].get<std::string>().empty() && !known(c["SceneName"].get<std::string>()))
                    problems.push_back(file.string() + ": " + path + ": loading.SceneName: scene '" +
                                       c["SceneName"].get<std::string>() + "' is not in the build list");
                for (auto it = c.begin(); it != c.end(); ++it)
                    values(it.value(), path, type + "." + it.key());
            }
        if (o.contains("children") && o["children"].is_array())
            for (const Json& ch : o["children"]) objects(ch, path);
    };
    for (const Json& o : doc["objects"]) objects(o, "");
}

}  // namespace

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
    const std::vector<content_check::LanguageTable> languages =
        content_check::LoadLanguages(content, problems);
    // Each language's fonts, as the packaged localization manager gives them.
    LocalizationManager defaultFonts;
    const LocalizationManager* fonts = &defaultFonts;
    try {
        if (auto* m = Templates::Get("LocalizationManager")->GetComponent<LocalizationManager>()) fonts = m;
    } catch (const ContentError&) {
        // reported with the templates below
    }
    auto checkTexts = [&](const std::string& file, const std::vector<GameObject*>& roots) {
        content_check::CheckTexts(file, roots, languages, problems);
        content_check::CheckTextFit(file, roots, languages, *fonts, problems);
    };
    int files = 0;
    for (const std::string& name : Templates::Names()) {
        ++files;
        CheckSceneNames(fs::path(Content::PrefabPath(name)), problems);
        try {
            checkTexts(Content::PrefabPath(name), {Templates::Get(name)});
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
        CheckSceneNames(s, problems);
        try {
            // Built, never woken: a check must not run game code.
            const std::vector<GameObject*> roots = BuildFile(s.string(), 99);
            checkTexts(s.string(), roots);
            for (GameObject* r : roots) World::Get().DestroyImmediate(r);
        } catch (const ContentError& e) {
            problems.insert(problems.end(), e.lines.begin(), e.lines.end());
        }
    }
    if (fs::is_directory(fs::path(content) / "levels"))
        for (auto& e : fs::directory_iterator(fs::path(content) / "levels"))
            if (e.path().extension() == ".json") {
                ++files;
                // The level list and the levels read the whole table: one level per playable level.
                try {
                    const std::string city = e.path().stem().string();
                    const LevelTable t = LevelTable::Load(city);
                    if (t.levelinfo.size() != static_cast<size_t>(DataController::kLevels))
                        problems.push_back(e.path().string() +
                                           ": levelinfo: " + std::to_string(t.levelinfo.size()) +
                                           " levels, not " + std::to_string(DataController::kLevels));
                    for (size_t i = 0; i < t.levelinfo.size(); ++i)
                        if (t.levelinfo[i].TargetCoins <= 0)
                            problems.push_back(e.path().string() + ": levelinfo[" + std::to_string(i) +
                                               "].TargetCoins: must be above 0");
                } catch (const ContentError& err) {
                    problems.insert(problems.end(), err.lines.begin(), err.lines.end());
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
