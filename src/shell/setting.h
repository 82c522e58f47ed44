#pragma once
// A volume slider of the settings panels: a knob on a bar, dragged or stepped by plus and minus buttons.
#include <string>

#include "data/game.h"
#include "platform/input/events.h"
#include "platform/ui/graphic.h"

class setting : public Behaviour, public engine::IPointerDownHandler, public engine::IDragHandler {
    TM_OBJECT(setting, Behaviour)
    Ref<GameObject> button;  // the knob; its local x is the value, 0 empty to 716 full
    Ref<engine::Image> bar;  // drawn filled to the value
    std::string Type;        // "Sound" or "Music"

    static constexpr float kFull = 716;

    // Shows the stored volume of its type. The hub runs it again when it starts.
    void Start() override;
    // Follows the touch along the bar, on the slider's own collider.
    void OnMouseDrag() override;
    // The same slider on an interface canvas: pressed or dragged along its own rectangle.
    void OnPointerDown(engine::PointerEventData& e) override { FollowPointer(e.position); }
    void OnDrag(engine::PointerEventData& e) override { FollowPointer(e.position); }
    void Plus();
    void Minus();

    static void Describe(TypeBuilder<setting>& t);

  private:
    void SetVolume();
    void FollowPointer(Vector2 screen);
    // Puts the knob at local x (held within the bar, a little beyond full at the far end).
    void PlaceKnob(float x);
};
