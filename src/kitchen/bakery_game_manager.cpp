/*
 * Runs a bakery level from store upgrades to final score. Awake reads the bought upgrades, Start
 * loads the statistics and sets up the level, and StartGame begins it with a customer interval
 * picked by difficulty. Wins, cupcake use and task counts go into one shared BakeryDataManager,
 * reached through Stats(), which loads it on first use so that calls made before Start also see
 * saved values.
 */
#include "kitchen/bakery_game_manager.h"

#include "data/data_controller.h"
#include "data/my_constants.h"
#include "data/store_files.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/gameplay_tutorial.h"

TM_REGISTER(BakeryGameManager)

void BakeryGameManager::Describe(TypeBuilder<BakeryGameManager>& t) {
    t.field("CurrentReadyMealCount", &BakeryGameManager::CurrentReadyMealCount)
        .field("Tutorial", &BakeryGameManager::Tutorial)
        .field("DelayEasy", &BakeryGameManager::DelayEasy)
        .field("DelayMedium", &BakeryGameManager::DelayMedium)
        .field("DelayHard", &BakeryGameManager::DelayHard);
}

BakeryDataManager* BakeryGameManager::Stats() {
    BakeryDataManager* s = BakeryDataManager::_BakeryDataController;
    if (!s) {
        engine::LogWarn("BakeryGameManager: no bakery statistics in the scene");
        return nullptr;
    }
    // The flag is set only after a load, so a call that found no statistics object leaves it false
    // and a later call can still load.
    if (!statsLoaded_) {
        s->LoadDetails();
        statsLoaded_ = true;
    }
    return s;
}

// The upgrades bought in the store, read before any station starts. The bakery has no interior store, so
// the bonuses another restaurant's interior left in MyConstants must not reach its customers.
void BakeryGameManager::Awake() {
    storefiles::LoadUpgradeLevels(kStoreElement);
    storefiles::ResetInteriorBonuses();
}

void BakeryGameManager::Start() {
    Stats();
    const std::string L = std::to_string(MyConstants::CurrentLevel);
    SetUpLevel("Level " + L, "BurgerGamePlay Start:Level" + L);
    PlaceStarMarks();
}

float BakeryGameManager::Interval(int difficulty) const {
    switch (static_cast<LevelDetail::Difficulty>(difficulty)) {
        case LevelDetail::Difficulty::Hard:
            return DelayHard;
        case LevelDetail::Difficulty::Intermediate:
            return DelayMedium;
        case LevelDetail::Difficulty::Normal:
        case LevelDetail::Difficulty::Easy:
            return DelayEasy;
    }
    // Reached only when the number matches no case above; such a level gets the easy pace.
    return DelayEasy;
}

void BakeryGameManager::StartGame() {
    StartRestaurantLevel(Interval(LevelDifficulty()), Tutorial);
}

// An upgraded item was seen in the level: its record is written here, with no store in the scene.
void BakeryGameManager::OnVisibleDirtyItems(int id) {
    storefiles::MarkUpgradeSeen(kStoreElement, id);
}

void BakeryGameManager::OnWinExtraWork() {
    BakeryDataManager* s = Stats();
    // With no statistics object the win goes unrecorded.
    if (!s) return;
    s->AddDailyAmount(TotalCoin());
    s->count1 += customerServed;
    s->UpdateDetail(StarsEarned());
}

void BakeryGameManager::UpdateCupcake() {
    if (BakeryDataManager* s = Stats()) {
        s->CupcakeCount -= 1;
        s->SaveDetails();
        s->LoadDetails();
    }
}

int BakeryGameManager::GetCupcakeCount() {
    BakeryDataManager* s = Stats();
    // A missing statistics object reads as an empty stock.
    return s ? s->CupcakeCount : 0;
}

void BakeryGameManager::UpdateTaskCount() {
    if (BakeryDataManager* s = Stats()) s->TaskCountUpdate();
}
