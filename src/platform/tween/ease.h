#pragma once
// Ease curves and loop types of the tween facility, numbered as scene data numbers them.
#include <optional>
#include <string_view>

#include "platform/core/reflect.h"

namespace engine {

// The numbers are data: scenes store them (0 easeInQuad ... 21 linear, 22 spring ... 32 punch).
enum class EaseType {
    easeInQuad,
    easeOutQuad,
    easeInOutQuad,
    easeInCubic,
    easeOutCubic,
    easeInOutCubic,
    easeInQuart,
    easeOutQuart,
    easeInOutQuart,
    easeInQuint,
    easeOutQuint,
    easeInOutQuint,
    easeInSine,
    easeOutSine,
    easeInOutSine,
    easeInExpo,
    easeOutExpo,
    easeInOutExpo,
    easeInCirc,
    easeOutCirc,
    easeInOutCirc,
    linear,
    spring,
    easeInBounce,
    easeOutBounce,
    easeInOutBounce,
    easeInBack,
    easeOutBack,
    easeInOutBack,
    easeInElastic,
    easeOutElastic,
    easeInOutElastic,
    punch,
};
inline constexpr int kEaseTypeCount = 33;

enum class LoopType { none, loop, pingPong };

// The eased value between start and end at t in [0, 1]. The curves are the classic tween player's, quirks
// included: easeInExpo starts 2^-10 of the way along and easeOutExpo stops 2^-10 short (tweens snap to
// their end points themselves); punch leaves start towards end and comes back to start.
float Ease(EaseType type, float start, float end, float t);

// The classic punch curve: 0 at both ends, a decaying swing of `amplitude` in between.
float PunchCurve(float amplitude, float t);

const char* EaseTypeName(EaseType type);
// By name (any letter case) or by number ("21"); empty for anything else.
std::optional<EaseType> ParseEaseType(std::string_view text);
const char* LoopTypeName(LoopType type);
std::optional<LoopType> ParseLoopType(std::string_view text);

// Scene data gives these either as their number or as their name.
template <>
struct FieldCodec<EaseType> {
    static void Load(EaseType& v, const Json& j, LoadContext& c);
    static void Copy(EaseType& d, const EaseType& s, CloneContext&) { d = s; }
    static std::string Text(const EaseType& v) { return EaseTypeName(v); }
};
template <>
struct FieldCodec<LoopType> {
    static void Load(LoopType& v, const Json& j, LoadContext& c);
    static void Copy(LoopType& d, const LoopType& s, CloneContext&) { d = s; }
    static std::string Text(const LoopType& v) { return LoopTypeName(v); }
};

}  // namespace engine
