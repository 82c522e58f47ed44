/*
 * Turns one configured component into one tween call. A play takes two steps: RequestFor chooses
 * the value and arguments for the configured type without touching the object, then Play passes
 * them to the matching Tweens function. Start and OnEnable each serve one automatic call type and
 * share ScheduleAutoPlay, while Manual players wait for a caller. The name tables let the field
 * codecs translate both enums.
 */
#include "shell/tween_player.h"

#include "shell/enum_names.h"

using engine::TweenArgs;
using engine::Tweens;

namespace {

constexpr std::array<const char*, 3> kCallTypeNames = {"WhenCreated", "WhenActivated", "Manual"};
// TweenTypeName uses the enum value as the index, so this order must stay that of TweenType:
// ScaleTo is 4 and finds the fifth name.
constexpr std::array<const char*, 12> kTweenTypeNames = {
    "MoveTo",        "MoveFrom",      "RotateTo",   "RotateFrom", "ScaleTo",       "ScaleFrom",
    "ShakePosition", "ShakeRotation", "ShakeScale", "PunchScale", "PunchRotation", "PunchPosition",
};

}  // namespace

const char* TweenTypeName(TweenPlayer::TweenType t) {
    const int i = static_cast<int>(t);
    // A number cast to the enum may lie outside it: 12 is past the last index, 11, and gives "?"
    // instead of reading beyond the table.
    return i >= 0 && i < static_cast<int>(kTweenTypeNames.size()) ? kTweenTypeNames[static_cast<size_t>(i)]
                                                                  : "?";
}

void engine::FieldCodec<TweenPlayer::CallType>::Load(TweenPlayer::CallType& v, const Json& j,
                                                     LoadContext& c) {
    shell_enums::Load(v, j, c, kCallTypeNames, "call type");
}
std::string engine::FieldCodec<TweenPlayer::CallType>::Text(const TweenPlayer::CallType& v) {
    return shell_enums::Text(v, kCallTypeNames);
}
void engine::FieldCodec<TweenPlayer::TweenType>::Load(TweenPlayer::TweenType& v, const Json& j,
                                                      LoadContext& c) {
    shell_enums::Load(v, j, c, kTweenTypeNames, "tween type");
}
std::string engine::FieldCodec<TweenPlayer::TweenType>::Text(const TweenPlayer::TweenType& v) {
    return shell_enums::Text(v, kTweenTypeNames);
}

void TweenPlayer::Start() {
    Transform* t = transform();
    // Taken before the WhenCreated play is scheduled, so the three values hold the pose from
    // before that play moves anything.
    initialPos = isLocal ? t->localPosition : t->position();
    initialRot = isLocal ? t->localEulerAngles : t->eulerAngles();
    initialScale = isLocal ? t->localScale : t->lossyScale();
    if (callType == CallType::WhenCreated) ScheduleAutoPlay();
}

void TweenPlayer::OnEnable() {
    // Unlike the play from Start, this one repeats each time the object is activated again.
    if (callType == CallType::WhenActivated) ScheduleAutoPlay();
}

void TweenPlayer::ScheduleAutoPlay() {
    // callDelayTime counts only with useCallDelay set. The tween's own delay comes on top: a move
    // with callDelayTime 2 and delay 0.5 sets off about 2.5 seconds after scheduling at normal
    // speed.
    Invoke("PlayTween", useCallDelay ? callDelayTime : 0.f);
}

void TweenPlayer::PlayTween() {
    if (auto r = RequestFor(false)) Play(gameObject(), *r);
}

void TweenPlayer::PlayTweenReverse() {
    if (auto r = RequestFor(true)) Play(gameObject(), *r);
}

std::optional<TweenPlayer::Request> TweenPlayer::RequestFor(bool reverse) const {
    // Reverse swaps only the value. The type stays, so a MoveFrom played in reverse is still a
    // MoveFrom, now with tweenReverseValue.
    const Vector3 value = reverse ? tweenReverseValue : tweenValue;
    auto full = [&] {
        return TweenArgs::Over(time).Delay(delay).Easing(easeType).Looping(loopType).Local(isLocal).RealTime(
            ignoreTimeScale);
    };
    switch (tweenType) {
        case TweenType::MoveTo:
        case TweenType::MoveFrom:
        case TweenType::RotateTo:
        case TweenType::RotateFrom:
        case TweenType::ScaleTo:
        case TweenType::ScaleFrom:
            return Request{tweenType, value, full()};
        // Shakes keep the forward amount both ways and take only the length; the rest stays the
        // facility's defaults.
        case TweenType::ShakePosition:
        case TweenType::ShakeRotation:
        case TweenType::ShakeScale:
            return Request{tweenType, tweenValue, TweenArgs::Over(time)};
        // Punches never get the local flag.
        case TweenType::PunchScale:
        case TweenType::PunchRotation:
        case TweenType::PunchPosition:
            return Request{tweenType, value, full().Local(false)};
    }
    // The switch has no default, so a compiler that checks enum switches can point out a newly
    // added type. Only a value outside the enum gets here.
    return std::nullopt;
}

engine::TweenId TweenPlayer::Play(GameObject* go, const Request& r) {
    // Static, and it reads the type from the request rather than from a player, so a request can
    // be played on whichever object is passed in.
    switch (r.type) {
        case TweenType::MoveTo:
            return Tweens::MoveTo(go, r.value, r.args);
        case TweenType::MoveFrom:
            return Tweens::MoveFrom(go, r.value, r.args);
        case TweenType::RotateTo:
            return Tweens::RotateTo(go, r.value, r.args);
        case TweenType::RotateFrom:
            return Tweens::RotateFrom(go, r.value, r.args);
        case TweenType::ScaleTo:
            return Tweens::ScaleTo(go, r.value, r.args);
        case TweenType::ScaleFrom:
            return Tweens::ScaleFrom(go, r.value, r.args);
        case TweenType::ShakePosition:
            return Tweens::ShakePosition(go, r.value, r.args);
        case TweenType::ShakeRotation:
            return Tweens::ShakeRotation(go, r.value, r.args);
        case TweenType::ShakeScale:
            return Tweens::ShakeScale(go, r.value, r.args);
        case TweenType::PunchScale:
            return Tweens::PunchScale(go, r.value, r.args);
        case TweenType::PunchRotation:
            return Tweens::PunchRotation(go, r.value, r.args);
        case TweenType::PunchPosition:
            return Tweens::PunchPosition(go, r.value, r.args);
    }
    return 0;
}

void TweenPlayer::Describe(TypeBuilder<TweenPlayer>& t) {
    // ScheduleAutoPlay passes the string "PlayTween" to Invoke, so the name registered below and
    // that string must change together.
    t.field("callType", &TweenPlayer::callType)
        .field("useCallDelay", &TweenPlayer::useCallDelay)
        .field("callDelayTime", &TweenPlayer::callDelayTime)
        .field("tweenType", &TweenPlayer::tweenType)
        .field("tweenValue", &TweenPlayer::tweenValue)
        .field("time", &TweenPlayer::time)
        .field("delay", &TweenPlayer::delay)
        .field("easeType", &TweenPlayer::easeType)
        .field("loopType", &TweenPlayer::loopType)
        .field("isLocal", &TweenPlayer::isLocal)
        .field("ignoreTimeScale", &TweenPlayer::ignoreTimeScale)
        .field("initialPos", &TweenPlayer::initialPos)
        .field("initialRot", &TweenPlayer::initialRot)
        .field("initialScale", &TweenPlayer::initialScale)
        .field("tweenReverseValue", &TweenPlayer::tweenReverseValue)
        .method("PlayTween", &TweenPlayer::PlayTween)
        .method("PlayTweenReverse", &TweenPlayer::PlayTweenReverse);
}

TM_REGISTER(TweenPlayer)
