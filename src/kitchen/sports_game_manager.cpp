#include "kitchen/sports_game_manager.h"

#include "data/data_controller.h"
#include "data/localization.h"
#include "data/my_constants.h"
#include "data/store_files.h"
#include "data/task_manager.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/gameplay_tutorial.h"

TM_REGISTER(SportsGameManager)

void SportsGameManager::Describe(TypeBuilder<SportsGameManager>& t) {
    t.field("tipmissed", &SportsGameManager::tipmissed).field("Tutorial", &SportsGameManager::Tutorial);
}

SportsGameplayDataManager* SportsGameManager::Stats() {
    return RestaurantStats(SportsGameplayDataManager::_sportsGameManager.get());
}

// The upgrades and interior bonuses bought in the store, read from their files before any station starts.
void SportsGameManager::Awake() {
    storefiles::LoadUpgradeLevels(kStoreElement);
    storefiles::LoadInteriorBonuses(kInteriorFile, kStoreElement);
}

void SportsGameManager::Start() {
    Stats();
    const std::string L = std::to_string(MyConstants::CurrentLevel);
    std::string word = "Level";
    if (LocalizationManager* m = LocalizationManager::instance)
        word = m->GetLocalizedValue("Level", currentLevel.get(), false);
    SetUpLevel(word + " " + L, "");  // this restaurant sends no scene-start event
    PlaceStarMarks();
}

float SportsGameManager::Interval(int difficulty) {
    switch (static_cast<LevelDetail::Difficulty>(difficulty)) {
        case LevelDetail::Difficulty::Hard:
            return engine::Random::Range(0.5f, 1.0f);
        case LevelDetail::Difficulty::Intermediate:
            return 6;
        case LevelDetail::Difficulty::Normal:
            return 5;
        case LevelDetail::Difficulty::Easy:
            return 7;
    }
    return 5;
}

void SportsGameManager::StartGame() {
    StartRestaurantLevel(Interval(LevelDifficulty()), Tutorial);
}

// An upgraded item was seen in the level: its record is written here, with no store in the scene.
void SportsGameManager::OnVisibleDirtyItems(int id) {
    storefiles::MarkUpgradeSeen(kStoreElement, id);
}

void SportsGameManager::OnWinExtraWork() {
    SportsGameplayDataManager* s = Stats();
    if (!s) return;
    s->AddDailyAmount(TotalCoin());
    // A completed task counts in the restaurant's statistics like every other.
    if (noOfCustomer == customerServed) {
        if (_TaskManager::Count("Task1")) UpdateTaskCount();
        if (_TaskManager::Count("Task9")) UpdateTaskCount();
    } else {
        _TaskManager::SetBack("Task9", 0);
    }
    if (!tipmissed && _TaskManager::Count("Task3")) UpdateTaskCount();
    s->UpdateDetail(StarsEarned());
}

void SportsGameManager::UpdateCupcake() {
    SpendCupcake(Stats());
}

int SportsGameManager::GetCupcakeCount() {
    return CupcakeStock(Stats());
}

void SportsGameManager::UpdateTaskCount() {
    if (SportsGameplayDataManager* s = Stats()) s->TaskCountUpdate();
}
