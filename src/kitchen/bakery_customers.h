#pragma once
// The bakery's customer: a tinted patience bar, the burger's trigger reset before each mood, and the tip
// by the level's table.
#include "kitchen/customer_order_controller.h"

class BakeryCustomers : public _CustomerOrderController {
    TM_OBJECT(BakeryCustomers, _CustomerOrderController)
    // The restaurant's patience base, written before the visit computes the customer's patience.
    static constexpr float kPatience = 40;

    void go() override;
    void Give_Tips() override;
    void Resetalltrigers() override;

    void Start() override;
    void Update() override;
    static void Describe(TypeBuilder<BakeryCustomers>&) {}

  protected:
    void ShowMood(Mood mood) override { TintMood(mood); }
};
