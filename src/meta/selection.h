#pragma once
// The city selection hub "Selection": the top bar and its navigation (_SelectionManager), the city popup
// with statistics, chest, lock, price and purchase (SelectionDataManager), and the step overlay of the
// first visit (_SelectionTutorial).
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/anim/particles.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "services/ads_manager.h"
#include "shell/road_flags.h"
#include "shell/ui_controller.h"

class setting;
class Timer;
class SelectionDataManager;

class _SelectionTutorial : public Behaviour {
    TM_OBJECT(_SelectionTutorial, Behaviour)
    _SelectionTutorial() { SetWantsUpdate(false); }
    std::vector<Ref<GameObject>> Tutorials;  // the steps, in order
    int tutorial_count = 0;

    void Start() override;
    void UpdateCount();

    static void Describe(TypeBuilder<_SelectionTutorial>& t);
};

class _SelectionManager : public Behaviour, public IRewardedVideoListener {
    TM_OBJECT(_SelectionManager, Behaviour)
    _SelectionManager() { SetWantsUpdate(false); }

    Ref<engine::Text> TotalCoins;
    Ref<engine::Text> Totalxp;
    Ref<engine::Text> TotalGems;
    Ref<engine::Text> CurrentLevel;
    Ref<engine::Text> targetXp;
    Ref<engine::Text> AchivementnotClaimed;
    Ref<engine::Image> xpbar;
    Ref<GameObject> TopBarCoinImage;
    Ref<GameObject> Casino;
    Ref<GameObject> tutorial;
    Ref<GameObject> settingpopup;
    Ref<::setting> setting;
    Ref<::setting> setting2;
    Ref<GameObject> casinobtn;

    static inline Ref<_SelectionManager> selectionManager;
    // Cleared by the level end's Next, set again by the level popup.
    static inline bool& FromSelection = RoadFlags::FromSelection;

    void Start() override;

    void loadData();
    void OnClickSetMsg(const std::string& msg);
    void OnClick(const std::string& name);
    void OnClickCasino();
    void OnClickSetting();
    void OnClickRewardedGems();
    void RewardedVideoComplete() override;
    void RewardedGems();
    void DailyRewardUpDate(int coin);
    void SpinRewardUpdate(int value, bool Gems);
    // Until a city's store scene is in the game, the "coming soon" popup offers the city's newest open
    // level directly, as the store's level list would.
    void OnClickPlayNewestLevel();

    static void Describe(TypeBuilder<_SelectionManager>& t);
};

class SelectionDataManager : public Behaviour, public FirstRunCity {
    TM_OBJECT(SelectionDataManager, Behaviour)

    Ref<GameObject> Popup;
    Ref<GameObject> lockPopup;
    Ref<GameObject> buybtn;
    Ref<GameObject> unclockat;
    Ref<GameObject> GEMSREQ;
    Ref<GameObject> COINSREQ;
    Ref<GameObject> claimbtn;
    Ref<GameObject> tutorial;
    Ref<GameObject> celebrityRecomendation;
    Ref<GameObject> CommingSoonPopup;
    Ref<GameObject> box1;
    Ref<GameObject> box2;
    Ref<GameObject> box3;
    Ref<engine::Text> TotalCustomerServed;
    Ref<engine::Text> PrevDayEarning;
    Ref<engine::Text> headerText;
    Ref<engine::Text> Total3stars;
    Ref<engine::Text> timerText;
    Ref<engine::Text> Total2stars;
    Ref<engine::Text> claimtext;
    Ref<engine::Text> DirtyItems;
    Ref<engine::Text> Total1star;
    Ref<engine::Text> remaining;
    Ref<engine::Text> taskPercentage;
    Ref<engine::Text> totalSausageServed;
    Ref<engine::Text> TotalBurgerServed;
    Ref<engine::Text> upgradeCost;
    Ref<engine::Text> RequiredGEms;
    Ref<engine::Text> storeUpdates;
    Ref<engine::Text> interiorUpdates;
    Ref<engine::Image> bar1;
    Ref<engine::Image> bar2;
    Ref<engine::Image> bar3;
    Ref<engine::Image> bar4;
    Ref<engine::Image> taskbar;
    Ref<engine::Image> storebar;
    Ref<engine::Image> timeryellowbar;
    Ref<engine::Image> midBox1Bar1;
    Ref<engine::Image> midboxbar2;
    Ref<engine::Image> midboxbar3;
    Ref<engine::Image> midboxbar4;
    Ref<engine::Image> midboxbar5;
    Ref<engine::Image> midboxbar6;
    Ref<engine::Image> interiorbar;
    Ref<_SelectionManager> SelectionManager;
    Ref<engine::ParticleSystem> claimParticle;
    std::vector<Ref<GameObject>> discriptions;
    std::vector<Ref<Timer>> timer;
    int siblingIndex = 0;
    bool startTimer = false;
    int currentId = 0;
    bool tutorialon = false;

    static constexpr int kTasks = 25;
    static constexpr int kStoreItems = 46;
    static constexpr int kInteriorItems = 24;
    static constexpr float kDeparture = 0.01f;  // a bought city's popup leads on to its store this soon

    void Start() override;
    void Update() override;

    void OnClick(int id);
    void SetWorld(const std::string& name);
    void SetHeader(const std::string& name);
    void ForFiresTimeOnly() override;
    void LevelKholoDirectNew();
    void OnClickClaim();
    void UnlockClicked();
    void OnClickCross();
    void OnclickCross();

    // "28" for 28.0, "4.5" for 4.5: a percentage the way the popup writes it.
    static std::string NumberText(float v);

    static void Describe(TypeBuilder<SelectionDataManager>& t);

  private:
    void FillPopup(int id);
    void ShowComingSoon();
    Ref<engine::Button> claim_btn;
};
