#pragma once
// The burger kitchen's serving holders (buns, hot-dog plates, drinks): set-up, double tap to bin, the
// serve flight, the bun stack animation and the serving counters.
#include "kitchen/order_manager.h"

class BurgerGameManager;

class BurgerOrderManager : public OrderManager {
    TM_OBJECT(BurgerOrderManager, OrderManager)
    bool isbun = false;
    bool ishamburger = false;
    bool isSausage = false;
    bool isCola = false;
    bool animRunning = false;
    Ref<BurgerGameManager> _BurgergameManager;
    int tutorialchecked = 0;

    void OnServingExtraWork() override;
    void FlyOnServe(int id) override;
    void AddIngredient(_IngredientDetail* ingredient) override;

    void Start() override;
    void Update() override;  // the double-tap check
    Routine BunAnim();
    Routine BunAnim2(Ref<_IngredientDetail> item);
    static void Describe(TypeBuilder<BurgerOrderManager>& t);
};
