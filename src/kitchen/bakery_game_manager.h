#pragma once
// The bakery's level manager ("City3", scene "BakeryGamePlay").
#include "kitchen/game_manager.h"

class BakeryDataManager;

class BakeryGameManager : public _GameManager {
    TM_OBJECT(BakeryGameManager, _GameManager)
    int CurrentReadyMealCount = 0;
    Ref<_GamePlayTutorial> Tutorial;
    float DelayEasy = 7, DelayMedium = 6, DelayHard = 4;  // seconds between customers

    void OnVisibleDirtyItems(int id) override;
    void OnWinExtraWork() override;
    void UpdateCupcake() override;
    int GetCupcakeCount() override;
    void UpdateTaskCount() override;

    static constexpr const char* kStoreElement = "BakeryStore";

    void Awake() override;
    void Start() override;
    // Seconds between customers for a level of this difficulty; Normal keeps the easy pace.
    float Interval(int difficulty) const;

    static void Describe(TypeBuilder<BakeryGameManager>& t);

  protected:
    void StartGame() override;

  private:
    // The restaurant's statistics, read from the save before their first use (the cupcake tray asks for
    // the stock before this manager starts).
    BakeryDataManager* Stats();
    bool statsLoaded_ = false;
};
