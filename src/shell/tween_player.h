#pragma once
// One move, rotate, scale, shake or punch tween configured on its own object, played by itself when the
// object is created or activated, or when a caller asks (forwards or in reverse).
#include <optional>

#include "data/game.h"
#include "platform/tween/tween.h"

class TweenPlayer : public Behaviour {
    TM_OBJECT(TweenPlayer, Behaviour)
    TweenPlayer() { SetWantsUpdate(false); }

    // Scene data gives these by number or by name.
    enum class CallType { WhenCreated, WhenActivated, Manual };
    enum class TweenType {
        MoveTo,
        MoveFrom,
        RotateTo,
        RotateFrom,
        ScaleTo,
        ScaleFrom,
        ShakePosition,
        ShakeRotation,
        ShakeScale,
        PunchScale,
        PunchRotation,
        PunchPosition,
    };

    CallType callType = CallType::WhenCreated;
    bool useCallDelay = false;
    float callDelayTime = 0;  // seconds of game time before an automatic play
    TweenType tweenType = TweenType::MoveTo;
    Vector3 tweenValue;
    float time = 1;   // the tween's length; callers time what follows by it
    float delay = 0;  // the tween's own wait before it moves
    engine::EaseType easeType = engine::EaseType::easeInQuad;
    engine::LoopType loopType = engine::LoopType::none;
    bool isLocal = true;
    bool ignoreTimeScale = false;
    // Where the object stood when it was created (local values with isLocal, world ones otherwise).
    Vector3 initialPos;
    Vector3 initialRot;
    Vector3 initialScale;
    Vector3 tweenReverseValue;

    void PlayTween();
    void PlayTweenReverse();

    // What one play asks of the tween facility.
    struct Request {
        TweenType type;
        Vector3 value;
        engine::TweenArgs args;
    };
    // Empty for a type outside the table: such a player plays nothing.
    std::optional<Request> RequestFor(bool reverse) const;
    static engine::TweenId Play(GameObject* go, const Request& r);

    void Start() override;
    void OnEnable() override;

    static void Describe(TypeBuilder<TweenPlayer>& t);

  private:
    void ScheduleAutoPlay();
};

const char* TweenTypeName(TweenPlayer::TweenType t);

template <>
struct engine::FieldCodec<TweenPlayer::CallType> {
    static void Load(TweenPlayer::CallType& v, const Json& j, LoadContext& c);
    static void Copy(TweenPlayer::CallType& d, const TweenPlayer::CallType& s, CloneContext&) { d = s; }
    static std::string Text(const TweenPlayer::CallType& v);
};
template <>
struct engine::FieldCodec<TweenPlayer::TweenType> {
    static void Load(TweenPlayer::TweenType& v, const Json& j, LoadContext& c);
    static void Copy(TweenPlayer::TweenType& d, const TweenPlayer::TweenType& s, CloneContext&) { d = s; }
    static std::string Text(const TweenPlayer::TweenType& v);
};
