/*
 * Prepares the gourmet store's items for the shared StoreManager logic and passes purchases on to
 * the restaurant's statistics. Start loads the statistics first, because their levelCount is
 * handed to StartStore; without them the store starts at level 1 and purchases record nothing.
 */
#include "meta/gourmet_store_manager.h"

#include "data/data_controller.h"
#include "data/settings_keys.h"
#include "kitchen/ingredient_detail.h"
#include "meta/burger_store_manager.h"
#include "meta/meta_links.h"

TM_REGISTER(GourmetStoreManager)

void GourmetStoreManager::Describe(TypeBuilder<GourmetStoreManager>& t) {
    t.field("enableBtn", &GourmetStoreManager::enableBtn)
        .field("enableimg", &GourmetStoreManager::enableimg)
        .field("on", &GourmetStoreManager::on)
        .field("Off", &GourmetStoreManager::Off)
        .field("offPos", &GourmetStoreManager::offPos)
        .field("onPos", &GourmetStoreManager::onPos)
        .field("ScrollObj", &GourmetStoreManager::ScrollObj)
        .field("recomended", &GourmetStoreManager::recomended)
        .field("posSet", &GourmetStoreManager::posSet)
        .field("labels", &GourmetStoreManager::labels)
        .setsText();
}

namespace {
// May return null, so callers check the result before use.
GourmetDataManager* Stats() {
    return GourmetDataManager::gourmetDataManager.get();
}
}  // namespace

void GourmetStoreManager::Start() {
    _gourmetStoreManager = this;
    ElementName = "GourmetStore";
    GourmetDataManager* stats = Stats();
    if (stats) stats->LoadDetails();
    for (int i = 0; i < static_cast<int>(storeItems.size()); ++i) {
        StoreItem& item = storeItems[static_cast<size_t>(i)];
        if (item.recommend) item.recommend->SetEnabled(false);
        // A label from the scene's list wins; only items past its end use LabelOf. An empty slot
        // within the list stays unnamed.
        engine::Text* label =
            i < static_cast<int>(labels.size()) ? labels[static_cast<size_t>(i)].get() : LabelOf(i);
        if (label && item.prefabObj) label->text = meta::Localized(item.prefabObj->Name, label);
    }
    // posSet goes in by address, so the base class works on this object's own flag.
    StartStore(stats ? stats->levelCount : 1, {false, ScrollObj.get(), &posSet});
    if (GameObject* first = ButtonOf(0)) LogInfo("a" + std::to_string(first->transform()->childCount()));
    if (Settings::GetInt(Keys::StoreTutorial) == 1) {
        NOT_FROM_BUTTON = true;
        Show_Appliances();
    }
}

// An index outside storeItems is ignored.
void GourmetStoreManager::UpdateExtraWork(int index) {
    GourmetDataManager* stats = Stats();
    if (stats && index >= 0 && index < static_cast<int>(storeItems.size()))
        RecordUpgrade(*stats, storeItems[static_cast<size_t>(index)]);
}

// Selects the tab's item and then moves the buttons to that tab's offset. An unknown name changes
// nothing but NOT_FROM_BUTTON.
void GourmetStoreManager::OnClickTab(const std::string& tabname) {
    NOT_FROM_BUTTON = true;
    if (tabname == "food") {
        OnCLick(0);
        MoveButtons(-269);
    } else if (tabname == "appliances") {
        OnCLick(1);
        MoveButtons(-319);
    }
}
