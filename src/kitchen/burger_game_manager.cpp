#include "kitchen/burger_game_manager.h"

#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/settings_keys.h"
#include "data/store_files.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/gameplay_tutorial.h"

TM_REGISTER(BurgerGameManager)
TM_REGISTER(ThisKitchenIs)

void BurgerGameManager::Describe(TypeBuilder<BurgerGameManager>& t) {
    t.field("CurrentReadyMealCount", &BurgerGameManager::CurrentReadyMealCount)
        .field("Tutorial", &BurgerGameManager::Tutorial)
        .field("Ketchup", &BurgerGameManager::Ketchup)
        .field("GrillImage", &BurgerGameManager::GrillImage)
        .field("locks", &BurgerGameManager::locks)
        .field("CoinParticals", &BurgerGameManager::CoinParticals)
        .field("EasyDelay", &BurgerGameManager::EasyDelay)
        .field("MiddumDelay", &BurgerGameManager::MiddumDelay)
        .field("HardDelay", &BurgerGameManager::HardDelay);
}

namespace {
FastFoodDataController* Stats() {
    FastFoodDataController* s = FastFoodDataController::_fastFoodDataController;
    if (!s) engine::LogWarn("BurgerGameManager: no burger statistics in the scene");
    return s;
}
}  // namespace

// The upgrades and interior bonuses bought in the store, read from their files before any station starts
// (whatever way led here, the stations build for the levels the store saved).
void BurgerGameManager::Awake() {
    storefiles::LoadUpgradeLevels(kStoreElement);
    storefiles::LoadInteriorBonuses(kInteriorFile, kStoreElement);
}

void BurgerGameManager::Start() {
    // The statistics must be the saved ones before anything reads them or a win saves them.
    if (FastFoodDataController* s = Stats()) s->LoadDetails();
    std::string L = std::to_string(MyConstants::CurrentLevel);
    SetUpLevel("Level " + L, "BurgerGamePlay Start: Level" + L);
    if (Settings::GetInt(Keys::City1BurnProof) == 1) {
        if (GrillImage) GrillImage->SetActive(true);
        if (locks) locks->SetActive(false);
    }
    PlaceStarMarks();
    ads::HideBanner();
    if (Settings::GetInt(Keys::GameOpen_FirstTime) == 0) Settings::SetInt(Keys::GameOpen_FirstTime, 1);
}

float BurgerGameManager::Interval(int difficulty) const {
    switch (static_cast<LevelDetail::Difficulty>(difficulty)) {
        case LevelDetail::Difficulty::Hard:
            return HardDelay;
        case LevelDetail::Difficulty::Intermediate:  // the burger kitchen has one middle pace for both
        case LevelDetail::Difficulty::Normal:
            return MiddumDelay;
        case LevelDetail::Difficulty::Easy:
            return EasyDelay;
    }
    return MiddumDelay;
}

void BurgerGameManager::StartGame() {
    StartRestaurantLevel(Interval(LevelDifficulty()), Tutorial);
}

// An upgraded item was seen in the level: its record is written here, with no store in the scene.
void BurgerGameManager::OnVisibleDirtyItems(int id) {
    storefiles::MarkUpgradeSeen(kStoreElement, id);
}

void BurgerGameManager::OnWinExtraWork() {
    FastFoodDataController* s = Stats();
    if (!s) return;
    s->AddDailyAmount(TotalCoin());
    s->count1 += customerServed;
    s->UpdateDetail(StarsEarned());
}

void BurgerGameManager::UpdateCupcake() {
    if (FastFoodDataController* s = Stats()) {
        s->CupcakeCount -= 1;
        s->SaveDetails();
        s->LoadDetails();
    }
}

int BurgerGameManager::GetCupcakeCount() {
    FastFoodDataController* s = Stats();
    return s ? s->CupcakeCount : 0;
}

void BurgerGameManager::UpdateTaskCount() {
    if (FastFoodDataController* s = Stats()) s->TaskCountUpdate();
}
