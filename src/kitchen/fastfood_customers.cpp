/*
 * Runs the shared patience loop each frame and gives the burger restaurant's answers to its hooks.
 * The guests affect one another through two flags on the level manager, CelebrityOn and SmellyOn:
 * a special guest sets its own, and the others' patience follows from them. Tips go both to the
 * manager's total and to the customer's bill.
 */
#include "kitchen/fastfood_customers.h"

#include "data/my_constants.h"
#include "kitchen/game_manager.h"
#include "kitchen/gameplay_tutorial.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"

void FastFoodCustomers::Start() {
    Trigger("walk");
    if (_patienceBar) _patienceBar->sprite = greenbar;
    coinPosition = Vector3(-0.8f, 1.6f, 0);
    if (happySounds.empty() && MyHappySound && MyHappySound->clip) happySounds.push_back(MyHappySound->clip);
}

void FastFoodCustomers::Update() {
    PatienceLoop();
}

bool FastFoodCustomers::FrustratedByOthers() const {
    return _gameManager && _gameManager->SmellyOn && !isSmelly;
}

void FastFoodCustomers::OnFrustrated() {
    // A frustrated celebrity no longer holds the others' patience.
    if (isCelebrity && _gameManager) _gameManager->CelebrityOn = false;
}

// With a TipAmount of 2, a multiple of 0.1 and a cost of 45, 7.5 is cut to 7 and the cost becomes
// 52.
void FastFoodCustomers::Give_Tips() {
    // One coin more than the interior bonus and the share of the bill, the fraction dropped.
    int tipValue = static_cast<int>(static_cast<float>(MyConstants::TipAmount) +
                                    _tipMultiple * static_cast<float>(cost) + 1.f);
    if (_gameManager) _gameManager->tip += static_cast<float>(tipValue);
    cost += tipValue;
    hasTip = true;
}

void FastFoodCustomers::Check_ForSpecialCustomers(bool start) {
    if (!_gameManager) return;
    if (isCelebrity)
        _gameManager->CelebrityOn = start;
    else if (isSmelly)
        _gameManager->SmellyOn = start;
}

void FastFoodCustomers::Resetalltrigers() {
    ResetTrigger("walk");
    ResetTrigger("Happy");
    ResetTrigger("Angry");
    Trigger("Ide");
}

void FastFoodCustomers::Describe(TypeBuilder<FastFoodCustomers>&) {}
TM_REGISTER(FastFoodCustomers)
