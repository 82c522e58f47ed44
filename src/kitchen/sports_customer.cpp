#include "kitchen/sports_customer.h"

#include "kitchen/sports_game_manager.h"

TM_REGISTER(SportsCustomer)

void SportsCustomer::go() {
    CONSTANT_CUSTOMER_PATIENCE = kPatience;
    _tipMultiple = 0.5f;
    _CustomerOrderController::go();
}

void SportsCustomer::Start() {
    Trigger("walk");
    TintMood(Mood::Idle);
}

void SportsCustomer::MoodTrigger(Mood mood) {
    Trigger(mood == Mood::Idle ? "Ide" : "Angry");
}

void SportsCustomer::Update() {
    // Task3 asks for a level without a missed tip: a customer who paid but tipped nothing misses one.
    if (isleaving && !leaveSeen_) {
        leaveSeen_ = true;
        if (remainingOrders < currentOrders && !hasTip)
            if (auto* m = dynamic_cast<SportsGameManager*>(_gameManager.get())) m->tipmissed = true;
    }
    PatienceLoop();
}

void SportsCustomer::Give_Tips() {
    GiveLevelTableTip();
}
