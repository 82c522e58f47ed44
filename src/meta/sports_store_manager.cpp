/*
 * Adapts the shared store to the sports restaurant by overriding its hooks for tabs, refills and
 * upgrades. Start loads the saved statistics and hands their level to the base store; the later
 * handlers change those same statistics or the gem balance, then save and reload them. The
 * statistics, money and screen objects may be absent, so the handlers test for them before use.
 */
#include "meta/sports_store_manager.h"

#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "meta/burger_store_manager.h"
#include "meta/kitchen_interior.h"
#include "meta/meta_links.h"
#include "meta/store_screen_manager.h"
#include "platform/anim/animator.h"
#include "platform/services/analytics.h"

TM_REGISTER(SportsStoreManager)

void SportsStoreManager::Describe(TypeBuilder<SportsStoreManager>& t) {
    t.field("recomended", &SportsStoreManager::recomended)
        .field("posSet", &SportsStoreManager::posSet)
        .field("ScrollObj", &SportsStoreManager::ScrollObj)
        .field("InfoPopUp", &SportsStoreManager::InfoPopUp)
        .method("NextButtonClick", &SportsStoreManager::NextButtonClick);
}

namespace {
SportsGameplayDataManager* Stats() {
    return SportsGameplayDataManager::_sportsGameManager.get();
}
}  // namespace

// Without statistics the store opens as if at level 1. The tutorial sets NOT_FROM_BUTTON before it
// selects item 0, as OnClickTab does for its own selections.
void SportsStoreManager::Start() {
    _sportsStoreManager = this;
    ElementName = "SportsStore";
    // The statistics must be the saved ones before the locks read the open levels.
    SportsGameplayDataManager* stats = Stats();
    if (stats) stats->LoadDetails();
    StartStore(stats ? stats->levelCount : 1, {true, ScrollObj.get(), &posSet});
    Show_All();
    if (Settings::GetInt(Keys::StoreTutorial) == 1) {
        NOT_FROM_BUTTON = true;
        OnCLick(0);
    }
    if (scroller) storeScrollerRect = dynamic_cast<engine::RectTransform*>(scroller->transform());
}

// Sets the position again every frame, so a change made elsewhere lasts only until the next
// Update. If Start found no RectTransform, nothing is pinned.
void SportsStoreManager::Update() {
    if (storeScrollerRect) storeScrollerRect->SetAnchoredPosition({6.5f, 212});
}

void SportsStoreManager::ShowInfoPopup() {
    if (!InfoPopUp) return;
    if (UIcontroller* ui = meta::Ui()) ui->OnCLick(InfoPopUp.get());
    if (auto* a = InfoPopUp->GetComponent<engine::Animator>()) a->SetTrigger("Open");
}

void SportsStoreManager::OnClickExtraWork(int id) {
    const bool refill = id == kRefillItem;
    meta::Show(refillButon.get(), refill);
    // The count is only enabled and disabled: its object stays as the scene has it.
    if (currentCupcakeCount) {
        currentCupcakeCount->SetEnabled(refill);
        if (refill && Stats()) currentCupcakeCount->text = std::to_string(Stats()->CupcakeCount);
    }
}

// Nothing changes unless both objects exist and a gem is left. The payment is saved before the
// screen reloads its data, and the tray is filled after that. A tray with 3 cupcakes and one with
// 7 both end at 8 for the same single gem.
void SportsStoreManager::OnClickRefill() {
    CurrencyController* money = meta::Money();
    SportsGameplayDataManager* stats = Stats();
    if (!money || !stats || money->totalgems < 1) return;
    money->totalgems -= 1;
    money->SaveDetails();
    money->LoadDetails();
    if (StoreScreenManager* screen = StoreScreenManager::_storeScreenManager.get()) screen->loadData();
    // The sports refill fills the tray to eight, whatever was left in it.
    stats->CupcakeCount = 8;
    stats->SaveDetails();
    stats->LoadDetails();
    meta::SetText(currentCupcakeCount.get(), stats->CupcakeCount);
}

// The index is a position in storeItems, not an item's ID; one outside the list records nothing.
void SportsStoreManager::UpdateExtraWork(int index) {
    SportsGameplayDataManager* stats = Stats();
    if (stats && index >= 0 && index < static_cast<int>(storeItems.size()))
        RecordUpgrade(*stats, storeItems[static_cast<size_t>(index)]);
}

// The count goes back to 2, not to zero, and is saved at once.
void SportsStoreManager::ResetExtraWork() {
    if (SportsGameplayDataManager* stats = Stats()) {
        stats->totalUpdates = 2;
        stats->SaveDetails();
        stats->LoadDetails();
    }
}

// Food, appliances and other select items 1, 0 and 5 of this store, while interior is passed to a
// separate store that has its own flag to set first. An unknown name selects nothing.
void SportsStoreManager::OnClickTab(const std::string& tabname) {
    NOT_FROM_BUTTON = true;
    if (tabname == "interior") {
        if (SportsInteriorStoreManager* interior = SportsInteriorStoreManager::_sportsInteriorStore.get()) {
            interior->NotFromButtons = true;
            interior->OnClickStoreInterior(0);
        }
    } else if (tabname == "food") {
        OnCLick(1);
        MoveButtons(-478);
    } else if (tabname == "appliances") {
        OnCLick(0);
        MoveButtons(-218);
    } else if (tabname == "other") {
        OnCLick(5);
    }
}

// Time scale is global and would carry over into the next scene, so it is put back to 1 before
// loading. With CurrentWorld at "City2" the scene asked for is "City2Store".
void SportsStoreManager::NextButtonClick() {
    if (SoundController* s = SoundController::_SoundController) s->PlayBgMusic();
    Time::timeScale = 1;
    MyConstants::message = "ShowStore";
    engine::Analytics::Event(SceneManager::GetActiveScene().name + " Level" +
                             std::to_string(MyConstants::CurrentLevel) + ": Next Button Clicked");
    LogInfo(path() + ": next from the store");
    // The store scenes are named by their city: there is no scene called "SportsStore".
    if (UIcontroller* ui = meta::Ui()) ui->Loadingon(MyConstants::CurrentWorld + "Store");
}
