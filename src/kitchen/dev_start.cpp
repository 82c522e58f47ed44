#include "kitchen/dev_start.h"

#include <algorithm>
#include <optional>

#include "data/data_controller.h"
#include "data/level_info.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "data/task_manager.h"
#include "platform/core/content.h"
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
        const engine::Json j = engine::ReadContentJsonIn("project.json");
        if (!j.contains("persistent")) return true;
        const engine::Json& names = j["persistent"];
        if (!names.is_array())
            throw engine::ContentError(
                {engine::Content::dir + "/project.json: persistent: expected a list of template names"});
        for (size_t i = 0; i < names.size(); ++i) {
            if (!names[i].is_string())
                throw engine::ContentError({engine::Content::dir + "/project.json: persistent[" +
                                            std::to_string(i) + "]: expected a template name"});
            // Named as a start-up scene names the copy it places, so scripts find it by name.
            const std::string name = names[i].get<std::string>();
            if (GameObject* g = engine::Instantiate(engine::Templates::Get(name))) g->SetName(name);
        }
    } catch (const engine::ContentError& e) {
        error = e.what();
        return false;
    }
    return true;
}

int LevelTarget(const std::string& city, int level) {
    LevelTable table;
    try {
        table = LevelTable::Load(city);
    } catch (const engine::ContentError& e) {
        engine::LogError(e.what());
        return 0;
    }
    if (level < 1 || level > static_cast<int>(table.levelinfo.size())) {
        engine::LogError(engine::Content::dir + "/levels/" + city + ".json: levelinfo: no level " +
                         std::to_string(level));
        return 0;
    }
    return table.levelinfo[static_cast<size_t>(level - 1)].TargetCoins;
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
    // The store's Play ends its first visit; standing in for it, so does this start (the store scene after
    // the level is then not taken for the first visit and sent straight back).
    if (Settings::GetInt(Keys::SelectionTutorialDone) == 0) Settings::SetInt(Keys::SelectionTutorialDone, 1);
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
