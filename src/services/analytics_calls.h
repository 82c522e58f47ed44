#pragma once
// The analytics components: GameAnalyCall sends its fixed set of events when its scene starts;
// FacebookAnalyticsManager keeps the operations of a second service that sends nothing.
#include <string>

#include "data/game.h"
#include "data/my_constants.h"

class GameAnalyCall : public Behaviour {
    TM_OBJECT(GameAnalyCall, Behaviour)
    GameAnalyCall() { SetWantsUpdate(false); }

    void Start() override;

    static void Describe(TypeBuilder<GameAnalyCall>&) {}
};

class FacebookAnalyticsManager : public Singleton<FacebookAnalyticsManager> {
    TM_OBJECT(FacebookAnalyticsManager, Behaviour)
    FacebookAnalyticsManager() { SetWantsUpdate(false); }

    // None of these sends anything, and nothing in the game calls them.
    void FacebookEvent(const std::string& eventName);
    void FacebookEvent(const std::string& eventName, int currentLevel, int tier);
    void FacebookEvent(const std::string& eventName, const std::string& sceneName);

    void Awake() override;

    static void Describe(TypeBuilder<FacebookAnalyticsManager>&) {}
};
