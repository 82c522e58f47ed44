#pragma once
// The one scene loader: covers the screen with its panel and a random tip, counts the first loads of the
// install, asks for the level interstitial and the cross-promotion panel on the way, waits and loads the
// next scene. It lives on the main menu's loader object, which becomes persistent when it first wakes.
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/anim/animator.h"
#include "platform/ui/graphic.h"
#include "services/own_ads_manager.h"

class loading : public Behaviour {
    TM_OBJECT(loading, Behaviour)
    loading() { SetWantsUpdate(false); }

    std::string SceneName;  // set by the caller before LoadScene
    Ref<GameObject> toClose;
    Ref<engine::Animator> anim;
    Ref<engine::Image> BAR;
    std::vector<Ref<engine::Text>> tips;  // one is shown per load

    static inline Ref<loading> _loading;
    static inline bool CanShowLoading = false;
    // The cross-promotion panel's alternation flag, which the panel keeps.
    static inline bool& showCp = OwnAdsManager::showCp;
    Ref<OwnAdsManager> CrossPermotionShow;  // the loading screen's cross-promotion panel

    static constexpr float kCoverWait = 1;  // panel up, before the counter and the requests
    static constexpr float kTipWait = 3;    // the tip on screen, before the load starts
    static constexpr int kFreeLoads = 3;    // loads of a fresh install that never ask for an interstitial

    // Exactly one loader: a second one leaves at once and the first stays published.
    void Awake() override;

    // Loads SceneName through the loading routine. Refused with a log line while a load runs, and for a
    // scene that is not in the build list (the panel is hidden then).
    void LoadScene();
    bool isLoading() const { return busy_; }
    // Shows the persistent loader's object, sets its SceneName and starts it; false, with a log line
    // naming FROM, before the main menu has made a loader.
    static bool Hand(const std::string& scene, const std::string& from);
    void ShowPanel(bool on);
    GameObject* panel() const;

    // True for the four level scenes, and for the four city store scenes.
    static bool IsLevelScene(const std::string& name);
    static bool IsStoreScene(const std::string& name);
    // Whether the first run's road goes on from SCENE without the player: the first language choice on
    // the hub, a store's first visit.
    static bool LeadsOnByItself(const std::string& scene);

    static void Describe(TypeBuilder<loading>& t);

  private:
    Routine LoadYourScene(std::string scene);
    bool busy_ = false;
};
