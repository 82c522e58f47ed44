#pragma once
// The gourmet restaurant's level manager ("City4", scene "GourmetGamePlay").
#include "kitchen/game_manager.h"

class GourmetDataManager;

class GourmetGameManager : public _GameManager {
    TM_OBJECT(GourmetGameManager, _GameManager)
    int CurrentReadyMealCount = 0;
    Ref<_GamePlayTutorial> Tutorial;

    void OnVisibleDirtyItems(int id) override;
    void OnWinExtraWork() override;
    void UpdateCupcake() override;
    int GetCupcakeCount() override;
    void UpdateTaskCount() override;

    // The store's element of this restaurant; it has no kitchen interior.
    static constexpr const char* kStoreElement = "GourmetStore";

    void Awake() override;
    void Start() override;
    // Seconds between customers for a level of this difficulty (drawn once per level).
    static float Interval(int difficulty);

    static void Describe(TypeBuilder<GourmetGameManager>& t);

  protected:
    void StartGame() override;

  private:
    // The restaurant's statistics, read from the save before their first use (the flan tray asks for the
    // stock before this manager starts).
    GourmetDataManager* Stats();
};
