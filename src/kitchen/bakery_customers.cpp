/*
 * Sets the bakery's patience base and tip multiple before the shared customer visit begins, then
 * leaves the patience countdown, mood tints and tips to inherited helpers.
 */
#include "kitchen/bakery_customers.h"

TM_REGISTER(BakeryCustomers)

void BakeryCustomers::go() {
    CONSTANT_CUSTOMER_PATIENCE = kPatience;
    _tipMultiple = 0.5f;
    _CustomerOrderController::go();
}

void BakeryCustomers::Start() {
    Trigger("walk");
    TintMood(Mood::Idle);
    coinPosition = Vector3(-0.86f, 1.64f, 0);
}

void BakeryCustomers::Update() {
    PatienceLoop();
}

void BakeryCustomers::Resetalltrigers() {
    ResetTrigger("walk");
    ResetTrigger("Happy");
    ResetTrigger("Angry");
    Trigger("Ide");
}

void BakeryCustomers::Give_Tips() {
    GiveLevelTableTip();
}
