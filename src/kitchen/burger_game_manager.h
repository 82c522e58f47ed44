#pragma once
// The burger restaurant's level manager ("City1", scene "BurgerGamePlay").
#include "kitchen/game_manager.h"
#include "platform/anim/particles.h"

class BurgerGameManager : public _GameManager {
    TM_OBJECT(BurgerGameManager, _GameManager)
    int CurrentReadyMealCount = 0;
    Ref<_GamePlayTutorial> Tutorial;
    Ref<GameObject> Ketchup;
    Ref<GameObject> GrillImage;
    Ref<GameObject> locks;
    Ref<engine::ParticleSystem> CoinParticals;
    float EasyDelay = 7, MiddumDelay = 5, HardDelay = 3;

    void OnVisibleDirtyItems(int id) override;
    void OnWinExtraWork() override;
    void UpdateCupcake() override;
    int GetCupcakeCount() override;
    void UpdateTaskCount() override;

    // The store's element and the interior file of this restaurant.
    static constexpr const char* kStoreElement = "BurgerStore";
    static constexpr const char* kInteriorFile = "FastFoodKitchenInteriorStore.dat";

    void Awake() override;
    void Start() override;
    // Seconds between customers for a level of this difficulty.
    float Interval(int difficulty) const;

    static void Describe(TypeBuilder<BurgerGameManager>& t);

  protected:
    void StartGame() override;
};

// Marks a kitchen scene; does nothing.
class ThisKitchenIs : public Behaviour {
    TM_OBJECT(ThisKitchenIs, Behaviour)
    ThisKitchenIs() { SetWantsUpdate(false); }
};
