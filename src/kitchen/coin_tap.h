#pragma once
// The coins a served customer leaves on its seat; a tap (or 2 s, or the level end) flies them to the bar.
#include "data/game.h"
#include "kitchen/kitchen_behaviour.h"

class _GameManager;
class _GamePlayTutorial;

class coinTap : public KitchenBehaviour {
    TM_OBJECT(coinTap, KitchenBehaviour)
    coinTap() : KitchenBehaviour(&_gameManager, &tutorial) { SetWantsUpdate(false); }

    int id = 0;     // seat index
    int money = 0;  // served prices plus tip
    Ref<GameObject> coinIcon;
    Ref<GameObject> coinAnim;
    Ref<GameObject> coinBundle;
    Vector3 finalpos;  // world position of the coin bar

    void Start() override;
    void OnMouseDown() override;
    // The collect step; runs once whoever asks (tap, the 2 s timer, the level end).
    void Collect();
    bool Tapped() const { return tapped; }
    // The coins' value has reached the level total.
    bool Credited() const { return credited_; }

    static void Describe(TypeBuilder<coinTap>& t);

  private:
    Routine Flight();
    Ref<_GameManager> _gameManager;
    Ref<_GamePlayTutorial> tutorial;
    bool tapped = false;
    Vector3 initialPos;
    bool isOnSeat = false;
    bool credited_ = false;
};
