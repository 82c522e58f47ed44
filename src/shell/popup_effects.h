#pragma once
// Small effects the popups and panels put on their objects: scale-in and close, a move, a close animation,
// a repeating pulse, and hiding an object a while after it shows.
#include "data/game.h"
#include "platform/anim/animator.h"
#include "platform/ui/scale_tween.h"

class EffectMe_UI : public Behaviour {
    TM_OBJECT(EffectMe_UI, Behaviour)
    EffectMe_UI() { SetWantsUpdate(false); }

    // Which coordinates PlayTweenPostion takes from PostionValuse.
    enum class X_OR_Y { X, Y, XY };

    bool CloseButton = false;  // the scale effect closes the popup when it ends
    Ref<GameObject> CloseingObject;
    bool tween_position = false;
    bool AnimtionEffect = false;
    X_OR_Y Axis_Type = X_OR_Y::X;
    Vector3 PostionValuse;  // world coordinates
    float Postion_Move_Time = 0;
    Ref<engine::ScaleTweenUI> tweenScale_parent;  // the scale tween last played

    void PingPong(engine::ScaleTweenUI* scale);
    void CLosePanal();
    void PlayTweenPostion(GameObject* target);
    // The close animation, then the close itself half a second later.
    void PlayAnimation(engine::Animator* animator);
    void ClosePopUp();

    static void Describe(TypeBuilder<EffectMe_UI>& t);

  private:
    void CloseThroughController();
};

template <>
struct engine::FieldCodec<EffectMe_UI::X_OR_Y> {
    static void Load(EffectMe_UI::X_OR_Y& v, const Json& j, LoadContext& c);
    static void Copy(EffectMe_UI::X_OR_Y& d, const EffectMe_UI::X_OR_Y& s, CloneContext&) { d = s; }
    static std::string Text(const EffectMe_UI::X_OR_Y& v);
};

// A repeating horizontal pulse of `play`, first after `startdelay` seconds, then every `delay` seconds.
class popAnim : public Behaviour {
    TM_OBJECT(popAnim, Behaviour)
    popAnim() { SetWantsUpdate(false); }

    float delay = 0;
    float startdelay = 0;
    Ref<GameObject> play;

    void Start() override;
    // One pulse: wider, back, wider, back.
    void playAnim();

    static void Describe(TypeBuilder<popAnim>& t);

  private:
    Routine Pulse();
};

// Hides (or destroys) its object `time` seconds after each time it is shown.
class DisableMe : public Behaviour {
    TM_OBJECT(DisableMe, Behaviour)
    DisableMe() { SetWantsUpdate(false); }

    bool destroy = false;
    float time = 0;

    void OnEnable() override;

    static void Describe(TypeBuilder<DisableMe>& t);

  private:
    Routine HideLater();
};
