/*
 * Fits the shared customer visit to this restaurant through its hooks: go sets the patience base
 * and hands over to the base visit, Update drives the patience loop, and mood changes become
 * triggers on the customer's animator.
 */
#include "kitchen/gourmet_customers.h"

#include "kitchen/game_manager.h"
#include "platform/anim/animator.h"

TM_REGISTER(GourmetCustomers)

void GourmetCustomers::go() {
    CONSTANT_CUSTOMER_PATIENCE = kPatience;
    _CustomerOrderController::go();
}

void GourmetCustomers::Start() {
    if (_patienceBar) _patienceBar->sprite = greenbar;
    coinPosition = Vector3(-0.8f, 1.4f, 0);
}

void GourmetCustomers::Update() {
    PatienceLoop();
}

bool GourmetCustomers::FrustratedByOthers() const {
    // A smelly customer is exempt, so the level's smell affects only the others.
    return _gameManager && _gameManager->SmellyOn && !isSmelly;
}

void GourmetCustomers::OnFrustrated() {
    if (isCelebrity && _gameManager) _gameManager->CelebrityOn = false;
}

// The customer's own animator, not the character's.
void GourmetCustomers::MoodTrigger(Mood mood) {
    auto* a = GetComponent<engine::Animator>();
    if (!a) return;
    switch (mood) {
        case Mood::Idle:
            a->SetTrigger("1");
            break;
        case Mood::Frustrated:
            a->SetTrigger("frustrate");
            break;
        case Mood::Angry:
            a->SetTrigger("angry");
            break;
    }
}

void GourmetCustomers::Give_Tips() {
    GiveLevelTableTip();
}
