#pragma once
// The gourmet kitchen's serving holders (bowls, plates, cups): set-up, double tap to bin and the serve
// flight; everything else is the plate's.
#include "kitchen/order_manager.h"

class GourmetOrderController : public OrderManager {
    TM_OBJECT(GourmetOrderController, OrderManager)
    void FlyOnServe(int id) override;

    void Start() override;
    void Update() override;  // the double-tap check
    static void Describe(TypeBuilder<GourmetOrderController>&) {}
};
