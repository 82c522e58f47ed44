#pragma once
// The burger restaurant's upgrade store (City1): its element of "StoreData.dat", the burn-proof switch of
// its special machine, the cupcake refill, its tabs and the statistics each purchase adds to.
#include "meta/store_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scale_tween.h"

class DataController;

class BurgerStoreManager : public StoreManager {
    TM_OBJECT(BurgerStoreManager, StoreManager)
    static inline Ref<BurgerStoreManager> _burgerStoreManager;

    Ref<engine::Image> enableBtn;  // the knob of the burn-proof switch
    Ref<engine::Image> enableimg;
    engine::Sprite on, Off;
    int offPos = 0, onPos = 0;  // the knob's local x
    Ref<GameObject> ScrollObj;
    bool recomended = false;
    bool posSet = false;
    Ref<engine::ScaleTweenUI> FoodButton, MachineButton, InteriorButton;
    Ref<GameObject> InfoPopUp;
    Ref<engine::AudioSource> PanalUpSound;
    Ref<engine::RectTransform> storeScrollerRect;
    // The item whose panel offers the cupcake refill; -1 while the kitchen has no cupcakes.
    int refillItem = -1;

    void OnClickRefill() override;
    void OnClickExtraWork(int id) override;
    void UpdateExtraWork(int currentItem) override;
    void ResetExtraWork() override;
    void OnClickSpecialMachine() override;
    void OnClickTab(const std::string& tabname) override;

    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<BurgerStoreManager>& t);

  protected:
    void ShowInfoPopup() override;

  private:
    void PlaceKnob(int x);
};

// What every restaurant store adds to its statistics after a purchase: one more upgrade, the upgrade
// tasks of the new level (each completed one a finished task) and the coin or time gain of the level.
void RecordUpgrade(DataController& stats, const StoreItem& item);
// The extra-work panel of a store with cupcakes: the refill button and the restaurant's cupcake count show
// for the refill item only.
void ShowRefillPanel(StoreManager& store, const DataController* stats, bool refill);
// The cupcake refill: one gem (saved, the header refreshed) for 8 more cupcakes (saved, shown); false, and
// nothing changed, without a gem.
bool RefillCupcakes(StoreManager& store, DataController* stats);
