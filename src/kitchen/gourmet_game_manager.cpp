/*
 * Runs a gourmet level on top of the shared manager: Awake loads upgrade levels, Start builds the
 * title and star marks, StartGame chooses the customer interval, and a win adds coins, customers
 * and stars to the restaurant's statistics. Those statistics are fetched through Stats at each use
 * rather than kept in a field.
 */
#include "kitchen/gourmet_game_manager.h"

#include "data/data_controller.h"
#include "data/localization.h"
#include "data/my_constants.h"
#include "data/store_files.h"
#include "data/task_manager.h"
#include "kitchen/customer_order_array.h"
#include "kitchen/gameplay_tutorial.h"

TM_REGISTER(GourmetGameManager)

void GourmetGameManager::Describe(TypeBuilder<GourmetGameManager>& t) {
    t.field("CurrentReadyMealCount", &GourmetGameManager::CurrentReadyMealCount)
        .field("Tutorial", &GourmetGameManager::Tutorial);
}

GourmetDataManager* GourmetGameManager::Stats() {
    return RestaurantStats(GourmetDataManager::gourmetDataManager.get());
}

void GourmetGameManager::Awake() {
    storefiles::LoadUpgradeLevels(kStoreElement);
    // The gourmet kitchen sells no interior: bonuses bought for another restaurant stay there.
    storefiles::ResetInteriorBonuses();
}

void GourmetGameManager::Start() {
    // The result is dropped: the call is made for the load it triggers, ahead of the level set-up.
    Stats();
    const std::string L = std::to_string(MyConstants::CurrentLevel);
    std::string word = "Level";
    // Without a localization manager the fallback word stays, giving "Level 3" for level 3.
    if (LocalizationManager* m = LocalizationManager::instance)
        word = m->GetLocalizedValue("Level", currentLevel.get(), false);
    SetUpLevel(word + " " + L, "BurgerGamePlay Start:Level" + L);
    PlaceStarMarks();
}

float GourmetGameManager::Interval(int difficulty) {
    switch (static_cast<LevelDetail::Difficulty>(difficulty)) {
        case LevelDetail::Difficulty::Hard:
            return 1;
        case LevelDetail::Difficulty::Intermediate:
            return 9;
        case LevelDetail::Difficulty::Normal:
            return static_cast<float>(engine::Random::Range(5, 7));
        case LevelDetail::Difficulty::Easy:
            return static_cast<float>(engine::Random::Range(9, 11));
    }
    // Reached by a number outside the four named difficulties, since the cast accepts any int.
    return 6;
}

void GourmetGameManager::StartGame() {
    StartRestaurantLevel(Interval(LevelDifficulty()), Tutorial);
}

// An upgraded item was seen in the level: its record is written here, with no store in the scene.
void GourmetGameManager::OnVisibleDirtyItems(int id) {
    storefiles::MarkUpgradeSeen(kStoreElement, id);
}

void GourmetGameManager::OnWinExtraWork() {
    GourmetDataManager* s = Stats();
    // Without a record nothing of the win is stored, the task count included.
    if (!s) return;
    s->AddDailyAmount(TotalCoin());
    s->count1 += customerServed;
    // A completed task counts in the restaurant's statistics like every other.
    if (noOfCustomer == customerServed && _TaskManager::Count("Task1")) UpdateTaskCount();
    s->UpdateDetail(StarsEarned());
}

void GourmetGameManager::UpdateCupcake() {
    SpendCupcake(Stats());
}

int GourmetGameManager::GetCupcakeCount() {
    return CupcakeStock(Stats());
}

// A win gets here when customerServed equals noOfCustomer and Count("Task1") is true. With 9 of 10
// served the && stops first and Count is not called.
void GourmetGameManager::UpdateTaskCount() {
    if (GourmetDataManager* s = Stats()) s->TaskCountUpdate();
}
