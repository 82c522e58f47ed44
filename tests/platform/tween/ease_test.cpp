/*
 * Checks the easing curves, the text names of the ease and loop types, and their loading from
 * JSON. One table holds the expected values of the curves, and its row order is compared with the
 * enum numbers, which the later tests rely on when they pass plain numbers. The codec test loads
 * good and bad values through a recording context, so it can check both what was stored and what
 * was reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/ease.h"

using namespace engine;

namespace {

// Expected results for a curve run from 0 to 1, read at t = 0, .5 and 1. A row may leave that
// range: easeOutBack is at about 1.09 halfway, and punch comes back to 0 at the end.
struct EaseCase {
    EaseType type;
    float at0, atHalf, at1;
};

// Values of the classic curves from 0 to 1. The expo pair keeps its 2^-10 quirk at one end.
const EaseCase kEases[] = {
    {EaseType::easeInQuad, 0, .25f, 1},
    {EaseType::easeOutQuad, 0, .75f, 1},
    {EaseType::easeInOutQuad, 0, .5f, 1},
    {EaseType::easeInCubic, 0, .125f, 1},
    {EaseType::easeOutCubic, 0, .875f, 1},
    {EaseType::easeInOutCubic, 0, .5f, 1},
    {EaseType::easeInQuart, 0, .0625f, 1},
    {EaseType::easeOutQuart, 0, .9375f, 1},
    {EaseType::easeInOutQuart, 0, .5f, 1},
    {EaseType::easeInQuint, 0, .03125f, 1},
    {EaseType::easeOutQuint, 0, .96875f, 1},
    {EaseType::easeInOutQuint, 0, .5f, 1},
    {EaseType::easeInSine, 0, .2928932f, 1},
    {EaseType::easeOutSine, 0, .7071068f, 1},
    {EaseType::easeInOutSine, 0, .5f, 1},
    {EaseType::easeInExpo, 1.f / 1024, .03125f, 1},
    {EaseType::easeOutExpo, 0, .96875f, 1 - 1.f / 1024},
    {EaseType::easeInOutExpo, 1.f / 2048, .5f, 1 - 1.f / 2048},
    {EaseType::easeInCirc, 0, .1339746f, 1},
    {EaseType::easeOutCirc, 0, .8660254f, 1},
    {EaseType::easeInOutCirc, 0, .5f, 1},
    {EaseType::linear, 0, .5f, 1},
    {EaseType::spring, 0, 1.0510158f, 1},
    {EaseType::easeInBounce, 0, .234375f, 1},
    {EaseType::easeOutBounce, 0, .765625f, 1},
    {EaseType::easeInOutBounce, 0, .5f, 1},
    {EaseType::easeInBack, 0, -.0876975f, 1},
    {EaseType::easeOutBack, 0, 1.0876975f, 1},
    {EaseType::easeInOutBack, 0, .5f, 1},
    {EaseType::easeInElastic, 0, -.015625f, 1},
    {EaseType::easeOutElastic, 0, 1.015625f, 1},
    {EaseType::easeInOutElastic, 0, .5f, 1},
    {EaseType::punch, 0, -.0270633f, 0},
};

TEST(Ease, EveryTypeAtStartMiddleAndEnd) {
    // Fatal, because a type added without a row here would otherwise go unchecked.
    ASSERT_EQ(std::size(kEases), static_cast<size_t>(kEaseTypeCount));
    // The last check in this loop runs from 2 to -4, a distance of -6: easeInQuad at .5 must give
    // 2 - 6 * .25 = .5.
    for (size_t i = 0; i < std::size(kEases); ++i) {
        const EaseCase& c = kEases[i];
        SCOPED_TRACE(EaseTypeName(c.type));
        EXPECT_EQ(static_cast<int>(c.type), static_cast<int>(i));  // the table order is the data numbering
        EXPECT_NEAR(Ease(c.type, 0, 1, 0), c.at0, 1e-6);
        EXPECT_NEAR(Ease(c.type, 0, 1, .5f), c.atHalf, 1e-5);
        EXPECT_NEAR(Ease(c.type, 0, 1, 1), c.at1, 1e-6);
        // Every curve scales with the distance, so tweens may ease once and blend vectors.
        for (float t : {.1f, .3f, .5f, .7f, .9f})
            EXPECT_NEAR(Ease(c.type, 2, -4, t), 2 - 6 * Ease(c.type, 0, 1, t), 1e-4) << "t=" << t;
    }
}

TEST(Ease, PunchCurveSwingsBothWaysAndDiesAway) {
    EXPECT_EQ(PunchCurve(1, 0), 0);
    EXPECT_EQ(PunchCurve(1, 1), 0);
    float peak = 0, trough = 0;
    // Both ends are pinned to exactly 0 above, so only the 99 points between them are searched for
    // the swing.
    for (int i = 1; i < 100; ++i) {
        float v = PunchCurve(1, static_cast<float>(i) / 100);
        peak = std::max(peak, v);
        trough = std::min(trough, v);
    }
    EXPECT_GT(peak, .5f);
    EXPECT_LT(trough, -.1f);
    EXPECT_LT(std::abs(PunchCurve(1, .95f)), .01f);
}

TEST(EaseNames, RoundTripByNameAndNumber) {
    for (int i = 0; i < kEaseTypeCount; ++i) {
        auto t = static_cast<EaseType>(i);
        EXPECT_EQ(ParseEaseType(EaseTypeName(t)), t);
        EXPECT_EQ(ParseEaseType(std::to_string(i)), t);
    }
    EXPECT_EQ(ParseEaseType("EASEOUTBOUNCE"), EaseType::easeOutBounce);
    EXPECT_EQ(ParseLoopType("pingpong"), LoopType::pingPong);
    EXPECT_EQ(ParseLoopType("1"), LoopType::loop);
    // 33 is one past the last number, as the types run from 0 to 32. The other entries show that
    // the whole text has to match: a prefix, a trailing letter or a trailing space is refused.
    for (const char* bad : {"", "33", "-1", "easeOut", "2x", "linear "})
        EXPECT_FALSE(ParseEaseType(bad)) << bad;
    EXPECT_FALSE(ParseLoopType("3"));
}

// Collects load failures so a test can count and read them. Resolve returns an empty target, since
// enum values hold no references.
class FailRecorder : public LoadContext {
  public:
    RefTarget Resolve(const Json&) override { return {}; }
    void Fail(const std::string& m) override { errors.push_back(m); }
    std::vector<std::string> errors;
};

TEST(EaseCodec, LoadsNumberOrNameAndRejectsTheRest) {
    FailRecorder c;
    EaseType e = EaseType::linear;
    // 24 is the row of easeOutBounce in kEases, counted from 0.
    FieldCodec<EaseType>::Load(e, Json(24), c);
    EXPECT_EQ(e, EaseType::easeOutBounce);
    FieldCodec<EaseType>::Load(e, Json("spring"), c);
    EXPECT_EQ(e, EaseType::spring);
    EXPECT_EQ(FieldCodec<EaseType>::Text(e), "spring");
    EXPECT_TRUE(c.errors.empty());

    // Each bad value must add exactly one message. They are kept in this order, so the one about
    // bouncy is errors[2].
    for (Json bad : {Json(33), Json(-1), Json("bouncy"), Json(1.5), Json(true)}) {
        FieldCodec<EaseType>::Load(e, bad, c);
        EXPECT_EQ(e, EaseType::spring) << bad.dump();  // left as it was
    }
    ASSERT_EQ(c.errors.size(), 5u);
    EXPECT_NE(c.errors[2].find("\"bouncy\""), std::string::npos) << c.errors[2];
    EXPECT_NE(c.errors[2].find("0 to 32"), std::string::npos) << c.errors[2];

    LoopType l = LoopType::none;
    FieldCodec<LoopType>::Load(l, Json("pingPong"), c);
    EXPECT_EQ(l, LoopType::pingPong);
    FieldCodec<LoopType>::Load(l, Json(1), c);
    EXPECT_EQ(l, LoopType::loop);
    // The recorder still holds the five earlier messages, so this one refusal makes six.
    FieldCodec<LoopType>::Load(l, Json(3), c);
    EXPECT_EQ(l, LoopType::loop);
    EXPECT_EQ(c.errors.size(), 6u);
}

}  // namespace
