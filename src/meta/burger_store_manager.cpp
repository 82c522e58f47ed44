/*
 * Runs the burger restaurant's upgrade store and defines the purchase and refill functions that
 * the bakery store uses too. Those functions work on whichever DataController they are given and
 * follow one pattern: change a value, save, then load it back. The burn-proof switch keeps its
 * state in Settings, and the knob only mirrors it, so Start can place the knob before any
 * statistics are read.
 */
#include "meta/burger_store_manager.h"

#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "kitchen/ingredient_detail.h"
#include "meta/kitchen_interior.h"
#include "meta/meta_links.h"
#include "meta/store_screen_manager.h"
#include "platform/anim/animator.h"
#include "platform/services/analytics.h"

TM_REGISTER(BurgerStoreManager)

void BurgerStoreManager::Describe(TypeBuilder<BurgerStoreManager>& t) {
    t.field("enableBtn", &BurgerStoreManager::enableBtn)
        .field("enableimg", &BurgerStoreManager::enableimg)
        .field("on", &BurgerStoreManager::on)
        .field("Off", &BurgerStoreManager::Off)
        .field("offPos", &BurgerStoreManager::offPos)
        .field("onPos", &BurgerStoreManager::onPos)
        .field("ScrollObj", &BurgerStoreManager::ScrollObj)
        .field("recomended", &BurgerStoreManager::recomended)
        .field("posSet", &BurgerStoreManager::posSet)
        .field("FoodButton", &BurgerStoreManager::FoodButton)
        .field("MachineButton", &BurgerStoreManager::MachineButton)
        .field("InteriorButton", &BurgerStoreManager::InteriorButton)
        .field("InfoPopUp", &BurgerStoreManager::InfoPopUp)
        .field("PanalUpSound", &BurgerStoreManager::PanalUpSound)
        .field("refillItem", &BurgerStoreManager::refillItem);
}

namespace {
FastFoodDataController* Stats() {
    return FastFoodDataController::_fastFoodDataController.get();
}
}  // namespace

// Expects the item's new level to be stored already: n is read back through LevelOf, and the gain
// is the difference between levels n - 1 and n.
void RecordUpgrade(DataController& stats, const StoreItem& item) {
    stats.totalUpdates += 1;
    stats.SaveDetails();
    // Loaded back before the gains are added below, so the load cannot overwrite them.
    stats.LoadDetails();
    const int n = _IngredientDetail::LevelOf(item.Id());
    const int done =
        meta::AdvanceUpgradeTasks(item.upgrade1TaskId, item.upgrade2TaskId, item.upgrade3TaskId, n);
    for (int i = 0; i < done; ++i) stats.TaskCountUpdate();
    const _IngredientDetail* ing = item.prefabObj.get();
    // Without a prefab there are no coin or timer values to compare, and below level 1 there is no
    // previous level; n - 1 would be a negative index.
    if (!ing || n < 1) return;
    // The sequence counts from 0 and levels from 1, so the purchase that reaches level 3 is
    // described by entry 2. If that entry is Coins and the item earns 10 at level 2 and 15 at
    // level 3, the sum grows by 5.
    switch (item.SequenceAt(n - 1)) {
        case StoreItem::SequenceType::Coins:
            stats.coinsUpgraded += ing->CoinsAt(n) - ing->CoinsAt(n - 1);
            break;
        case StoreItem::SequenceType::Time:
        case StoreItem::SequenceType::DishTime:
            // The operands are swapped compared with coins because an upgrade shortens the timer:
            // going from 8 to 6 adds 2 to the time saved.
            stats.currentTimeDecreased += ing->TimerAt(n - 1) - ing->TimerAt(n);
            break;
        default:
            return;
    }
    stats.SaveDetails();
}

void BurgerStoreManager::PlaceKnob(int x) {
    if (!enableBtn) return;
    meta::SetLocalAxis(enableBtn->transform(), 0, static_cast<float>(x));
}

void BurgerStoreManager::Start() {
    // Placed from the saved setting, so the knob shows the choice made on an earlier visit.
    PlaceKnob(Settings::GetInt(Keys::City1BurnProof) == 1 ? onPos : offPos);
    _burgerStoreManager = this;
    ElementName = "BurgerStore";
    // The statistics must be the saved ones before the locks read the open levels.
    FastFoodDataController* stats = Stats();
    if (stats) stats->LoadDetails();
    StartStore(stats ? stats->levelCount : 1, {true, ScrollObj.get(), &posSet});
    if (PanalUpSound) PanalUpSound->Play();
    // The cast gives null when the scroller has no RectTransform, and Update tests for that.
    if (scroller) storeScrollerRect = dynamic_cast<engine::RectTransform*>(scroller->transform());
}

void BurgerStoreManager::Update() {
    // Repeated every frame, so the scroller is held at its anchor even if something else moves it.
    if (storeScrollerRect) storeScrollerRect->SetAnchoredPosition({0, 0});
}

void BurgerStoreManager::ShowInfoPopup() {
    if (!InfoPopUp) return;
    if (UIcontroller* ui = meta::Ui()) ui->OnCLick(InfoPopUp.get());
    if (auto* a = InfoPopUp->GetComponent<engine::Animator>()) a->SetTrigger("Open");
}

void ShowRefillPanel(StoreManager& store, const DataController* stats, bool refill) {
    meta::Show(store.refillButon.get(), refill);
    if (engine::Text* count = store.currentCupcakeCount.get()) {
        meta::Show(count, refill);
        count->SetEnabled(refill);
        // The number is written only while the panel is shown and statistics exist; otherwise the
        // text keeps its last content.
        if (refill && stats) count->text = std::to_string(stats->CupcakeCount);
    }
}

bool RefillCupcakes(StoreManager& store, DataController* stats) {
    CurrencyController* money = meta::Money();
    // All conditions are tested before anything changes, so a gem is not taken when there are no
    // statistics to credit the cupcakes to.
    if (!money || !stats || money->totalgems <= 0) return false;
    money->totalgems -= 1;
    money->SaveDetails();
    money->LoadDetails();
    if (StoreScreenManager* screen = StoreScreenManager::_storeScreenManager.get()) screen->loadData();
    stats->CupcakeCount += 8;
    stats->SaveDetails();
    stats->LoadDetails();
    // Shows the count after the reload, so the text matches what was stored.
    meta::SetText(store.currentCupcakeCount.get(), stats->CupcakeCount);
    return true;
}

void BurgerStoreManager::OnClickExtraWork(int id) {
    // The second test matters when refillItem is -1: an id of -1 would otherwise match it and show
    // the refill in a kitchen without cupcakes.
    ShowRefillPanel(*this, Stats(), id == refillItem && refillItem >= 0);
}

void BurgerStoreManager::OnClickRefill() {
    // The events below are sent only for a refill that was paid for.
    if (!RefillCupcakes(*this, Stats())) return;
    engine::Analytics::CustomEvent("REFILL-CUPCAKES");
    engine::Analytics::Event("FastFoodStore: Refil-Cupcakes");
}

void BurgerStoreManager::UpdateExtraWork(int index) {
    FastFoodDataController* stats = Stats();
    if (stats && index >= 0 && index < static_cast<int>(storeItems.size()))
        RecordUpgrade(*stats, storeItems[static_cast<size_t>(index)]);
}

void BurgerStoreManager::ResetExtraWork() {
    ElementName = "BurgerStore";
    if (FastFoodDataController* stats = Stats()) {
        stats->totalUpdates = 2;
        stats->SaveDetails();
        stats->LoadDetails();
    }
}

void BurgerStoreManager::OnClickSpecialMachine() {
    if (currentItem < 0 || currentItem >= static_cast<int>(storeItems.size())) return;
    // The switch does nothing until the item has reached at least level 1.
    if (_IngredientDetail::LevelOf(storeItems[static_cast<size_t>(currentItem)].Id()) <= 0) return;
    // Setting and knob change together in both branches, so the next Start puts the knob where the
    // player left it.
    if (Settings::GetInt(Keys::City1BurnProof) != 0) {
        PlaceKnob(offPos);
        Settings::SetInt(Keys::City1BurnProof, 0);
    } else {
        Settings::SetInt(Keys::City1BurnProof, 1);
        PlaceKnob(onPos);
    }
}

void BurgerStoreManager::OnClickTab(const std::string& tabname) {
    NOT_FROM_BUTTON = true;
    auto only = [&](engine::ScaleTweenUI* chosen) {
        // Enables the chosen button's tween and disables the other two; buttons that are not
        // assigned are skipped.
        for (engine::ScaleTweenUI* t : {FoodButton.get(), MachineButton.get(), InteriorButton.get()})
            if (t) t->SetEnabled(t == chosen);
    };
    if (tabname == "interior") {
        if (BurgerInteriorStoreManager* interior =
                BurgerInteriorStoreManager::_burgerInteriorStoreManager.get()) {
            interior->NotFromButtons = true;
            interior->OnClickStoreInterior(0);
        }
        // The interior button is highlighted even when no interior manager exists to open the
        // page.
        only(InteriorButton.get());
    } else if (tabname == "food") {
        OnCLick(1);
        MoveButtons(-269);
        only(FoodButton.get());
    } else if (tabname == "appliances") {
        OnCLick(0);
        MoveButtons(-269);
        only(MachineButton.get());
    }
}
