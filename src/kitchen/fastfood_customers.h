#pragma once
// The burger restaurant's customer: patience by mood, the tip formula and the celebrity and smelly specials.
#include "kitchen/customer_order_controller.h"

class FastFoodCustomers : public _CustomerOrderController {
    TM_OBJECT(FastFoodCustomers, _CustomerOrderController)
    void Give_Tips() override;
    void Check_ForSpecialCustomers(bool start) override;
    void Resetalltrigers() override;
    bool FrustratedByOthers() const override;
    void OnFrustrated() override;

    void Start() override;
    void Update() override;  // the patience loop
    static void Describe(TypeBuilder<FastFoodCustomers>& t);
};
