#pragma once
// The level clock: runs the level's time down and ends the level once.
#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"

class _GameManager;
class _GamePlayTutorial;

class CLock : public KitchenBehaviour {
    TM_OBJECT(CLock, KitchenBehaviour)
    CLock() : KitchenBehaviour(&gameManager, &tutorial) {}
    float totalGameTime = 999999;
    Ref<GameObject> arrow;
    Ref<GameObject> hand;  // its image's fill shows the elapsed fraction
    Ref<_GameManager> gameManager;
    Ref<_GamePlayTutorial> tutorial;
    float t = 0;
    bool end = false;

    void Start() override;
    void Update() override;

    static void Describe(TypeBuilder<CLock>& t);
};
