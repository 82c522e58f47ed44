#pragma once
// The bakery's upgrade store (City3): its element of "StoreData.dat", the cupcake refill, its tabs and the
// statistics each purchase adds to. The bakery has no kitchen interior store.
#include "meta/store_manager.h"

class BakeryStoreManager : public StoreManager {
    TM_OBJECT(BakeryStoreManager, StoreManager)
    static inline Ref<BakeryStoreManager> _bakeryStoreManager;

    Ref<GameObject> ScrollObj;
    Ref<GameObject> InfoPopUp;
    bool recomended = false;
    bool posSet = false;

    // The item whose panel offers the cupcake refill.
    static constexpr int kRefillItem = 16;

    void OnClickRefill() override;
    void OnClickExtraWork(int id) override;
    void UpdateExtraWork(int currentItem) override;
    void ResetExtraWork() override;
    void OnClickTab(const std::string& tabname) override;

    void Start() override;

    static void Describe(TypeBuilder<BakeryStoreManager>& t);

  protected:
    void ShowInfoPopup() override;
};
