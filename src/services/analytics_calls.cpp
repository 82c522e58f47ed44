/*
 * Sends a fixed batch of analytics events when a GameAnalyCall starts, labelled with the active
 * scene's build index. FacebookAnalyticsManager only keeps its object alive across scene loads;
 * its operations pass nothing on.
 */
#include "services/analytics_calls.h"

#include <map>

#include "platform/services/analytics.h"

using engine::Analytics;

TM_REGISTER(GameAnalyCall)
TM_REGISTER(FacebookAnalyticsManager)

void GameAnalyCall::Start() {
    // In the scene with build index 3 the progression events carry "Level3", while the two "Level"
    // events carry the bare "3". Reordering the scenes in the build therefore changes the labels.
    const std::string index = std::to_string(SceneManager::GetActiveScene().buildIndex);
    Analytics::Event("LevelProgression", "Started", "Level" + index);
    Analytics::Event("LevelProgression", "Completed", "Level" + index);
    Analytics::Event("LevelProgression", "Failed", "Level" + index);
    Analytics::Event("Level", index, ":PauseClicked");
    Analytics::Event("Level", index, ":NextLevelClicked");
    Analytics::Event("MainMenu", "PlayClicked", "FromMainmenu");
}

void FacebookAnalyticsManager::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

void FacebookAnalyticsManager::FacebookEvent(const std::string&) {}

void FacebookAnalyticsManager::FacebookEvent(const std::string&, int currentLevel, int tier) {
    const std::map<std::string, int> parameters{{"level", currentLevel}, {"tier", tier}};
    (void)parameters;
}

void FacebookAnalyticsManager::FacebookEvent(const std::string&, const std::string& sceneName) {
    const std::map<std::string, std::string> parameters{{"scene", sceneName}};
    (void)parameters;
}
