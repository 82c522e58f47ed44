/*
 * Records the holder's resting position and scale at start, checks for a double tap each frame,
 * and supplies this kitchen's serve flight values.
 */
#include "kitchen/gourmet_order_controller.h"

#include "platform/tween/ease.h"

TM_REGISTER(GourmetOrderController)

void GourmetOrderController::Start() {
    LinkToLevel(Link::FillEmpty);
    initialpos = transform()->localPosition;
    oldscale = transform()->localScale;
}

void GourmetOrderController::Update() {
    StepDoubleTap();
}

void GourmetOrderController::FlyOnServe(int id) {
    ServeFlight(id, Vector3::one(), 2.5f, 3, engine::EaseType::linear);
}
