/*
 * Deals out the current level's customer records like a deck of cards. Awake copies the level's
 * list into temp, TakeOrder removes one record per call, and the deck is filled again when it runs
 * out.
 */
#include "kitchen/customer_order_array.h"

#include "data/my_constants.h"
#include "kitchen/gameplay_tutorial.h"

TM_REGISTER(Customer)
TM_REGISTER(LevelDetail)
TM_REGISTER(customerOrderArray)

void Customer::Describe(TypeBuilder<Customer>& t) {
    t.field("orders", &Customer::orders)
        .field("CupcakeOn", &Customer::CupcakeOn)
        .field("Direction", &Customer::Direction)
        .field("isSpecial", &Customer::isSpecial);
}

void LevelDetail::Describe(TypeBuilder<LevelDetail>& t) {
    t.field("customers", &LevelDetail::customers)
        .field("bonus", &LevelDetail::bonus)
        .field("difficulty", &LevelDetail::difficulty);
}

void customerOrderArray::Describe(TypeBuilder<customerOrderArray>& t) {
    t.field("levels", &customerOrderArray::levels).field("tutorial", &customerOrderArray::tutorial);
}

void customerOrderArray::Awake() {
    // Published before any Start, so the manager's set-up finds the level table.
    _customerOrderArray = this;
    Refill();
}

const LevelDetail* customerOrderArray::Level(int number) const {
    if (number < 1 || number > static_cast<int>(levels.size())) {
        engine::LogWarn("customerOrderArray: no level " + std::to_string(number) + " in " + path() + " (" +
                        std::to_string(levels.size()) + " levels)");
        return nullptr;
    }
    // Level numbers start at 1, so level 1 is index 0.
    return &levels[static_cast<size_t>(number - 1)];
}

void customerOrderArray::Refill() {
    temp.clear();
    // An unknown level leaves the deck empty, and TakeOrder then returns null.
    if (const LevelDetail* l = Level(MyConstants::CurrentLevel)) temp = l->customers;
}

const Customer* customerOrderArray::TakeOrder() {
    if (temp.empty()) Refill();
    if (temp.empty()) return nullptr;
    size_t i = 0;
    bool inTutorial = tutorial && tutorial->_IsTutorialPhaseActive;
    // The upper bound is excluded, so the result is a valid index; a tutorial keeps index 0 and
    // thus the list order.
    if (!inTutorial) i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(temp.size())));
    // Copied before the erase destroys the record in temp. The returned pointer stays good only
    // until the next TakeOrder overwrites taken_.
    taken_ = temp[i];
    temp.erase(temp.begin() + static_cast<std::ptrdiff_t>(i));
    if (temp.empty()) Refill();
    return &taken_;
}
