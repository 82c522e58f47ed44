/*
 * Computes eased values between two numbers from a progress value, and turns ease and loop types
 * into names and back. Ease picks the formula by type and hands the bounce, elastic and punch
 * curves to helpers, while PunchCurve can also be called directly. The name tables are indexed by
 * enumerator value, so text parsing, scene loading and name lookup all rest on the same order.
 * Parsing and loading meet in ParseNamed; loading also takes JSON integers and reports bad input
 * through the load context. Nothing here keeps state between calls.
 */
#include "platform/tween/ease.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// The classic formulas, kept as they were so that tuned animations look the same.
float OutBounce(float start, float end, float v) {
    // From here on end holds the distance, not the end value. Four parabolas follow, and 7.5625 is
    // 2.75 squared, so the first reaches the full distance exactly at v = 1/2.75. For v = 0.5 the
    // second applies: v becomes about -0.045 and the result is 0.7656 of the distance.
    end -= start;
    if (v < 1 / 2.75f) return end * (7.5625f * v * v) + start;
    if (v < 2 / 2.75f) {
        v -= 1.5f / 2.75f;
        return end * (7.5625f * v * v + .75f) + start;
    }
    if (v < 2.5f / 2.75f) {
        v -= 2.25f / 2.75f;
        return end * (7.5625f * v * v + .9375f) + start;
    }
    v -= 2.625f / 2.75f;
    return end * (7.5625f * v * v + .984375f) + start;
}

float InBounce(float start, float end, float v) {
    end -= start;
    // The out curve run backwards and turned upside down: at v = 0 it subtracts the whole distance
    // and gives start.
    return end - OutBounce(0, end, 1 - v) + start;
}

float Elastic(EaseType type, float start, float end, float v) {
    end -= start;
    const float p = .3f;
    const float a = end;
    // A quarter period of phase puts the sine at -1 where the shifted v is 0, which makes the in
    // and out formulas meet start and end there.
    const float s = p / 4;
    // The end points are returned directly because the decayed sine is not zero there:
    // easeInElastic at 0 would be off by 1/2048 of the distance.
    if (v == 0) return start;
    switch (type) {
        case EaseType::easeInElastic:
            if (v == 1) return start + end;
            v -= 1;
            return -(a * std::pow(2.f, 10 * v) * std::sin((v - s) * (2 * kPi) / p)) + start;
        case EaseType::easeOutElastic:
            if (v == 1) return start + end;
            return a * std::pow(2.f, -10 * v) * std::sin((v - s) * (2 * kPi) / p) + end + start;
        default:  // in-out
            // Progress runs from 0 to 2 here: the first unit is a half-height in curve, the second
            // a half-height out curve, and both give the midpoint at 1.
            v /= .5f;
            if (v == 2) return start + end;
            if (v < 1) {
                v -= 1;
                return -.5f * (a * std::pow(2.f, 10 * v) * std::sin((v - s) * (2 * kPi) / p)) + start;
            }
            v -= 1;
            return a * std::pow(2.f, -10 * v) * std::sin((v - s) * (2 * kPi) / p) * .5f + end + start;
    }
}

// The position of a name is its enumerator's number, so the order must match EaseType. With fewer
// names than kEaseTypeCount the last entries would be null pointers, which the comparison in
// ParseNamed cannot take.
constexpr std::array<const char*, kEaseTypeCount> kEaseNames = {
    "easeInQuad",     "easeOutQuad",      "easeInOutQuad",  "easeInCubic", "easeOutCubic",  "easeInOutCubic",
    "easeInQuart",    "easeOutQuart",     "easeInOutQuart", "easeInQuint", "easeOutQuint",  "easeInOutQuint",
    "easeInSine",     "easeOutSine",      "easeInOutSine",  "easeInExpo",  "easeOutExpo",   "easeInOutExpo",
    "easeInCirc",     "easeOutCirc",      "easeInOutCirc",  "linear",      "spring",        "easeInBounce",
    "easeOutBounce",  "easeInOutBounce",  "easeInBack",     "easeOutBack", "easeInOutBack", "easeInElastic",
    "easeOutElastic", "easeInOutElastic", "punch"};
constexpr std::array<const char*, 3> kLoopNames = {"none", "loop", "pingPong"};

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because std::tolower is undefined for negative values, which a plain char
    // may hold.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A name from `names` or its number.
template <size_t N>
std::optional<int> ParseNamed(std::string_view text, const std::array<const char*, N>& names) {
    // Names are tried first, then the text is read as a number.
    for (size_t i = 0; i < N; ++i)
        if (SameNoCase(text, names[i])) return static_cast<int>(i);
    int n = -1;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The number must use up the whole text and lie within the table: for eases "21" gives 21,
    // while "21x", "-1", "33" and empty text give nothing.
    if (err == std::errc() && end == text.data() + text.size() && n >= 0 && n < static_cast<int>(N)) return n;
    return std::nullopt;
}

// Takes a JSON integer or a string, and the string may itself hold a name or a number. Anything
// else, such as 21.0 or an index outside the table, is reported through the context and yields an
// empty result.
template <size_t N>
std::optional<int> LoadNamed(const Json& j, const std::array<const char*, N>& names, const char* what,
                             LoadContext& c) {
    std::optional<int> r;
    if (j.is_number_integer()) {
        int n = j.get<int>();
        if (n >= 0 && n < static_cast<int>(N)) r = n;
    } else if (j.is_string()) {
        r = ParseNamed(j.get<std::string>(), names);
    }
    if (!r)
        c.Fail(std::string("expected ") + what + ": a number from 0 to " + std::to_string(N - 1) +
               " or a name such as \"" + names[1] + "\", not " + j.dump());
    return r;
}

}  // namespace

float PunchCurve(float amplitude, float t) {
    // The sine is not zero at t = 1, so the curve is closed by hand. In between it first peaks
    // near t = 0.075 at about 0.59 of the amplitude.
    if (t == 0 || t == 1) return 0;
    const float period = .3f;
    return amplitude * std::pow(2.f, -10 * t) * std::sin(t * (2 * kPi) / period);
}

float Ease(EaseType type, float start, float end, float v) {
    // Only linear and spring clamp v. The others count on v in [0, 1]; easeInCirc, for one, takes
    // the root of a negative number above 1.
    const float d = end - start;
    switch (type) {
        case EaseType::easeInQuad:
            return d * v * v + start;
        case EaseType::easeOutQuad:
            return -d * v * (v - 2) + start;
        case EaseType::easeInOutQuad:
            // The in-out curves double v and join two halves at 1. For v = 0.75 it becomes 1.5,
            // then 0.5, and the result is 0.875 of the distance.
            v /= .5f;
            if (v < 1) return d / 2 * v * v + start;
            v -= 1;
            return -d / 2 * (v * (v - 2) - 1) + start;
        case EaseType::easeInCubic:
            return d * v * v * v + start;
        case EaseType::easeOutCubic:
            v -= 1;
            return d * (v * v * v + 1) + start;
        case EaseType::easeInOutCubic:
            v /= .5f;
            if (v < 1) return d / 2 * v * v * v + start;
            // Shifts the second half to [-1, 0], so the cube ends at 0 and the sum at the full
            // distance.
            v -= 2;
            return d / 2 * (v * v * v + 2) + start;
        case EaseType::easeInQuart:
            return d * v * v * v * v + start;
        case EaseType::easeOutQuart:
            v -= 1;
            return -d * (v * v * v * v - 1) + start;
        case EaseType::easeInOutQuart:
            v /= .5f;
            if (v < 1) return d / 2 * v * v * v * v + start;
            v -= 2;
            return -d / 2 * (v * v * v * v - 2) + start;
        case EaseType::easeInQuint:
            return d * v * v * v * v * v + start;
        case EaseType::easeOutQuint:
            v -= 1;
            return d * (v * v * v * v * v + 1) + start;
        case EaseType::easeInOutQuint:
            v /= .5f;
            if (v < 1) return d / 2 * v * v * v * v * v + start;
            v -= 2;
            return d / 2 * (v * v * v * v * v + 2) + start;
        case EaseType::easeInSine:
            return -d * std::cos(v * (kPi / 2)) + d + start;
        case EaseType::easeOutSine:
            return d * std::sin(v * (kPi / 2)) + start;
        case EaseType::easeInOutSine:
            return -d / 2 * (std::cos(kPi * v) - 1) + start;
        case EaseType::easeInExpo:
            return d * std::pow(2.f, 10 * (v - 1)) + start;
        case EaseType::easeOutExpo:
            return d * (-std::pow(2.f, -10 * v) + 1) + start;
        case EaseType::easeInOutExpo:
            v /= .5f;
            if (v < 1) return d / 2 * std::pow(2.f, 10 * (v - 1)) + start;
            v -= 1;
            return d / 2 * (-std::pow(2.f, -10 * v) + 2) + start;
        case EaseType::easeInCirc:
            return -d * (std::sqrt(1 - v * v) - 1) + start;
        case EaseType::easeOutCirc:
            v -= 1;
            return d * std::sqrt(1 - v * v) + start;
        case EaseType::easeInOutCirc:
            v /= .5f;
            if (v < 1) return -d / 2 * (std::sqrt(1 - v * v) - 1) + start;
            v -= 2;
            return d / 2 * (std::sqrt(1 - v * v) + 1) + start;
        case EaseType::linear:
            return start + d * Mathf::Clamp01(v);
        case EaseType::spring:
            // Clamped first because std::pow of a negative base with exponent 2.2 is not a number.
            // The curve overshoots on its way: v = 0.5 already gives about 1.05 of the distance.
            v = Mathf::Clamp01(v);
            v = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1 - v, 2.2f) + v) *
                (1 + 1.2f * (1 - v));
            return start + d * v;
        case EaseType::easeInBounce:
            return InBounce(start, end, v);
        case EaseType::easeOutBounce:
            return OutBounce(start, end, v);
        case EaseType::easeInOutBounce:
            if (v < .5f) return InBounce(0, d, v * 2) * .5f + start;
            return OutBounce(0, d, v * 2 - 1) * .5f + d * .5f + start;
        case EaseType::easeInBack: {
            const float s = 1.70158f;
            // Dips about 10% of the distance behind start, near v = 0.42, before heading for end.
            return d * v * v * ((s + 1) * v - s) + start;
        }
        case EaseType::easeOutBack: {
            const float s = 1.70158f;
            v -= 1;
            return d * (v * v * ((s + 1) * v + s) + 1) + start;
        }
        case EaseType::easeInOutBack: {
            const float s = 1.70158f * 1.525f;
            v /= .5f;
            if (v < 1) return d / 2 * (v * v * ((s + 1) * v - s)) + start;
            v -= 2;
            return d / 2 * (v * v * ((s + 1) * v + s) + 2) + start;
        }
        case EaseType::easeInElastic:
        case EaseType::easeOutElastic:
        case EaseType::easeInOutElastic:
            return Elastic(type, start, end, v);
        case EaseType::punch:
            // Here end sets the height of the swing; the value comes back to start at v = 1.
            return start + PunchCurve(d, v);
    }
    // Reached by numbers outside the enumeration: a plain straight line, without clamping.
    return start + d * v;
}

const char* EaseTypeName(EaseType type) {
    int i = static_cast<int>(type);
    // A value outside the table gives "?", so the result can be used as text without a null check.
    return i >= 0 && i < kEaseTypeCount ? kEaseNames[static_cast<size_t>(i)] : "?";
}

std::optional<EaseType> ParseEaseType(std::string_view text) {
    if (auto i = ParseNamed(text, kEaseNames)) return static_cast<EaseType>(*i);
    return std::nullopt;
}

const char* LoopTypeName(LoopType type) {
    int i = static_cast<int>(type);
    // The 3 must stay equal to the size of kLoopNames.
    return i >= 0 && i < 3 ? kLoopNames[static_cast<size_t>(i)] : "?";
}

std::optional<LoopType> ParseLoopType(std::string_view text) {
    if (auto i = ParseNamed(text, kLoopNames)) return static_cast<LoopType>(*i);
    return std::nullopt;
}

void FieldCodec<EaseType>::Load(EaseType& v, const Json& j, LoadContext& c) {
    // On failure v keeps the value it had, so a bad scene entry leaves the field as it was.
    if (auto i = LoadNamed(j, kEaseNames, "an ease type", c)) v = static_cast<EaseType>(*i);
}

void FieldCodec<LoopType>::Load(LoopType& v, const Json& j, LoadContext& c) {
    if (auto i = LoadNamed(j, kLoopNames, "a loop type", c)) v = static_cast<LoopType>(*i);
}

}  // namespace engine
