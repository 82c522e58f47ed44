#pragma once
// The kitchen interior store: timed upgrades of the objects of a restaurant's kitchen. Buying a level takes
// coins and gems and gives experience at once, then starts the item's upgrade timer; when it runs out (even
// after the app was closed) the level rises and the item's effects join the restaurant's running bonuses,
// which MyConstants carries into the next level. Levels and bonuses live in the interior store file.
#include <string>
#include <vector>

#include "data/game.h"
#include "data/save_file_owner.h"
#include "data/timer.h"
#include "platform/anim/particles.h"
#include "platform/render/graphics.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

class InteriorStoreManager;
class KitchenInteriorItemDetail;
class _SelectionTutorial;

// The persisted upgrade timer of one interior item: KEY holds the start of the running upgrade, KEY + "2"
// is 1 while it runs.
class InteriorTimer : public Timer {
    TM_OBJECT(InteriorTimer, Timer)
    int CurrentItem = 0;             // index of its item in the manager's Items
    std::vector<float> upgradetime;  // milliseconds to build level L + 1, by L
    Ref<InteriorStoreManager> _interiorManager;

    void ChestClick() override;
    void Start() override;
    void Update() override;
    // An upgrade is being built.
    bool Running() const { return amountClaimed; }
    // The share of the wait that has passed, 0 to 1 (1 for a wait of 0).
    float Progress() const;

    static void Describe(TypeBuilder<InteriorTimer>& t);
};

struct InteriorItem {
    TM_RECORD(InteriorItem)
    Ref<KitchenInteriorItemDetail> prefabObj;
    std::vector<int> RewardedXp;
    std::vector<int> RequiredGems;
    std::vector<engine::Sprite> StoreImgs;
    bool increaseTime = false;
    bool increaseTip = false;
    bool increaseClient = false;
    bool IncreaseTipTime = false;
    int tipAmount = 0;
    int TimeAmount = 0;
    float tipTime = 0;
    std::vector<Ref<GameObject>> tick;
    std::vector<int> upgradeCost;
    int TotalUpdates = 3;
    std::vector<std::string> upgrade1TaskId, upgrade3TaskId, upgrade2TaskId;
    Ref<InteriorTimer> timer;

    // Refreshes its kitchen object.
    void SetLayout();
    int Level() const;
    bool Running() const { return timer && timer->Running(); }
    int CostAt(int level) const;
    int GemsAt(int level) const;
    int XpAt(int level) const;
    const engine::Sprite* ImageAt(int level) const;
    std::vector<std::string> Problems() const;

    static void Describe(TypeBuilder<InteriorItem>& t);
};

class InteriorStoreManager : public Behaviour, public ISaveFileOwner {
    TM_OBJECT(InteriorStoreManager, Behaviour)
    std::string Filename;
    std::vector<InteriorItem> Items;
    // Popup.
    std::vector<Ref<engine::Image>> ticks;
    Ref<GameObject> popUp, timerButton;
    Ref<engine::Image> tipbar, waitingTimebar, extraClientBar, percentageBar, TipTimeBar, timeryellowbar;
    Ref<engine::Image> WTgreenbar, TAgreenbar, ECgreenbar;
    Ref<engine::Text> nameText, percentageText, timerText, speedupText;
    Ref<engine::Image> ItemPopImage;
    Ref<engine::Button> UpgradeBtn, SpeedUpBtn;
    Ref<engine::Text> upgradeCost, upgradeCostGem;
    Ref<engine::ParticleSystem> upgradeParticlesStore;
    Ref<GameObject> TaskTutorial;
    Ref<_SelectionTutorial> tutorial;

  private:
    int tip = 0;
    int waitingtime = 0;
    int extraClient = 0;
    int totalupgradeCount = 0;
    float tiptime = 0;
    float percentage = 0;

  public:
    Ref<GameObject> detail;
    // List panel.
    Ref<engine::Image> BoxImageStore;
    engine::Sprite normal, pressed;
    Ref<engine::Text> NameStore;
    Ref<GameObject> TipTimeTAgStore, buttons, TipAmTagStore, CustomerWTTagStore, ExtraClientTagStore;
    Ref<engine::Text> TipTimeTExtStore, TipAmountTextStore, ExtraClientTextStore, CustomerWtTextStore,
        CostCoinStore, CostGemStore, XpGAinStore;
    Ref<GameObject> TimerStore;
    Ref<engine::Text> TimerTextStore;
    Ref<GameObject> UpgradeButtonStore, interiorStore;
    bool NotFromButtons = false;
    Ref<GameObject> xpAnim, xpAnimParent, speedupBtnStore, xpAnimClone;
    int MaxTipTime = 0, MaxWaitingTime = 0, MaxExtraClient = 0, MaxTipAmount = 0, MaxUpgradeCount = 0;
    int currentItem = 0;
    bool Clicked = false;
    int levelno = 0;
    std::string xmlFilePath;
    std::string ElementName;

    // The running totals; each setter also moves its bar and, for four of them, MyConstants.
    int Tip() const { return tip; }
    void SetTip(int v);
    int WaitingTime() const { return waitingtime; }
    void SetWaitingTime(int v);
    int ExtraClient() const { return extraClient; }
    void SetExtraClient(int v);
    int TotalUpgradeCount() const { return totalupgradeCount; }
    void SetTotalUpgradeCount(int v);
    float TipTime() const { return tiptime; }
    void SetTipTime(float v);
    float Percentage() const { return percentage; }
    void SetPercentage(float v);

    // ---- virtual operations, in slot order ----
    virtual void ResetExtraWork() {}
    virtual void OnSeenDisrtyITem() {}
    virtual void UpdateClick();
    virtual void UpdateClick(int id);
    virtual void UpdateDone(int currentt);
    virtual void Savetask();

    void LoadDetails();
    void OnClickStoreInterior(int id);
    void SetButtons();
    void PopOpen();
    void PopUpClose();
    void SpeedUpClicked();
    void ResetAll();

    InteriorItem* Selected();
    // The speed-up price of a running upgrade: remaining seconds / 1800 + 1.
    static float SpeedUpPrice(float remainingSeconds) { return remainingSeconds / 1800.f + 1.f; }
    // Steps of a tap on the selected item's kitchen object (its detail popup), after a purchase or a
    // completion.
    void RefreshObject(int index);
    // The list panel's blinking of the next level mark of item INDEX while its timer runs.
    void StartListBlink(int index);

    // The save file replaced from outside (a restored state): read again.

    std::string OwnedSaveFile() const override { return Filename; }

    void ReloadSaveFile() override;

    static void Describe(TypeBuilder<InteriorStoreManager>& t);

  protected:
    // The restaurant's load at the start of its scene: path, element, file, publish.
    void LoadRestaurant(const std::string& element);
    // The selected item's countdown in the popup or the list panel (every frame).
    void ShowRunningTimer();
    // The base completion (the restaurant's UpdateDone calls it first).
    void CompleteLevel(int currentt);

  private:
    void Purchase(InteriorItem& item, int level);
    bool Affordable(const InteriorItem& item, int level, bool showPopup) const;
    Coroutine popupBlink_;
    std::vector<bool> listBlinking_;
};

// A component nothing reads (kept for the scene data of the interior items).
class InteriorItemDetails : public Behaviour {
    TM_OBJECT(InteriorItemDetails, Behaviour)
    InteriorItemDetails() { SetWantsUpdate(false); }
    engine::Sprite Upgradeimgs;
    int tip = 0, WaitingTime = 0, extraClient = 0;

    static void Describe(TypeBuilder<InteriorItemDetails>& t);
};
