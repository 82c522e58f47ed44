#pragma once
// The gourmet restaurant's customer: sprite bars as the burger kitchen's, its own animator's triggers, no
// walk-in trigger, and the tip by the level's table.
#include "kitchen/customer_order_controller.h"

class GourmetCustomers : public _CustomerOrderController {
    TM_OBJECT(GourmetCustomers, _CustomerOrderController)
    // The restaurant's patience base, written before the visit computes the customer's patience.
    static constexpr float kPatience = 40;

    void go() override;
    void Give_Tips() override;
    bool FrustratedByOthers() const override;
    void OnFrustrated() override;

    void Start() override;
    void Update() override;  // the patience loop
    static void Describe(TypeBuilder<GourmetCustomers>&) {}

  protected:
    void MoodTrigger(Mood mood) override;
};
