/*
 * Runs the bakery's upgrade store on top of StoreManager. The refill panel, the refill itself and
 * the purchase statistics go through free functions shared with the burger store, each given this
 * restaurant's statistics. Start loads those statistics before it passes their level count to
 * StartStore.
 */
#include "meta/bakery_store_manager.h"

#include "data/data_controller.h"
#include "meta/burger_store_manager.h"
#include "meta/meta_links.h"
#include "meta/store_screen_manager.h"
#include "platform/anim/animator.h"
#include "platform/services/analytics.h"

TM_REGISTER(BakeryStoreManager)

void BakeryStoreManager::Describe(TypeBuilder<BakeryStoreManager>& t) {
    t.field("ScrollObj", &BakeryStoreManager::ScrollObj)
        .field("InfoPopUp", &BakeryStoreManager::InfoPopUp)
        .field("recomended", &BakeryStoreManager::recomended)
        .field("posSet", &BakeryStoreManager::posSet);
}

namespace {
// Looked up anew on each call and null while no controller is registered, so callers check the
// result or pass it to a function that does.
BakeryDataManager* Stats() {
    return BakeryDataManager::_BakeryDataController.get();
}
}  // namespace

void BakeryStoreManager::Start() {
    _bakeryStoreManager = this;
    ElementName = "BakeryStore";
    BakeryDataManager* stats = Stats();
    if (stats) stats->LoadDetails();
    // Without statistics the store starts as if only level 1 were reached.
    StartStore(stats ? stats->levelCount : 1, {true, ScrollObj.get(), &posSet});
    if (NOT_FROM_BUTTON) OnCLick(0);
}

void BakeryStoreManager::ShowInfoPopup() {
    if (!InfoPopUp) return;
    if (UIcontroller* ui = meta::Ui()) ui->OnCLick(InfoPopUp.get());
    if (auto* a = InfoPopUp->GetComponent<engine::Animator>()) a->SetTrigger("Open");
}

void BakeryStoreManager::OnClickExtraWork(int id) {
    ShowRefillPanel(*this, Stats(), id == kRefillItem);
}

void BakeryStoreManager::OnClickRefill() {
    if (!RefillCupcakes(*this, Stats())) return;
    engine::Analytics::CustomEvent("REFILL-CUPCAKES");
    engine::Analytics::Event("Bakery Store: Refill Cupcakes");
}

void BakeryStoreManager::UpdateExtraWork(int index) {
    BakeryDataManager* stats = Stats();
    // The lower bound is tested before the cast to size_t, which would turn -1 into a huge index.
    if (stats && index >= 0 && index < static_cast<int>(storeItems.size()))
        RecordUpgrade(*stats, storeItems[static_cast<size_t>(index)]);
}

void BakeryStoreManager::ResetExtraWork() {
    ElementName = "BakeryStore";
    if (BakeryDataManager* stats = Stats()) {
        stats->totalUpdates = 2;
        // The save must come before the load; the other way round, the load would bring back the
        // old total.
        stats->SaveDetails();
        stats->LoadDetails();
    }
}

// A name that matches neither tab changes nothing but the flag.
void BakeryStoreManager::OnClickTab(const std::string& tabname) {
    NOT_FROM_BUTTON = true;
    if (tabname == "food") {
        OnCLick(1);
        MoveButtons(-319);
    } else if (tabname == "appliances") {
        OnCLick(0);
    }
}
