/*
 * Plays small effects on popups and closes them afterwards. Both closing paths of EffectMe_UI
 * start an effect, wait through Invoke and end in CloseThroughController, which leaves the hiding
 * to the interface controller. The pulse and the timed hiding are coroutines run by their own
 * components. Methods started by Invoke are named by a string, which must match the name given in
 * Describe.
 */
#include "shell/popup_effects.h"

#include "platform/tween/tween.h"
#include "shell/enum_names.h"
#include "shell/ui_controller.h"

using engine::EaseType;
using engine::TweenArgs;
using engine::Tweens;

namespace {
// In the enum's order, so index 0 is X, 1 is Y and 2 is XY.
constexpr std::array<const char*, 3> kAxisNames = {"X", "Y", "XY"};
}

void engine::FieldCodec<EffectMe_UI::X_OR_Y>::Load(EffectMe_UI::X_OR_Y& v, const Json& j, LoadContext& c) {
    shell_enums::Load(v, j, c, kAxisNames, "axis type");
}
std::string engine::FieldCodec<EffectMe_UI::X_OR_Y>::Text(const EffectMe_UI::X_OR_Y& v) {
    return shell_enums::Text(v, kAxisNames);
}

// ---- EffectMe_UI ----

void EffectMe_UI::PingPong(engine::ScaleTweenUI* scale) {
    if (!scale) return;
    // Kept because CLosePanal is started by name without arguments and needs to find the tween to
    // switch off.
    tweenScale_parent = scale;
    scale->SetEnabled(true);  // enabling is what plays it
    if (CloseButton) Invoke("CLosePanal", scale->duration);
}

void EffectMe_UI::CLosePanal() {
    // Ready to play again the next time the popup opens.
    if (tweenScale_parent) tweenScale_parent->SetEnabled(false);
    CloseThroughController();
}

// From (2, 5, 0) with the values (10, 20, 7), XY moves the target to (10, 20, 7), Y to (2, 20, 0)
// and X to (10, 5, 7). An unknown axis value moves nothing.
void EffectMe_UI::PlayTweenPostion(GameObject* target) {
    if (!target) return;
    const Vector3 at = target->transform()->position();
    Vector3 to;
    switch (Axis_Type) {
        case X_OR_Y::XY:
            to = PostionValuse;
            break;
        case X_OR_Y::Y:
            to = {at.x, PostionValuse.y, at.z};
            break;
        // Takes z from the values too, as the popups were laid out with it.
        case X_OR_Y::X:
            to = {PostionValuse.x, at.y, PostionValuse.z};
            break;
        default:
            return;
    }
    Tweens::MoveTo(target, to, TweenArgs::Over(Postion_Move_Time));
}

void EffectMe_UI::PlayAnimation(engine::Animator* animator) {
    if (!animator) return;
    animator->SetTrigger("Close");
    // The half second is fixed and does not follow the clip's length, so a longer close animation
    // is cut short.
    Invoke("ClosePopUp", 0.5f);
}

void EffectMe_UI::ClosePopUp() {
    CloseThroughController();
}

// The controller plays the tap, hides the popup and lets the game run again.
void EffectMe_UI::CloseThroughController() {
    if (UIcontroller* ui = UIcontroller::_uiController) ui->OnClose(CloseingObject);
}

void EffectMe_UI::Describe(TypeBuilder<EffectMe_UI>& t) {
    t.field("CloseButton", &EffectMe_UI::CloseButton)
        .field("CloseingObject", &EffectMe_UI::CloseingObject)
        .field("tween_position", &EffectMe_UI::tween_position)
        .field("AnimtionEffect", &EffectMe_UI::AnimtionEffect)
        .field("Axis_Type", &EffectMe_UI::Axis_Type)
        .field("PostionValuse", &EffectMe_UI::PostionValuse)
        .field("Postion_Move_Time", &EffectMe_UI::Postion_Move_Time)
        .field("tweenScale_parent", &EffectMe_UI::tweenScale_parent)
        .method("PingPong", &EffectMe_UI::PingPong)
        .method("CLosePanal", &EffectMe_UI::CLosePanal)
        .method("PlayTweenPostion", &EffectMe_UI::PlayTweenPostion)
        .method("PlayAnimation", &EffectMe_UI::PlayAnimation)
        .method("ClosePopUp", &EffectMe_UI::ClosePopUp);
}

TM_REGISTER(EffectMe_UI)

// ---- popAnim ----

void popAnim::Start() {
    // With startdelay 2 and delay 5 the pulses begin at 2, 7 and 12 s. One pulse lasts 4 x 0.3 =
    // 1.2 s, so a shorter delay starts the next before it ends.
    InvokeRepeating("playAnim", startdelay, delay);
}

void popAnim::playAnim() {
    // The repeat keeps running while the object is switched off; pulses resume when it shows again.
    if (isActiveAndEnabled()) StartCoroutine(Pulse());
}

Routine popAnim::Pulse() {
    // Absolute scales whatever the object's own; the tweens ignore the time scale, the waits do not.
    const TweenArgs step = TweenArgs::Over(0.3f).Easing(EaseType::linear).RealTime();
    for (int i = 0; i < 2; ++i) {
        // Checked before each tween, as the target may be destroyed during a wait.
        if (!play) co_return;
        Tweens::ScaleTo(play, {1.05f, 1, 1}, step);
        co_await WaitForSeconds(0.3f);
        if (!play) co_return;
        Tweens::ScaleTo(play, {1, 1, 1}, step);
        co_await WaitForSeconds(0.3f);
    }
}

void popAnim::Describe(TypeBuilder<popAnim>& t) {
    t.field("delay", &popAnim::delay)
        .field("startdelay", &popAnim::startdelay)
        .field("play", &popAnim::play)
        .method("playAnim", &popAnim::playAnim);
}

TM_REGISTER(popAnim)

// ---- DisableMe ----

void DisableMe::OnEnable() {
    StartCoroutine(HideLater());
}

Routine DisableMe::HideLater() {
    co_await WaitForSeconds(time);
    // Read after the wait, so a change to `destroy` meanwhile still counts, unlike one to `time`.
    if (destroy)
        engine::Destroy(gameObject());
    else
        gameObject()->SetActive(false);
}

void DisableMe::Describe(TypeBuilder<DisableMe>& t) {
    t.field("destroy", &DisableMe::destroy).field("time", &DisableMe::time);
}

TM_REGISTER(DisableMe)
