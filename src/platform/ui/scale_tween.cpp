#include "platform/ui/scale_tween.h"

#include <cmath>

#include "platform/core/time.h"

namespace engine {

float ScaleTweenUI::Evaluate(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::EaseInQuad:
            return t * t;
        case Ease::EaseOutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::EaseInOutQuad:
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::EaseOutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

void ScaleTweenUI::Apply(float t) {
    float e = Evaluate(ease, Mathf::Clamp01(t));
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
