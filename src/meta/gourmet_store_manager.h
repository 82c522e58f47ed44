#pragma once
// The gourmet restaurant's upgrade store (City4): its element of "StoreData.dat", its tabs (food is item 0,
// appliances item 1) and the statistics each purchase adds to. It sells no cupcake refill; its buttons are
// laid out in the scene, the store only names them.
#include "meta/store_manager.h"

class GourmetStoreManager : public StoreManager {
    TM_OBJECT(GourmetStoreManager, StoreManager)
    static inline Ref<GourmetStoreManager> _gourmetStoreManager;

    Ref<engine::Image> enableBtn;
    Ref<engine::Image> enableimg;
    engine::Sprite on, Off;
    int offPos = 0, onPos = 0;
    Ref<GameObject> ScrollObj;
    bool recomended = false;
    bool posSet = false;
    // The item buttons' name labels, which the store fills in the player's language (the button's first
    // child's text when the scene names none).
    std::vector<Ref<engine::Text>> labels;

    void UpdateExtraWork(int currentItem) override;
    void OnClickTab(const std::string& tabname) override;

    void Start() override;

    static void Describe(TypeBuilder<GourmetStoreManager>& t);
};
