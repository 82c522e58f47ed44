#pragma once
// A city's store scene between levels ("City1Store" to "City4Store"): the header with the player's money
// and experience, the routing between the level popup, the upgrade store and the kitchen interior, the
// first-visit road and tutorials, the level-up popup; and the city's level popup, which opens the levels
// the city's statistics allow and hands the chosen one to the scene loader.
#include <string>
#include <vector>

#include "data/game.h"
#include "data/level_info.h"
#include "platform/render/graphics.h"
#include "platform/ui/graphic.h"

class StoreManager;
class _SelectionTutorial;
class SelectionHandlerForNew;
class InteriorStoreManager;
class DataController;

class StoreScreenManager : public Behaviour {
    TM_OBJECT(StoreScreenManager, Behaviour)
    StoreScreenManager() { SetWantsUpdate(false); }
    static inline Ref<StoreScreenManager> _storeScreenManager;

    Ref<engine::Text> xpText, coinText, gemsText, currentLevel, targetxp;
    Ref<GameObject> levelUpPopup;
    Ref<engine::Text> experience_No, LevelupCoins, LevelupGem;
    Ref<engine::Text> AchivementnotClaimed;
    Ref<engine::Image> xpbar;
    Ref<GameObject> storePopup;
    Ref<GameObject> tutorial;  // the first-visit overlay
    Ref<GameObject> interiorbutton, storebtn;
    Ref<GameObject> BurgerInteriorBg;
    Ref<GameObject> store;
    Ref<GameObject> scroller;
    Ref<_SelectionTutorial> storeTutorial, storeInteriorTutorial;
    std::vector<Ref<StoreManager>> stores;
    std::vector<Ref<InteriorStoreManager>> interior;

    void loadData();
    void levelUP();
    Routine textcounter(int start, int count, Ref<engine::Text> text);
    void LoadSceneFirstTime();
    void Onclick();
    void OnCLickStoreIcon();
    void OnCLickInteriorIcon();
    // The crosses of the two popups: the popup closes over the level popup and both icons show again.
    void OnClickCloseStore();
    void OnClickCloseInterior();
    Routine InteriorTutorial();
    void OnclickCheat();
    void OnclickCheatGems();
    void OnclickCheatxp();
    void REsetCLick();

    // The popups of the current city, found by name.
    static GameObject* Popup(const char* suffix);

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    static void Describe(TypeBuilder<StoreScreenManager>& t);
};

class _LevelManager : public Behaviour {
    TM_OBJECT(_LevelManager, Behaviour)
    _LevelManager() { SetWantsUpdate(false); }
    int Level = 0;
    // The city's level table (content/levels/CITY.json of the city WorldId names), read on waking when
    // the scene data gives none, so the level list and the levels share one table.
    std::vector<LevelInfo> levelinfo;
    Ref<GameObject> TargetPopup;
    Ref<GameObject> levelbuttons;
    Ref<GameObject> Canvas;
    Ref<GameObject> FinalPopup;
    Ref<engine::Text> goal;
    Ref<engine::Text> level;
    int WorldId = 0;
    engine::Sprite goldenstar;
    engine::Sprite CurrentLevelSprite;
    Ref<engine::Image> Glow;
    Ref<InteriorStoreManager> BSG;
    Ref<StoreManager> BKS;
    Ref<StoreManager> Sports;
    Ref<SelectionHandlerForNew> selectionHandlerForNew;  // optional: its swipe is locked under the target

    void SetLevel(int unused);
    void SetLevelAfterGamePlay(int n);
    void show_target();
    void OnClickNext(const std::string& unused);
    void loadscene(const std::string& name);

    // The city's statistics by WorldId (0 for "City1"), from the scene's published statistics; null when
    // the scene has none.
    static DataController* CityStatistics(int worldId);

    void Awake() override;
    void Start() override;

    static void Describe(TypeBuilder<_LevelManager>& t);

  private:
    void BuildButtons(int levelCount, const std::vector<int>& stars);
};
