#pragma once
// The sports restaurant's level manager ("City2", scene "SportsGamePlay").
#include "kitchen/game_manager.h"

class SportsGameplayDataManager;

class SportsGameManager : public _GameManager {
    TM_OBJECT(SportsGameManager, _GameManager)
    bool tipmissed = false;  // a served customer left without a tip this level
    Ref<_GamePlayTutorial> Tutorial;

    void OnVisibleDirtyItems(int id) override;
    void OnWinExtraWork() override;
    void UpdateCupcake() override;
    int GetCupcakeCount() override;
    void UpdateTaskCount() override;

    // The store's element and the interior file of this restaurant.
    static constexpr const char* kStoreElement = "SportsStore";
    static constexpr const char* kInteriorFile = "FastFoodKitchenInteriorStore.dat";

    void Awake() override;
    void Start() override;
    // Seconds between customers for a level of this difficulty (Hard draws 0.5 to 1.0 s each level).
    static float Interval(int difficulty);

    static void Describe(TypeBuilder<SportsGameManager>& t);

  protected:
    void StartGame() override;

  private:
    // The restaurant's statistics, read from the save before their first use (the cupcake tray asks for
    // the stock before this manager starts).
    SportsGameplayDataManager* Stats();
};
