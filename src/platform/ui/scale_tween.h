#pragma once
// The interface toolkit's scale tween: plays when it is enabled (popups scale in).
#include "platform/core/gameobject.h"

namespace engine {

class ScaleTweenUI : public Behaviour {
    TM_OBJECT(ScaleTweenUI, Behaviour)
    enum class Ease { Linear = 0, EaseInQuad = 1, EaseOutQuad = 2, EaseInOutQuad = 3, EaseOutBack = 4 };
    enum class LoopMode { Once = 0, Restart = 1, PingPong = 2 };

    Vector3 from = Vector3::zero();
    Vector3 to = Vector3::one();
    float duration = 0.3f;  // seconds; callers read it to time what follows
    float delay = 0;
    Ease ease = Ease::EaseOutBack;
    LoopMode loop = LoopMode::Once;
    bool ignoreTimeScale = true;  // popups scale in while the game is paused

    // Scale from `from` to `to` (forward) or back (reverse) from the start.
    void PlayForward();
    void PlayReverse();
    bool isPlaying() const { return playing_; }
    // The curve's value at t in [0, 1].
    static float Evaluate(Ease e, float t);

    void OnEnable() override { PlayForward(); }
    void Update() override;

    static void Describe(TypeBuilder<ScaleTweenUI>& t);

  private:
    void Apply(float t);
    bool playing_ = false;
    bool reverse_ = false;
    float elapsed_ = 0;
};

}  // namespace engine
