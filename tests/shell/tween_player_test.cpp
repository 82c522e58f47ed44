/*
 * Checks TweenPlayer at two levels: the request it builds from its fields, and the motion its
 * object shows as game time moves on. Many tests build a player with Manual, adjust its fields,
 * play it and read the transform back; others let creation, activation, a call delay or scene data
 * start it. The loops that play tweens destroy their object at the end of each round, so no tween
 * runs on into the next case. Time::timeScale is shared by the whole process, so a test that stops
 * time starts it again before its next case.
 */
#include "shell/tween_player.h"

#include "platform/core/time.h"
#include "presentation_fixture.h"

using namespace engine;
using presentation::ExpectVec;
using TT = TweenPlayer::TweenType;
using CT = TweenPlayer::CallType;

namespace {

class TweenPlayerTest : public presentation::PresentationTest {
  protected:
    // A player that only plays when asked, so a test decides when.
    TweenPlayer* Manual(TT type, Vector3 value, float seconds = 0.5f) {
        // The fields are set inside Make's callback because the player acts on callType as soon as
        // it is shown; set afterwards, Manual would come too late to hold it back.
        return Make<TweenPlayer>("box", [&](TweenPlayer& p) {
            p.callType = CT::Manual;
            p.tweenType = type;
            p.tweenValue = value;
            p.time = seconds;
            // Linear easing lets a test work out a halfway position: a move from 0 to 2 is at 1
            // after half its time.
            p.easeType = EaseType::linear;
            p.isLocal = false;
        });
    }
};

// What each type asks of the tween facility, forwards and in reverse: shakes take only their length and
// keep the forward amount, punches never get the local flag.
TEST_F(TweenPlayerTest, RequestsFollowTheTypeTable) {
    // Six stands for time, delay, easeType, loopType, ignoreTimeScale and isLocal. LengthOnly
    // passes time alone, and AllButLocal passes the first five.
    enum class Passes { Six, LengthOnly, AllButLocal };
    const struct {
        TT type;
        Passes passes;
    } cases[] = {
        {TT::MoveTo, Passes::Six},
        {TT::MoveFrom, Passes::Six},
        {TT::RotateTo, Passes::Six},
        {TT::RotateFrom, Passes::Six},
        {TT::ScaleTo, Passes::Six},
        {TT::ScaleFrom, Passes::Six},
        {TT::ShakePosition, Passes::LengthOnly},
        {TT::ShakeRotation, Passes::LengthOnly},
        {TT::ShakeScale, Passes::LengthOnly},
        {TT::PunchScale, Passes::AllButLocal},
        {TT::PunchRotation, Passes::AllButLocal},
        {TT::PunchPosition, Passes::AllButLocal},
    };
    // Whatever a shake leaves out must equal a default TweenArgs, so the expected values follow
    // the defaults if those change.
    const TweenArgs defaults;
    TweenPlayer* p = Manual(TT::MoveTo, {1, 2, 3});
    p->tweenReverseValue = {4, 5, 6};
    p->time = 2;
    p->delay = 0.5f;
    p->easeType = EaseType::easeInBounce;
    p->loopType = LoopType::pingPong;
    p->isLocal = true;
    p->ignoreTimeScale = true;
    for (const auto& c : cases) {
        for (bool reverse : {false, true}) {
            SCOPED_TRACE(std::string(TweenTypeName(c.type)) + (reverse ? " reverse" : " forward"));
            p->tweenType = c.type;
            auto r = p->RequestFor(reverse);
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(r->type, c.type);
            const bool shake = c.passes == Passes::LengthOnly;
            // For example, MoveTo in reverse asks for {4, 5, 6}, while ShakeScale in reverse still
            // asks for {1, 2, 3}.
            EXPECT_EQ(r->value, reverse && !shake ? Vector3(4, 5, 6) : Vector3(1, 2, 3));
            EXPECT_FLOAT_EQ(r->args.time, 2);
            EXPECT_FLOAT_EQ(r->args.delay, shake ? defaults.delay : 0.5f);
            EXPECT_EQ(r->args.easeType, shake ? defaults.easeType : EaseType::easeInBounce);
            EXPECT_EQ(r->args.loopType, shake ? defaults.loopType : LoopType::pingPong);
            EXPECT_EQ(r->args.ignoreTimeScale, shake ? defaults.ignoreTimeScale : true);
            // The player's own flag is on throughout, so a false here shows that shakes and
            // punches drop it.
            EXPECT_EQ(r->args.isLocal, c.passes == Passes::Six);
        }
    }
    // Numbers outside the table give an empty request, and both play calls must then do nothing
    // rather than start some other tween.
    for (int bad : {12, -1}) {
        p->tweenType = static_cast<TT>(bad);
        EXPECT_FALSE(p->RequestFor(false).has_value()) << bad;
        p->PlayTween();
        p->PlayTweenReverse();
        EXPECT_EQ(Tweens::Count(p->gameObject()), 0) << bad;
    }
}

enum class Prop { Position, Rotation, Scale };
// Reads the local values, the ones that the tweens in the next test are seen to change.
Vector3 Read(Transform* t, Prop p) {
    switch (p) {
        case Prop::Position:
            return t->localPosition;
        case Prop::Rotation:
            return t->localEulerAngles;
        case Prop::Scale:
            return t->localScale;
    }
    // Reached only by a value that is none of the three enumerators.
    return {};
}

// Each type starts the facility's tween of its kind and ends where that tween ends.
TEST_F(TweenPlayerTest, EachTypePlaysItsTween) {
    const struct {
        TT type;
        TweenKind kind;
        Prop prop;
        Vector3 value;
        bool from;       // jumps to the value at once and returns
        bool endsThere;  // ends on the value (else back where it began)
    } cases[] = {
        {TT::MoveTo, TweenKind::Move, Prop::Position, {2, -1, 0}, false, true},
        {TT::MoveFrom, TweenKind::Move, Prop::Position, {2, -1, 0}, true, false},
        {TT::RotateTo, TweenKind::Rotate, Prop::Rotation, {0, 0, 90}, false, true},
        {TT::RotateFrom, TweenKind::Rotate, Prop::Rotation, {0, 0, 90}, true, false},
        {TT::ScaleTo, TweenKind::Scale, Prop::Scale, {2, 3, 1}, false, true},
        {TT::ScaleFrom, TweenKind::Scale, Prop::Scale, {2, 3, 1}, true, false},
        {TT::ShakePosition, TweenKind::ShakePosition, Prop::Position, {1, 1, 0}, false, false},
        {TT::ShakeRotation, TweenKind::ShakeRotation, Prop::Rotation, {0, 0, 30}, false, false},
        {TT::ShakeScale, TweenKind::ShakeScale, Prop::Scale, {1, 1, 0}, false, false},
        {TT::PunchScale, TweenKind::PunchScale, Prop::Scale, {1, 1, 0}, false, false},
        {TT::PunchRotation, TweenKind::PunchRotation, Prop::Rotation, {0, 0, 30}, false, false},
        {TT::PunchPosition, TweenKind::PunchPosition, Prop::Position, {1, 1, 0}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(TweenTypeName(c.type));
        TweenPlayer* p = Manual(c.type, c.value);
        Transform* t = p->transform();
        // Taken before the tween starts, since the "from" types change the transform within
        // PlayTween itself and would spoil a later reading.
        const Vector3 start = Read(t, c.prop);
        p->PlayTween();
        EXPECT_EQ(Tweens::Count(p->gameObject(), c.kind), 1);
        // No frame has run yet, so MoveFrom must have put the object at {2, -1, 0} inside the
        // call.
        if (c.from) ExpectVec(Read(t, c.prop), c.value);
        // The tween lasts 0.5 s, so this is its middle; the next 0.5 s brings the total to 0.75 s,
        // well past the end, when the tween must also have left the facility's count.
        Seconds(0.25);
        EXPECT_NE(Read(t, c.prop), start);  // it moves
        Seconds(0.5);
        ExpectVec(Read(t, c.prop), c.endsThere ? c.value : start);
        EXPECT_EQ(Tweens::Count(p->gameObject()), 0);
        DestroyImmediate(p->gameObject());
    }
}

TEST_F(TweenPlayerTest, ReverseUsesTheReverseValueExceptForShakes) {
    const struct {
        TT type;
        Prop prop;
    } toCases[] = {{TT::MoveTo, Prop::Position}, {TT::RotateTo, Prop::Rotation}, {TT::ScaleTo, Prop::Scale}};
    for (const auto& c : toCases) {
        SCOPED_TRACE(TweenTypeName(c.type));
        // The forward and reverse values differ in every component, so the place where the object
        // comes to rest tells which of the two was used.
        TweenPlayer* p = Manual(c.type, {2, 2, 2});
        p->tweenReverseValue = {0, 0, 45};
        p->PlayTweenReverse();
        Seconds(1);
        ExpectVec(Read(p->transform(), c.prop), {0, 0, 45});
        DestroyImmediate(p->gameObject());
    }
    // A shake with no amount stands still both ways however large the reverse value; one with an amount
    // moves both ways even when the reverse value is nothing.
    const struct {
        TT type;
        Prop prop;
    } shakes[] = {{TT::ShakePosition, Prop::Position},
                  {TT::ShakeRotation, Prop::Rotation},
                  {TT::ShakeScale, Prop::Scale}};
    for (const auto& c : shakes) {
        for (bool still : {true, false}) {
            SCOPED_TRACE(std::string(TweenTypeName(c.type)) + (still ? " still" : " moving"));
            // The amount and the reverse value change places between the two rounds, so a shake
            // that took the reverse value would fail both: it would move in the first and stand
            // still in the second.
            TweenPlayer* p = Manual(c.type, still ? Vector3() : Vector3(0.5f, 0.5f, 30));
            p->tweenReverseValue = still ? Vector3(0.5f, 0.5f, 30) : Vector3();
            const Vector3 start = Read(p->transform(), c.prop);
            p->PlayTweenReverse();
            Seconds(0.25);
            if (still)
                EXPECT_EQ(Read(p->transform(), c.prop), start);
            else
                EXPECT_NE(Read(p->transform(), c.prop), start);
            DestroyImmediate(p->gameObject());
        }
    }
}

TEST_F(TweenPlayerTest, CallTypesDecideWhenItPlaysByItself) {
    // WhenCreated plays once in the object's life, WhenActivated plays at creation and again each
    // time the object is shown, and Manual waits to be called.
    const struct {
        CT callType;
        bool onCreation, onReactivation;
    } cases[] = {
        {CT::WhenCreated, true, false},
        {CT::WhenActivated, true, true},
        {CT::Manual, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.callType));
        TweenPlayer* p = Make<TweenPlayer>("box", [&](TweenPlayer& tp) {
            tp.callType = c.callType;
            tp.tweenType = TT::MoveTo;
            tp.tweenValue = {3, 0, 0};
            tp.time = 0.25f;
        });
        Transform* t = p->transform();
        Seconds(0.5);
        EXPECT_EQ(t->localPosition.x, c.onCreation ? 3.f : 0.f);
        // Back to zero, so that a 3 read later can only come from a new tween and not from the
        // last one.
        t->localPosition = {};
        // Two rounds show that WhenActivated plays on every return, not just the first.
        for (int round = 0; round < 2; ++round) {
            p->gameObject()->SetActive(false);
            Seconds(0.125);
            p->gameObject()->SetActive(true);
            Seconds(0.5);
            EXPECT_EQ(t->localPosition.x, c.onReactivation ? 3.f : 0.f) << "round " << round;
            t->localPosition = {};
        }
        // Callers (and delayed calls) play any of them by name.
        EXPECT_TRUE(p->CallMethod("PlayTween"));
        // Played by name, the tween runs whatever the call type; callType only decides what
        // happens unasked.
        Seconds(0.5);
        EXPECT_EQ(t->localPosition.x, 3.f);
        DestroyImmediate(p->gameObject());
    }
}

TEST_F(TweenPlayerTest, CallDelayWaitsInGameTimeOnlyWhenSwitchedOn) {
    const struct {
        bool useCallDelay;
        bool movedAtHalf;  // moved 0.5 s after showing (call delay 1 s, tween 0.25 s)
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.useCallDelay);
        TweenPlayer* p = Make<TweenPlayer>("box", [&](TweenPlayer& tp) {
            tp.callType = CT::WhenActivated;
            // The delay time is 1 s in both cases, so the switch alone makes the difference.
            tp.useCallDelay = c.useCallDelay;
            tp.callDelayTime = 1;
            // No tweenType is set, so the test also relies on the default type moving the position
            // to the value.
            tp.tweenValue = {3, 0, 0};
            tp.time = 0.25f;
        });
        Seconds(0.5);
        EXPECT_EQ(p->transform()->localPosition.x, c.movedAtHalf ? 3.f : 0.f);
        if (c.useCallDelay) {
            Time::timeScale = 0;  // paused: the call delay stands still
            Seconds(2);
            EXPECT_EQ(p->transform()->localPosition.x, 0.f);
            Time::timeScale = 1;
        }
        // With the delay on, 0.5 s of game time had passed before the pause and the 2 s of pause
        // add nothing. This second brings the total to 1.5 s, past the 1 s delay and the 0.25 s
        // tween, which end at 1.25 s.
        Seconds(1);
        EXPECT_EQ(p->transform()->localPosition.x, 3.f);
        DestroyImmediate(p->gameObject());
    }
}

TEST_F(TweenPlayerTest, TweenDelayHoldsMovesButNotShakes) {
    TweenPlayer* move = Manual(TT::MoveTo, {2, 0, 0});
    move->delay = 0.5f;
    TweenPlayer* shake = Manual(TT::ShakePosition, {1, 1, 0});
    shake->delay = 0.5f;
    move->PlayTween();
    shake->PlayTween();
    // At 0.25 s the move is still inside its 0.5 s delay, while the shake, which is never given
    // the delay, is already under way.
    Seconds(0.25);
    EXPECT_EQ(move->transform()->localPosition, Vector3());
    EXPECT_NE(shake->transform()->localPosition, Vector3());
    Seconds(0.5);
    // At 0.75 s the move has run for 0.25 s of its 0.5 s, so it is halfway to 2. The halfway point
    // is a sum of frame steps, hence the tolerance; the end value is compared exactly.
    EXPECT_NEAR(move->transform()->localPosition.x, 1, 1e-4);
    Seconds(0.5);
    EXPECT_EQ(move->transform()->localPosition.x, 2.f);
}

TEST_F(TweenPlayerTest, OnlyRealTimeTweensMoveWhilePaused) {
    for (bool realTime : {true, false}) {
        SCOPED_TRACE(realTime);
        TweenPlayer* p = Manual(TT::MoveTo, {2, 0, 0});
        p->ignoreTimeScale = realTime;
        p->PlayTween();
        // Time stops after PlayTween, so this pauses a tween that has already been started.
        Time::timeScale = 0;
        Seconds(0.25);
        // One comparison serves both cases: x must be above zero exactly when the tween runs on
        // real time.
        EXPECT_EQ(p->transform()->localPosition.x > 0, realTime);
        Time::timeScale = 1;
        // The paused tween still has its whole 0.5 s to run, and one second is enough for it to
        // finish.
        Seconds(1);
        EXPECT_EQ(p->transform()->localPosition.x, 2.f);
        DestroyImmediate(p->gameObject());
    }
}

TEST_F(TweenPlayerTest, RecordsLocalOrWorldValuesWhenCreated) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->localPosition = {1, 2, 0};
    parent->transform()->localEulerAngles = {0, 0, 30};
    parent->transform()->localScale = {2, 2, 2};
    for (bool local : {true, false}) {
        SCOPED_TRACE(local);
        GameObject* go = GameObject::Create("child");
        // The child stays inactive until its parent, transform and flags are set, because the
        // player records its values when it wakes; an active child would be recorded half built.
        go->SetActive(false);
        go->transform()->SetParent(parent->transform());
        go->transform()->localPosition = {1, 0, 0};
        go->transform()->localEulerAngles = {0, 0, 10};
        go->transform()->localScale = {1.5f, 1.5f, 1};
        auto* p = go->AddComponent<TweenPlayer>();
        p->callType = CT::Manual;
        p->isLocal = local;
        go->SetActive(true);
        Frames(1, presentation::kDt);
        const Transform* t = go->transform();
        // The world position is {2.73, 3, 0}: the local {1, 0, 0} doubled by the parent's scale,
        // turned by 30 degrees to about {1.73, 1, 0}, then moved by {1, 2, 0}.
        ExpectVec(p->initialPos, local ? Vector3(1, 0, 0) : t->position());
        ExpectVec(p->initialRot, local ? Vector3(0, 0, 10) : Vector3(0, 0, 40));
        // Angles add up, 30 + 10 = 40, and scales multiply: 2 x 1.5 = 3 in x and y, 2 x 1 = 2 in
        // z.
        ExpectVec(p->initialScale, local ? Vector3(1.5f, 1.5f, 1) : Vector3(3, 3, 2));
    }
}

TEST_F(TweenPlayerTest, SceneDataSetsEveryFieldByNameOrNumber) {
    // LoadScene returns the error text, so an empty string means that the scene loaded without
    // complaint.
    ASSERT_EQ(LoadScene(R"({"objects": [
        {"name": "Named", "transform": {"localPosition": [1, 0, 0]}, "components": [{"type": "TweenPlayer",
          "callType": "WhenCreated", "useCallDelay": true, "callDelayTime": 0.25, "tweenType": "MoveFrom",
          "tweenValue": [4, 0, 0], "tweenReverseValue": [0, 4, 0], "time": 0.5, "delay": 0,
          "easeType": "linear", "loopType": "none", "ignoreTimeScale": true}]},
        {"name": "Numbered", "components": [{"type": "TweenPlayer",
          "callType": 2, "tweenType": 9, "easeType": 21, "loopType": 2, "isLocal": false}]},
        {"name": "Unknown", "components": [{"type": "TweenPlayer", "callType": 0, "tweenType": 12}]}
    ]})"),
              "");
    auto* named = GameObject::Find("Named")->GetComponent<TweenPlayer>();
    EXPECT_EQ(named->callType, CT::WhenCreated);
    EXPECT_TRUE(named->useCallDelay);
    EXPECT_EQ(named->tweenType, TT::MoveFrom);
    EXPECT_EQ(named->tweenReverseValue, Vector3(0, 4, 0));
    EXPECT_TRUE(named->isLocal);  // on unless the data says otherwise
    auto* numbered = GameObject::Find("Numbered")->GetComponent<TweenPlayer>();
    // Scene data may store plain numbers, which ties the order of the enumerators to the content:
    // a new one placed before PunchScale would change what 9 means in scenes already written.
    EXPECT_EQ(numbered->callType, CT::Manual);
    EXPECT_EQ(numbered->tweenType, TT::PunchScale);
    EXPECT_EQ(numbered->easeType, EaseType::linear);
    EXPECT_EQ(numbered->loopType, LoopType::pingPong);
    EXPECT_FALSE(numbered->isLocal);
    // The field reads back as a name even though the data gave a number.
    EXPECT_EQ(TweenPlayer::StaticType().FindField("tweenType")->text(numbered), "PunchScale");

    // The scene's player waits out its call delay, then comes back from its "from" value.
    Seconds(0.25);
    EXPECT_EQ(named->transform()->localPosition.x, 1.f);
    // The delay of 0.25 s is over and the tween has jumped to x = 4, so partway through its 0.5 s
    // the object is between 4 and its starting point, 1.
    Seconds(0.125);
    EXPECT_GT(named->transform()->localPosition.x, 1.f);
    Seconds(1);
    EXPECT_EQ(named->transform()->localPosition.x, 1.f);
    // The number 12 gets through loading but starts no tween. A wrong name is stricter: the next
    // test shows that it fails the load.
    EXPECT_EQ(Tweens::Count(GameObject::Find("Unknown")), 0);
}

TEST_F(TweenPlayerTest, BadEnumerationNamesAreContentErrors) {
    // The error has to give both the field and the bad value, so that the entry can be found in
    // the scene.
    const std::string err = LoadScene(R"({"objects": [{"name": "P", "components": [
        {"type": "TweenPlayer", "tweenType": "Wobble"}]}]})");
    EXPECT_NE(err.find("tweenType"), std::string::npos) << err;
    EXPECT_NE(err.find("Wobble"), std::string::npos) << err;
}

}  // namespace
