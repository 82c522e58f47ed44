#pragma once
// The sports restaurant's customer: a tinted patience bar, the tip by the level's table, and a word to the
// level manager when it leaves served but without a tip.
#include "kitchen/customer_order_controller.h"

class SportsCustomer : public _CustomerOrderController {
    TM_OBJECT(SportsCustomer, _CustomerOrderController)
    // The restaurant's patience base, written before the visit computes the customer's patience.
    static constexpr float kPatience = 40;

    void go() override;
    void Give_Tips() override;
    void Resetalltrigers() override {}  // its animator needs no reset

    void Start() override;
    void Update() override;
    static void Describe(TypeBuilder<SportsCustomer>&) {}

  protected:
    void ShowMood(Mood mood) override { TintMood(mood); }
    void MoodTrigger(Mood mood) override;

  private:
    bool leaveSeen_ = false;
};
