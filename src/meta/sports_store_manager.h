#pragma once
// The sports restaurant's upgrade store (City2): its element of "StoreData.dat", the cupcake refill, its
// four tabs and the statistics each purchase adds to.
#include "meta/store_manager.h"
#include "platform/ui/rect_transform.h"

class SportsStoreManager : public StoreManager {
    TM_OBJECT(SportsStoreManager, StoreManager)
    static inline Ref<SportsStoreManager> _sportsStoreManager;

    bool recomended = false;
    bool posSet = false;
    Ref<GameObject> ScrollObj;
    Ref<GameObject> InfoPopUp;
    Ref<engine::RectTransform> storeScrollerRect;
    // The item whose panel offers the cupcake refill (the cupcake tray).
    static constexpr int kRefillItem = 25;

    void OnClickRefill() override;
    void OnClickExtraWork(int id) override;
    void UpdateExtraWork(int currentItem) override;
    void ResetExtraWork() override;
    void OnClickTab(const std::string& tabname) override;
    // The level popup's way on from the store: the city's own store scene through the loader.
    void NextButtonClick();

    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<SportsStoreManager>& t);

  protected:
    void ShowInfoPopup() override;
};
