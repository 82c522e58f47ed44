#pragma once
// The upgrade store of a city's store scene: one button per ingredient or machine of the restaurant and a
// detail panel for the selected one. Buying raises the item's level (MyConstants::IngredientCount, where
// the kitchen's stations read it) for coins, gems and experience; the levels live in "StoreData.dat".
// Each restaurant derives its own store and fills the hooks.
#include <string>
#include <vector>

#include "data/game.h"
#include "data/save_file_owner.h"
#include "platform/anim/particles.h"
#include "platform/render/graphics.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

class _IngredientDetail;
class _GameManager;
class StoreScreenManager;
class _SelectionTutorial;

// One item of the store. Per-level arrays are indexed by the item's level L (0 before the first purchase):
// the entry at L describes the purchase of level L + 1.
struct StoreItem {
    TM_RECORD(StoreItem)
    enum class SequenceType { Time = 0, Coins = 1, DishTime = 2, Dish = 3, CoinDish = 4, Special = 5 };
    enum class ItemType { Food = 0, Appliances = 1, other = 2 };

    Ref<_IngredientDetail> prefabObj;  // its id is the item's id (index + 1)
    std::vector<Ref<GameObject>> ticks;
    std::vector<int> RewardedXp;
    std::vector<int> RequiredGems;  // -1: no gem cost shown
    std::vector<engine::Sprite> StoreImgs;
    std::vector<SequenceType> SequenceUpdateType;
    std::vector<int> upgradeCost;
    int TotalUpdates = 0;
    std::vector<std::string> upgrade1TaskId, upgrade3TaskId, upgrade2TaskId;
    bool seen = false;
    Ref<engine::Image> newImg;
    Ref<engine::Image> recommend;
    Ref<engine::Image> lockImg;
    int ScrollPos = 0;
    Ref<engine::Text> unlocksat;
    ItemType itemType = ItemType::Food;

    int Id() const;
    // The value of a per-level array at L, or 0 (logged once per item) past its end.
    int CostAt(int level) const;
    int GemsAt(int level) const;
    int XpAt(int level) const;
    SequenceType SequenceAt(int level) const;
    const engine::Sprite* ImageAt(int level) const;
    // What the scene data lacks for this item, one line each ("upgradeCost has 3 entries, needs 4").
    std::vector<std::string> Problems() const;

    static void Describe(TypeBuilder<StoreItem>& t);
};

class StoreManager : public Behaviour, public ISaveFileOwner {
    TM_OBJECT(StoreManager, Behaviour)
    StoreManager();

    // Detail panel.
    Ref<engine::Image> sp;
    Ref<engine::Text> CoinsBefore, CoinsUpdated, xpEarned, namee, timeBefore, timeUpdated, DishBefore,
        DishUpdated, UpgradeCost, Alldone, RequiredGemsText, currentCupcakeCount;
    Ref<GameObject> timeTag, interiortag, storetag, kitchnScroller, interiorScroller, scroller, coinsTag,
        DishTag, xptrail, outOfCoins, nocoin, nogem, nocoin_gem, specialTag, spEnableBtn, reqgem;
    std::vector<StoreItem> storeItems;
    Color itemTextDefaultColor{0.8980392f, 0.8980392f, 0.8980392f, 1};
    Color itemTextSelectedColor{1, 0.8784314f, 0.42745098f, 1};
    Ref<engine::Image> Recomend;
    Ref<engine::ParticleSystem> updatedone;
    Ref<engine::Button> UpgradeBtn;
    Ref<GameObject> refillButon, buttons, xpAnim, xpAnimParent;
    std::string Filename = "StoreData.dat";
    engine::Sprite pressed, normal;
    Ref<StoreScreenManager> _storescreenManager;

    // State.
    int updates = 0;      // level of the selected item
    int currentItem = 0;  // index of the selected item; -1 for none
    std::string xmlFilePath;
    std::string ElementName;
    bool inProgress = false;  // a record write is under way
    std::vector<int> readyQueue;
    Ref<_SelectionTutorial> tutorial;
    bool updateClick = false;  // a purchase is being processed
    Ref<GameObject> xpAnimClone;
    std::vector<int> scrollPos;
    std::vector<int> recomendedList;
    bool NOT_FROM_BUTTON = false;  // the next selection comes from code, not from a tap
    int levelno = 0;
    int totalbutton = 0;

    // ---- virtual operations, in slot order ----
    virtual void OnClickRefill() {}
    virtual void OnClickExtraWork(int) {}
    virtual void UpdateExtraWork(int) {}
    virtual void ResetExtraWork() {}
    virtual void OnClickSpecialMachine() {}
    virtual void OnClickTab(const std::string&) {}

    void LoadDetails();
    void Savetask();
    void UpdateCount(int id);
    void CheckInQueue();
    void OnCLick(int id);
    void UpdateClick();
    void ResetAll();
    void Show_Food();
    void Show_Appliances();
    void Show_other();
    void OnClick_interiorTab();
    void Show_All() {}
    void reset_item();
    void DestroyClone();

    // The item with this id (index + 1), or null.
    StoreItem* ItemById(int id);
    // How many items the file keeps: the buttons, no more than the items and the id range allow.
    int RecordCount() const;

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    // The save file replaced from outside (a restored state): read again.

    std::string OwnedSaveFile() const override { return Filename; }

    void ReloadSaveFile() override;

    static void Describe(TypeBuilder<StoreManager>& t);

  protected:
    // The restaurant's start of the store scene (each restaurant calls it from its Start): the list, the
    // locks and badges, the recommendation.
    struct StartOptions {
        bool layOutButtons = true;        // activate the buttons, hide their labels, show the pictures
        GameObject* scrollObj = nullptr;  // scrolled to the first unseen item
        bool* posSet = nullptr;           // set once it has been
    };
    void StartStore(int restaurantLevelCount, const StartOptions& options);
    // The restaurant's info popup for a tapped item; none in the base.
    virtual void ShowInfoPopup() {}
    // Moves `buttons` to local y, keeping x, with z = 1.
    void MoveButtons(float y);
    // Shows the picture of item I's button for level L (label hidden, aspect kept).
    void ShowButtonPicture(int i, int level);

    GameObject* ButtonOf(int i) const;
    engine::Text* LabelOf(int i) const;

  private:
    // Reads the element back into memory; false when there is none.
    bool ReadBack();
    // Rewrites the element from memory (FRESH: level 0 and clean for every item).
    void WriteElement(bool fresh);
    void WriteRecord(int id);
    void ShowTab(StoreItem::ItemType type);
    void ShowKitchenTab(const std::string& tab, StoreItem::ItemType type);
    void FillPanel(int index);
};

// The new-item badge of a store button, and the sparkle of an upgraded item in a level.
class NewImages : public Behaviour {
    TM_OBJECT(NewImages, Behaviour)
    Ref<StoreManager> _storemanager;
    int id = 0;
    bool IsGp = false;  // on a kitchen ingredient in a level, not on a store button
    Ref<_IngredientDetail> _refRenceIng;
    Ref<_GameManager> _gameMAnager;
    Ref<engine::ParticleSystem> _updateSeen;

    void seen();
    void OnBecameVisible() override;
    void Update() override;

    static void Describe(TypeBuilder<NewImages>& t);

  private:
    bool shown_ = false;
};
