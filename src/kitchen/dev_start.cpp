#include "kitchen/dev_start.h"

#include <algorithm>
#include <optional>

#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "data/task_manager.h"
#include "platform/store/content_text.h"
#include "shell/sound_controller.h"

namespace {
struct City {
    const char* world;
    const char* scene;
};
constexpr City kCities[] = {{"City1", "BurgerGamePlay"},
                            {"City2", "SportsGamePlay"},
                            {"City3", "BakeryGamePlay"},
                            {"City4", "GourmetGamePlay"}};
}  // namespace

bool CreatePersistentObjects(std::string& error) {
    try {
        if (auto text = engine::ReadContentText("project.json", engine::Content::dir)) {
            engine::Json j = engine::Json::parse(*text, nullptr, true, true);
            if (j.contains("persistent"))
                for (auto& name : j["persistent"])
                    engine::Instantiate(engine::Templates::Get(name.get<std::string>()));
        }
    } catch (const std::exception& e) {
        error = engine::Content::dir + "/project.json: " + e.what();
        return false;
    }
    return true;
}

int LevelTarget(const std::string& city, int level) {
    std::string file = "levels/" + city + ".json";
    std::optional<std::string> text = engine::ReadContentText(file, engine::Content::dir);
    if (!text) return 0;
    engine::Json j = engine::Json::parse(*text, nullptr, false, true);
    if (j.is_discarded() || !j.contains("levelinfo") || !j["levelinfo"].is_array()) {
        engine::LogError(file + ": levelinfo: expected a list of levels");
        return 0;
    }
    const engine::Json& list = j["levelinfo"];
    if (level < 1 || level > static_cast<int>(list.size())) {
        engine::LogError(file + ": levelinfo: no level " + std::to_string(level));
        return 0;
    }
    const engine::Json& rec = list[static_cast<size_t>(level - 1)];
    if (!rec.contains("TargetCoins") || !rec["TargetCoins"].is_number_integer()) {
        engine::LogError(file + ": levelinfo[" + std::to_string(level - 1) +
                         "].TargetCoins: expected an integer");
        return 0;
    }
    return rec["TargetCoins"].get<int>();
}

int OpenLevelCount(const std::string& city) {
    // A short-lived statistics object reads the save as the store scene's own would.
    GameObject* probe = GameObject::Create("StatisticsProbe");
    DataController* stats = nullptr;
    if (city == "City1")
        stats = probe->AddComponent<FastFoodDataController>();
    else if (city == "City2")
        stats = probe->AddComponent<SportsGameplayDataManager>();
    else if (city == "City3")
        stats = probe->AddComponent<BakeryDataManager>();
    else
        stats = probe->AddComponent<GourmetDataManager>();
    stats->LoadDetails();
    int n = stats->levelCount;
    engine::DestroyImmediate(probe);
    return n;
}

std::string LevelSceneOf(const std::string& city) {
    for (const City& c : kCities)
        if (city == c.world) return c.scene;
    return "";
}

std::string CityOfLevelScene(const std::string& scene) {
    for (const City& c : kCities)
        if (scene == c.scene) return c.world;
    return "";
}

bool StartLevelForDevelopment(const std::string& city, int level) {
    std::string scene = LevelSceneOf(city);
    if (scene.empty()) {
        engine::LogError("--level: unknown city '" + city + "' (City1 to City4)");
        return false;
    }
    if (level < 1 || level > DataController::kLevels) {
        engine::LogError("--level: level " + std::to_string(level) + " is not between 1 and " +
                         std::to_string(DataController::kLevels));
        return false;
    }
    if (SceneManager::BuildIndexOf(scene) < 0 && engine::Content::ScenePath(scene).empty()) {
        engine::LogError("--level: the scene " + scene + " is not in the content");
        return false;
    }
    // A level the city's table lacks is never played: it would open as a finished level of nothing.
    const int target = LevelTarget(city, level);
    if (target <= 0) {
        engine::LogError("--level: " + city + " has no level " + std::to_string(level) +
                         " with a target in levels/" + city + ".json");
        return false;
    }
    MyConstants::CurrentWorld = city;
    MyConstants::CurrentLevel = level;
    MyConstants::TargetCoins = target;
    // The store only offers open levels; a later level asked for directly opens the kitchen as if the
    // levels before it were won (in memory only), so its stations match its orders.
    MyConstants::currentWorldLEevelCount = std::max(OpenLevelCount(city), level);
    MyConstants::message = "Play";
    // What the main menu does before any level of the road: first-run values, then the stored volumes.
    Keys::WriteFirstRunDefaults();
    if (SoundController* sound = SoundController::_SoundController.get()) {
        sound->setSoundsVolume(Settings::GetFloat(Keys::Sound));
        sound->setMusicvolume(Settings::GetFloat(Keys::Music));
    }
    // The city's task list, as the store scene leaves it listed for the level.
    if (_TaskManager* tasks = _TaskManager::_taskManager.get()) tasks->LoadDetails();
    SceneManager::LoadScene(scene);
    return true;
}
