/*
 * Moves a transform's scale between two values over time. PlayForward and PlayReverse reset the
 * clock and put the start scale on at once. Update then advances the clock, waits out the delay
 * and hands Apply the progress, which is bent through the chosen curve. At the end the loop mode
 * decides whether playing stops, starts over or turns round.
 */
#include "platform/ui/scale_tween.h"

#include <iterator>

#include "platform/core/time.h"
#include "platform/tween/ease.h"

namespace engine {

// The component keeps its own short list of eases (scene data numbers them 0 to 4); the curves are
// the tween facility's.
float ScaleTweenUI::Evaluate(Ease e, float t) {
    static constexpr EaseType kCurves[] = {EaseType::linear, EaseType::easeInQuad, EaseType::easeOutQuad,
                                           EaseType::easeInOutQuad, EaseType::easeOutBack};
    const auto i = static_cast<std::size_t>(e);
    // A number outside the list falls back to plain t instead of reading past the array.
    return i < std::size(kCurves) ? engine::Ease(kCurves[i], 0, 1, t) : t;
}

void ScaleTweenUI::Apply(float t) {
    float e = Evaluate(ease, Mathf::Clamp01(t));
    // Reverse swaps the end points rather than running t backwards, so an ease-in starts slowly
    // both ways.
    Vector3 a = reverse_ ? to : from, b = reverse_ ? from : to;
    transform()->localScale = a + (b - a) * e;
}

void ScaleTweenUI::PlayForward() {
    reverse_ = false;
    elapsed_ = 0;
    playing_ = true;
    Apply(0);
}

void ScaleTweenUI::PlayReverse() {
    reverse_ = true;
    elapsed_ = 0;
    playing_ = true;
    Apply(0);
}

void ScaleTweenUI::Update() {
    if (!playing_) return;
    elapsed_ += ignoreTimeScale ? Time::unscaledDeltaTime : Time::deltaTime;
    if (elapsed_ < delay) return;
    float t = duration > 0 ? (elapsed_ - delay) / duration : 1;
    if (t < 1) return Apply(t);
    switch (loop) {
        case LoopMode::Once:
            Apply(1);
            playing_ = false;
            break;
        case LoopMode::Restart:
            // The overshoot carries over: with delay 0.5, duration 2 and elapsed 2.75 the
            // remainder is 0.25, so elapsed becomes 0.75 and progress 0.125. The delay is not
            // waited again. The 1e-4 floor keeps fmod from a zero divisor.
            elapsed_ = delay + std::fmod(elapsed_ - delay, std::max(duration, 1e-4f));
            Apply(duration > 0 ? (elapsed_ - delay) / duration : 0);
            break;
        case LoopMode::PingPong:
            Apply(1);
            reverse_ = !reverse_;
            elapsed_ = delay + std::fmod(elapsed_ - delay, std::max(duration, 1e-4f));
            break;
    }
}

void ScaleTweenUI::Describe(TypeBuilder<ScaleTweenUI>& t) {
    t.field("from", &ScaleTweenUI::from)
        .field("to", &ScaleTweenUI::to)
        .field("duration", &ScaleTweenUI::duration)
        .field("delay", &ScaleTweenUI::delay)
        .field("ease", &ScaleTweenUI::ease)
        .field("loop", &ScaleTweenUI::loop)
        .field("ignoreTimeScale", &ScaleTweenUI::ignoreTimeScale)
        .method("PlayForward", &ScaleTweenUI::PlayForward)
        .method("PlayReverse", &ScaleTweenUI::PlayReverse);
}

TM_REGISTER(ScaleTweenUI)

}  // namespace engine
