/*
 * Keeps a knob, a bar and a stored volume in step. Drags, from the collider or the canvas, end in
 * PlaceKnob, while Plus and Minus step the knob themselves. Either way the knob's local x comes
 * first, then the bar's fill as x / kFull, then SetVolume, which hands the fill to
 * SoundController. Start goes the other way, from stored volume to fill to knob.
 */
#include "shell/setting.h"

#include "platform/input/camera.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "shell/sound_controller.h"

TM_REGISTER(setting)

void setting::Describe(TypeBuilder<setting>& t) {
    t.field("button", &setting::button)
        .field("bar", &setting::bar)
        .field("Type", &setting::Type)
        .method("Plus", &setting::Plus)
        .method("Minus", &setting::Minus);
}

void setting::Start() {
    float value = 0;
    if (Type == "Sound")
        value = SoundController::_SoundController->GetVolume();
    else if (Type == "Music")
        value = SoundController::_SoundController->GetMusicVolume();
    else
        return;
    bar->SetFillAmount(value);
    Transform* knob = button->transform();
    // The fill is read back from the bar so that the knob stands where the bar ends: 0.5 puts it
    // at x 358.
    knob->localPosition = {bar->fillAmount() * kFull, knob->localPosition.y, 0};
}

void setting::OnMouseDrag() {
    Transform* knob = button->transform();
    const Vector3 touch = engine::Camera::main()->ScreenToWorldPoint(engine::Input::mousePosition);
    // Placed in world space first, so that the transform yields the matching local x for PlaceKnob
    // to limit.
    knob->SetPosition({touch.x, knob->position().y, transform()->position().z});
    PlaceKnob(knob->localPosition.x);
}

void setting::FollowPointer(Vector2 screen) {
    auto* area = dynamic_cast<engine::RectTransform*>(transform());
    Vector2 local;
    if (!area || !engine::UiSystem::ScreenToLocal(area, screen, local)) return;
    PlaceKnob(local.x);
}

void setting::PlaceKnob(float x) {
    Transform* knob = button->transform();
    // Dragging past the end lands a little beyond full, which the bar shows as full.
    if (x > kFull)
        x = 719;
    else if (x < 0)
        x = 0;
    knob->localPosition = {x, knob->localPosition.y, 0};
    bar->SetFillAmount(knob->localPosition.x / kFull);
    SetVolume();
}

// Steps of 10 from 0 end at 710, which is no longer below 706; the fill is then about 0.99.
void setting::Plus() {
    Transform* knob = button->transform();
    if (knob->localPosition.x < 706) {
        knob->localPosition = {knob->localPosition.x + 10, knob->localPosition.y, 0};
        bar->SetFillAmount(knob->localPosition.x / kFull);
    }
    SetVolume();
}

void setting::Minus() {
    Transform* knob = button->transform();
    if (knob->localPosition.x > 6) {
        knob->localPosition = {knob->localPosition.x - 10, knob->localPosition.y, 0};
        bar->SetFillAmount(knob->localPosition.x / kFull);
    }
    SetVolume();
}

// Takes the value from the bar, so the fill has to be set before this runs. Any Type but "Sound"
// sets the music volume.
void setting::SetVolume() {
    if (Type == "Sound")
        SoundController::_SoundController->setSoundsVolume(bar->fillAmount());
    else
        SoundController::_SoundController->setMusicvolume(bar->fillAmount());
}
