/*
 * Runs tweens on real game objects, frame by frame, and checks where the objects stand at chosen
 * times. A test requests a tween, steps the clock through the fixture and compares the transform,
 * the number of running tweens, the shared call list or the log. Values on the way are compared
 * with a tolerance, while end values are mostly compared exactly, because a tween has to land on
 * its target without rounding error. The small components at the top receive callbacks, hold a
 * colour or request a tween from inside a frame.
 */
#include <cmath>

#include "platform/base/random.h"
#include "platform/core/colored.h"
#include "platform/core/core_fixture.h"
#include "platform/tween/tween.h"

using namespace engine;

namespace {

// The list belongs to coretest and outlives a single test, which is why the fixture clears it in
// SetUp.
std::vector<std::string>& Calls() {
    return coretest::Calls();
}

// Target for calls made by method name. The two Done methods put the object's name in front, so a
// test can tell which object was called and in what order; SetLevel keeps the values it is given.
class Receiver : public Behaviour {
    TM_OBJECT(Receiver, Behaviour)
    std::vector<float> levels;
    void Done() { Calls().push_back(name() + ".Done"); }
    void DoneWith(int n) { Calls().push_back(name() + ".DoneWith " + std::to_string(n)); }
    void SetLevel(float v) { levels.push_back(v); }
    static void Describe(TypeBuilder<Receiver>& t) {
        // The strings registered here are the ones tests pass to OnComplete and ValueTo. A method
        // left out of this list could not be found by name.
        t.method("Done", &Receiver::Done)
            .method("DoneWith", &Receiver::DoneWith)
            .method("SetLevel", &Receiver::SetLevel);
    }
};
TM_REGISTER(Receiver)

// Stands in for the sprite and image components.
class Tint : public Component, public IColored {
    TM_OBJECT(Tint, Component)
    Color color;
    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }
};
TM_REGISTER(Tint)

// Starts a tween from inside a frame, as game code does.
class Starter : public Behaviour {
    TM_OBJECT(Starter, Behaviour)
    void Start() override {
        // Requested from Start, so the tween is created while a frame is already under way.
        Tweens::MoveTo(gameObject(), {1, 0, 0}, TweenArgs::Over(1).Easing(EaseType::linear));
    }
};
TM_REGISTER(Starter)

constexpr double kDt = 1.0 / 16;  // exact in binary, so pass boundaries fall on frames

// With linear easing the progress equals the share of time passed, so expected values can be
// worked out by hand. Without it the default curve would apply.
TweenArgs Linear(float seconds) {
    return TweenArgs::Over(seconds).Easing(EaseType::linear);
}

// For values on the way or computed through a parent, where float rounding is expected. Exact
// landings use EXPECT_EQ instead.
void ExpectVec(Vector3 got, Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Sets up the core first, then installs the tweens on it. The random seed is fixed so that shakes
// take the same course in every run.
class TweenTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Tweens::Install();
        Random::InitState(7);
        Calls().clear();
        go = GameObject::Create("box");
    }
    // Turns a time into whole frames: .25 s at 1/16 s makes 4 frames. It rounds rather than
    // truncates, so a quotient just under a whole number does not lose a frame.
    void Seconds(double s, double dt = kDt) { Frames(static_cast<int>(std::lround(s / dt)), dt); }
    Transform* t() { return go->transform(); }
    GameObject* go = nullptr;
};

TEST_F(TweenTest, MoveToRunsItsTimeAndEndsOnTheTarget) {
    Tweens::MoveTo(go, {4, -2, 0}, Linear(1));
    Seconds(.5);
    ExpectVec(t()->position(), {2, -1, 0});
    EXPECT_EQ(Tweens::Count(go), 1);
    Seconds(.5);
    EXPECT_EQ(t()->position(), (Vector3{4, -2, 0}));
    EXPECT_EQ(Tweens::Count(go), 0);

    // The default curve (easeOutExpo) stops short of its end; the tween still lands exactly.
    Tweens::MoveTo(go, {0, 0, 0}, TweenArgs::Over(.5f));
    Seconds(.5);
    EXPECT_EQ(t()->position(), (Vector3{0, 0, 0}));
}

// The frame that runs Start must not count towards the tween. After the second frame exactly one
// step has passed, so x is 1/16 of the way to 1.
TEST_F(TweenTest, ARequestMadeInAFrameMovesFromTheNextFrame) {
    go->AddComponent<Starter>();
    Frames(1, kDt);  // Start asks for the tween
    EXPECT_EQ(t()->localPosition.x, 0);
    Frames(1, kDt);
    EXPECT_NEAR(t()->localPosition.x, kDt, 1e-6);
}

// One tween function with the getter that reads its result. The shared signature lets one loop run
// world and local cases alike.
struct SpaceCase {
    const char* what;
    bool isLocal;
    TweenId (*run)(GameObject*, Vector3, const TweenArgs&);
    Vector3 target;
    Vector3 (*read)(const Transform*);
};

TEST_F(TweenTest, MoveRotateAndScaleEndOnTheirTargetInWorldAndLocalSpace) {
    const SpaceCase cases[] = {
        {"move world", false, &Tweens::MoveTo, {5, 5, 0}, [](const Transform* x) { return x->position(); }},
        {"move local", true, &Tweens::MoveTo, {5, 5, 0}, [](const Transform* x) { return x->localPosition; }},
        {"rotate world",
         false,
         &Tweens::RotateTo,
         {0, 0, 90},
         [](const Transform* x) { return x->eulerAngles(); }},
        {"rotate local",
         true,
         &Tweens::RotateTo,
         {0, 0, 90},
         [](const Transform* x) { return x->localEulerAngles; }},
        // Scale is always the local scale, whatever the flag says.
        {"scale world", false, &Tweens::ScaleTo, {3, 3, 1}, [](const Transform* x) { return x->localScale; }},
        {"scale local", true, &Tweens::ScaleTo, {3, 3, 1}, [](const Transform* x) { return x->localScale; }},
    };
    // The parent is moved, turned and scaled, so that world and local values differ and a tween
    // working in the wrong space misses its target.
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->localPosition = {10, 0, 0};
    parent->transform()->localEulerAngles = {0, 0, 30};
    parent->transform()->localScale = {2, 2, 2};
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* child = GameObject::Create(c.what);
        child->transform()->SetParent(parent->transform());
        c.run(child, c.target, Linear(.5f).Local(c.isLocal));
        Seconds(.5);
        ExpectVec(c.read(child->transform()), c.target);
    }
    // The world cases really were world ones.
    ExpectVec(parent->transform()->Find("move world")->localPosition,
              parent->transform()->InverseTransformPoint({5, 5, 0}));
    // The parent is turned by 30 degrees, so 90 in the world is 60 in local terms.
    EXPECT_NEAR(parent->transform()->Find("rotate world")->localEulerAngles.z, 60, 1e-4);
}

// From 0 to 270 the shorter way is 90 degrees backwards, so halfway the angle is -45. At the end
// the angle must read 270 as asked, not the equal -90.
TEST_F(TweenTest, RotateToTakesTheShorterWayAndEndsOnTheAskedAngle) {
    Tweens::RotateTo(go, {0, 0, 270}, Linear(1).Local());
    Seconds(.5);
    EXPECT_NEAR(t()->localEulerAngles.z, -45, 1e-3);
    Seconds(.5);
    EXPECT_EQ(t()->localEulerAngles.z, 270);
}

// A From tween takes the value at the time of the call as its end and jumps to the given value.
// Scale starts from 0 and returns to 2, so it passes 1 halfway.
TEST_F(TweenTest, FromTweensJumpWhenAskedAndReturn) {
    t()->localPosition = {1, 1, 0};
    t()->localScale = {2, 2, 2};
    Tweens::MoveFrom(go, {9, 9, 0}, Linear(1).Delay(.5f));
    Tweens::ScaleFrom(go, {0, 0, 0}, Linear(1));
    EXPECT_EQ(t()->localPosition, (Vector3{9, 9, 0}));  // at once, before the delay
    EXPECT_EQ(t()->localScale, (Vector3{0, 0, 0}));
    Seconds(.5);
    ExpectVec(t()->localScale, {1, 1, 1});
    EXPECT_EQ(t()->localPosition, (Vector3{9, 9, 0}));
    // The move waits .5 s and then runs for 1 s, so it ends here, at 1.5 s in all.
    Seconds(1);
    EXPECT_EQ(t()->localPosition, (Vector3{1, 1, 0}));
    EXPECT_EQ(t()->localScale, (Vector3{2, 2, 2}));
}

// MoveBy goes along the object's own axes, RotateBy counts in full turns and ScaleBy multiplies.
// Half a turn added to 90 gives 270, and a scale of 2, 3, 1 times 2, 2, 1 gives 4, 6, 1. The
// object turns while it moves, yet it ends one unit up, so the direction of the move is fixed at
// its start.
TEST_F(TweenTest, RelativeTweens) {
    t()->localPosition = {1, 0, 0};
    t()->localEulerAngles = {0, 0, 90};
    t()->localScale = {2, 3, 1};
    Tweens::MoveBy(go, {1, 0, 0}, Linear(.5f));  // own x axis points up the world y axis
    Tweens::RotateBy(go, {0, 0, .5f}, Linear(.5f));
    Tweens::ScaleBy(go, {2, 2, 1}, Linear(.5f));
    Seconds(.5);
    ExpectVec(t()->position(), {1, 1, 0});
    ExpectVec(t()->localEulerAngles, {0, 0, 270});
    ExpectVec(t()->localScale, {4, 6, 1});

    // MoveAdd works along the world axes: the object is now turned by 270 degrees, but x still
    // grows by 1. ScaleAdd adds where ScaleBy multiplied, so 4, 6, 1 becomes 5, 7, 1.
    Tweens::MoveAdd(go, {1, 0, 0}, Linear(.5f));
    Tweens::ScaleAdd(go, {1, 1, 0}, Linear(.5f));
    Seconds(.5);
    ExpectVec(t()->position(), {2, 1, 0});
    ExpectVec(t()->localScale, {5, 7, 1});
}

// The target also gives 0 for x and z. Those must be ignored, so 3 and 7 stay as they were.
TEST_F(TweenTest, OnlyTheChosenAxesChange) {
    t()->localPosition = {3, 0, 7};
    TweenArgs a = Linear(.5f);
    a.axes = Axes::Y;
    Tweens::MoveTo(go, {0, -150, 0}, a);
    Seconds(.5);
    EXPECT_EQ(t()->localPosition, (Vector3{3, -150, 7}));
}

// The delay comes on top of the duration. At 1 s the tween has run for half its time and stands at
// 1 of 2; it ends at 1.5 s.
TEST_F(TweenTest, DelayHoldsTheTweenBack) {
    Tweens::MoveTo(go, {2, 0, 0}, Linear(1).Delay(.5f));
    Seconds(.5);
    EXPECT_EQ(t()->position().x, 0);
    Seconds(.5);
    EXPECT_NEAR(t()->position().x, 1, 1e-4);
    Seconds(.5);
    EXPECT_EQ(t()->position().x, 2);
}

struct LoopCase {
    LoopType loop;
    float at[4];  // x at 0.25, 0.5, 0.75 and 1.25 of the pass time
};

// The two kinds differ only after the first pass. At 1.25 passes a loop has started again and
// stands at .25, while a ping-pong is on its way back and stands at 1 - .25 = .75.
TEST_F(TweenTest, LoopAndPingPongTiming) {
    for (LoopCase c : {LoopCase{LoopType::loop, {.25f, .5f, .75f, .25f}},
                       LoopCase{LoopType::pingPong, {.25f, .5f, .75f, .75f}}}) {
        SCOPED_TRACE(LoopTypeName(c.loop));
        GameObject* g = GameObject::Create("looper");
        Tweens::MoveTo(g, {1, 0, 0}, Linear(1).Looping(c.loop).OnComplete("Done"));
        g->AddComponent<Receiver>();
        // The marks count from the start of the tween, so each step advances only by the
        // difference from the one before.
        const double marks[] = {.25, .5, .75, 1.25};
        double now = 0;
        for (int i = 0; i < 4; ++i) {
            Seconds(marks[i] - now);
            now = marks[i];
            EXPECT_NEAR(g->transform()->position().x, c.at[i], 1e-4) << "at " << marks[i];
        }
        // This brings the tween to 4.25 passes, with several pass ends behind it at which a
        // completion could wrongly have fired.
        Seconds(3);
        EXPECT_TRUE(Calls().empty());  // loops never complete
        EXPECT_EQ(Tweens::Count(g), 1);
        Tweens::Stop(g);
        EXPECT_EQ(Tweens::Count(g), 0);
    }
}

// One cycle is the delay plus the pass, 1.5 s here. During the second wait the object is already
// back at its start instead of resting on the target, and at 2.25 s it is a quarter into the
// second pass.
TEST_F(TweenTest, LoopsWaitTheirDelayBeforeEveryPass) {
    Tweens::MoveTo(go, {1, 0, 0}, Linear(1).Delay(.5f).Looping(LoopType::loop));
    Seconds(1);
    EXPECT_NEAR(t()->position().x, .5f, 1e-4);
    Seconds(.75);  // the pass ended at 1.5 and the next waits until 2
    EXPECT_EQ(t()->position().x, 0);
    Seconds(.5);
    EXPECT_NEAR(t()->position().x, .25f, 1e-4);
}

// A frame can cover several passes, so both the direction and the place follow from the total
// time. At .0775 s seven passes are done and the eighth is .75 through on its way back, which
// gives 1 - .75 = .25.
TEST_F(TweenTest, AShortPingPongKeepsItsPhaseOverALongFrame) {
    Tweens::MoveTo(go, {1, 0, 0}, Linear(.01f).Looping(LoopType::pingPong));
    Frames(1, kDt);  // 6.25 passes: the seventh runs forwards
    EXPECT_NEAR(t()->position().x, .25f, 1e-3);
    Frames(1, .015);  // 7.75 passes: the eighth runs back
    EXPECT_NEAR(t()->position().x, .25f, 1e-3);
    Frames(1, .01);  // 8.75 passes: the ninth runs forwards
    EXPECT_NEAR(t()->position().x, .75f, 1e-3);
}

TEST_F(TweenTest, RealTimeTweensRunWhilePausedGameTimeOnesWait) {
    GameObject* real = GameObject::Create("real");
    Tweens::MoveTo(go, {1, 0, 0}, Linear(1));
    Tweens::MoveTo(real, {1, 0, 0}, Linear(1).RealTime());
    // Stops game time only. The real-time tween uses up its first half here, and the second half
    // after game time resumes, so it is done while the other is halfway.
    Time::timeScale = 0;
    Seconds(.5);
    EXPECT_EQ(t()->position().x, 0);
    EXPECT_NEAR(real->transform()->position().x, .5f, 1e-4);
    Time::timeScale = 1;
    Seconds(.5);
    EXPECT_NEAR(t()->position().x, .5f, 1e-4);
    EXPECT_EQ(real->transform()->position().x, 1);
}

// Replacement goes by kind and happens when the new tween starts, not when it is requested. The
// new move sets out from where the old one left the object, so halfway from (2, 0) to (0, 4) it
// stands at (1, 2).
TEST_F(TweenTest, ALaterTweenReplacesTheRunningOneOnlyWhenItStarts) {
    go->AddComponent<Receiver>();
    Tweens::MoveTo(go, {4, 0, 0}, Linear(1).OnComplete("Done"));
    Tweens::ScaleTo(go, {2, 2, 2}, Linear(1));  // another kind: untouched
    Tweens::MoveTo(go, {0, 4, 0}, Linear(1).Delay(.5f));
    Seconds(.25);
    EXPECT_NEAR(t()->position().x, 1, 1e-4);  // the delayed one cancelled nothing
    EXPECT_EQ(Tweens::Count(go, TweenKind::Move), 2);
    Seconds(.25);
    EXPECT_EQ(Tweens::Count(go, TweenKind::Move), 1);  // it started and took over from (2, 0)
    Seconds(.5);
    ExpectVec(t()->position(), {1, 2, 0});
    Seconds(.5);
    EXPECT_EQ(t()->position(), (Vector3{0, 4, 0}));
    EXPECT_EQ(t()->localScale, (Vector3{2, 2, 2}));
    EXPECT_TRUE(Calls().empty());  // the replaced tween never completed
}

// A request equal to a running tween is dropped, though it still returns an id. Had the second one
// restarted the scale at .5 s, it would still be running at 1 s.
TEST_F(TweenTest, AnIdenticalRequestLeavesTheRunningTweenAlone) {
    TweenId first = Tweens::ScaleTo(go, {2, 2, 2}, Linear(1));
    Seconds(.5);
    TweenId again = Tweens::ScaleTo(go, {2, 2, 2}, Linear(1));
    Seconds(.5);
    EXPECT_FALSE(Tweens::IsRunning(first));
    EXPECT_FALSE(Tweens::IsRunning(again));
    EXPECT_EQ(t()->localScale, (Vector3{2, 2, 2}));  // done on the first one's time, not restarted

    // Repeated punches keep their rhythm and their base.
    Tweens::PunchScale(go, {.5f, .5f, 0}, TweenArgs::Over(1));
    Seconds(.25);
    TweenId dup = Tweens::PunchScale(go, {.5f, .5f, 0}, TweenArgs::Over(1));
    Frames(1, kDt);
    EXPECT_FALSE(Tweens::IsRunning(dup));
    // By now a restarted punch would be over as well, so the check that follows is about the base:
    // a punch begun in mid-swing from the current scale would not come back to 2.
    Seconds(1);
    EXPECT_EQ(t()->localScale, (Vector3{2, 2, 2}));
}

// OnComplete without a target calls the tween's own object; with one it calls that object and can
// pass an argument. The three tweens are of different kinds, so they run side by side without
// replacing each other.
TEST_F(TweenTest, CompletionCallsAMethodByName) {
    auto* self = go->AddComponent<Receiver>();
    GameObject* other = GameObject::Create("other");
    other->AddComponent<Receiver>();
    Tweens::MoveTo(go, {1, 0, 0}, Linear(.5f).OnComplete("Done"));
    Tweens::ScaleTo(go, {2, 2, 2}, Linear(1).OnComplete("DoneWith", other, 3));
    bool called = false;
    // The callback holds a reference to a local variable, so the tween has to finish before the
    // test returns.
    Tweens::RotateTo(go, {0, 0, 10}, Linear(1).Then([&] { called = true; }));
    Seconds(.5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"box.Done"}));
    Seconds(.5);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"box.Done", "other.DoneWith 3"}));
    EXPECT_TRUE(called);
    EXPECT_TRUE(logs.empty());

    // A name no behaviour has must produce a log line that gives both the object and the method.
    Tweens::MoveTo(go, {0, 0, 0}, Linear(.5f).OnComplete("Missing"));
    Seconds(.5);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("box: no behaviour has method 'Missing'"), std::string::npos) << logs[0];
    (void)self;
}

struct RestCase {
    const char* what;
    TweenId (*run)(GameObject*, Vector3, const TweenArgs&);
};

// Each case touches only one of position, rotation and scale, so the same checks serve all six.
// The values are set again before each run, and afterwards they must match exactly.
TEST_F(TweenTest, ShakesAndPunchesEndOnTheirStartValue) {
    const RestCase cases[] = {
        {"ShakePosition", &Tweens::ShakePosition}, {"ShakeRotation", &Tweens::ShakeRotation},
        {"ShakeScale", &Tweens::ShakeScale},       {"PunchPosition", &Tweens::PunchPosition},
        {"PunchRotation", &Tweens::PunchRotation}, {"PunchScale", &Tweens::PunchScale},
    };
    const Vector3 pos{1, 2, 3}, rot{0, 0, 10}, scale{2, 2, 2}, amount{.5f, .5f, 0};
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.what);
        t()->localPosition = pos;
        t()->localEulerAngles = rot;
        t()->localScale = scale;
        c.run(go, amount, TweenArgs::Over(1));
        // Without this flag a tween that did nothing at all would pass, as it too ends on its
        // start value.
        bool moved = false;
        // 15 frames of 1/16 s stop just short of the full second, so the tween is still running at
        // each check. The four frames further down carry it past its end.
        for (int i = 0; i < 15; ++i) {
            Frames(1, kDt);
            // Adds the position and scale offsets, since at most one of them is not zero in a
            // given case.
            Vector3 d = t()->localPosition - pos + (t()->localScale - scale);
            float dr = (t()->localEulerAngles - rot).magnitude();
            moved = moved || d.magnitude() > 1e-3f || dr > 1e-3f;
            EXPECT_LE(std::abs(d.x), .5f + 1e-4f);  // within the amount
        }
        EXPECT_TRUE(moved);
        Seconds(.25);
        EXPECT_EQ(Tweens::Count(go), 0);
        EXPECT_EQ(t()->localPosition, pos);
        EXPECT_EQ(t()->localEulerAngles, rot);
        EXPECT_EQ(t()->localScale, scale);
    }
}

// Under a parent scaled by 3, a punch of 1 in world space would move the local position by only a
// third. Equal local positions in every frame show that the flag makes no difference.
TEST_F(TweenTest, APunchIgnoresTheLocalFlagAndAStoppedOneGoesBack) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->localScale = {3, 3, 3};
    GameObject* other = GameObject::Create("other");
    for (GameObject* g : {go, other}) g->transform()->SetParent(parent->transform());
    Tweens::PunchPosition(go, {1, 0, 0}, TweenArgs::Over(1));
    Tweens::PunchPosition(other, {1, 0, 0}, TweenArgs::Over(1).Local());
    for (int i = 0; i < 8; ++i) {
        Frames(1, kDt);
        EXPECT_EQ(t()->localPosition, other->transform()->localPosition);
    }
    // Makes sure the punches are off their base, so that the stops below have something to undo.
    EXPECT_NE(t()->localPosition, (Vector3{}));
    Tweens::Stop(go);
    Tweens::Stop(other, TweenKind::PunchPosition);
    EXPECT_EQ(t()->localPosition, (Vector3{}));
    EXPECT_EQ(other->transform()->localPosition, (Vector3{}));
}

// The first point is where the object already stands. With three evenly spread points, half the
// time leads to the middle one.
TEST_F(TweenTest, PathMovesEndOnTheLastPoint) {
    std::vector<Vector3> pts{{0, 0, 0}, {1, 2, 0}, {2, 0, 0}};
    Tweens::MoveToPath(go, pts, Linear(1));
    Seconds(.5);
    ExpectVec(t()->position(), {1, 2, 0}, 1e-3f);  // the curve passes through its points
    Seconds(.5);
    EXPECT_EQ(t()->position(), (Vector3{2, 0, 0}));

    // Straight legs at even speed, with a first leg from where the object stands.
    TweenArgs a = Linear(1);
    a.pathMode = PathMode::Linear;
    // The object stands at (2, 0, 0), so the legs are 3 up and 3 to the right, 6 in all. At .75 it
    // has covered 4.5: the whole first leg and half of the second, which gives x = 3.5.
    Tweens::MoveToPath(go, {{2, 3, 0}, {5, 3, 0}}, a);
    Seconds(.5);
    ExpectVec(t()->position(), {2, 3, 0});
    Seconds(.25);
    ExpectVec(t()->position(), {3.5f, 3, 0});
    Seconds(.25);
    EXPECT_EQ(t()->position(), (Vector3{5, 3, 0}));
}

// A distance of 4 at speed 2 takes 2 s. The 99 s given as the duration must have no effect.
TEST_F(TweenTest, SpeedSetsTheTimeFromTheDistance) {
    Tweens::MoveTo(go, {4, 0, 0}, Linear(99).AtSpeed(2));
    Seconds(1);
    EXPECT_NEAR(t()->position().x, 2, 1e-4);
    Seconds(1);
    EXPECT_EQ(Tweens::Count(go), 0);
}

// Only alpha may change; the red of the first tint has to survive the fade.
TEST_F(TweenTest, FadeChangesTheAlphaOfTheObjectAndItsChildren) {
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(t());
    auto* own = go->AddComponent<Tint>();
    auto* kid = child->AddComponent<Tint>();
    own->color = {1, 0, 0, 1};
    Tweens::FadeTo(go, 0, Linear(1));
    Seconds(.5);
    EXPECT_NEAR(own->color.a, .5f, 1e-4);
    EXPECT_NEAR(kid->color.a, .5f, 1e-4);
    Seconds(.5);
    EXPECT_EQ(own->color, (Color{1, 0, 0, 0}));
    EXPECT_EQ(kid->color.a, 0);

    TweenArgs onlyOwn = Linear(1);
    onlyOwn.includeChildren = false;
    Tweens::FadeFrom(go, .5f, onlyOwn);  // jumps now, back to 0
    EXPECT_EQ(own->color.a, .5f);
    Seconds(1);
    EXPECT_EQ(own->color.a, 0);
    EXPECT_EQ(kid->color.a, 0);
    // The child was left at alpha 0 by the first fade, so it would rise along with its parent here
    // if includeChildren were ignored.
    Tweens::FadeTo(go, 1, onlyOwn);
    Seconds(1);
    EXPECT_EQ(own->color.a, 1);
    EXPECT_EQ(kid->color.a, 0);
}

// .25 s is 4 frames, and each frame reports one value. The start value 10 is not reported, while
// the end value 20 is, exactly.
TEST_F(TweenTest, ValueToCallsAMethodByNameOrACallback) {
    auto* r = go->AddComponent<Receiver>();
    Tweens::ValueTo(go, 10.f, 20.f, "SetLevel", Linear(.25f));
    std::vector<Vector3> seen;
    // Runs next to the first ValueTo on the same object. Both deliver all four values, so neither
    // replaces the other as two moves would.
    Tweens::ValueTo(
        go, Vector3{0, 0, 0}, Vector3{2, 4, 6}, [&](Vector3 v) { seen.push_back(v); }, Linear(.25f));
    Seconds(.25);
    EXPECT_EQ(r->levels, (std::vector<float>{12.5f, 15, 17.5f, 20}));
    ASSERT_EQ(seen.size(), 4u);
    ExpectVec(seen[1], {1, 2, 3});
    EXPECT_EQ(seen.back(), (Vector3{2, 4, 6}));

    // The tween goes on for 4 frames without finding the method, but may log that only once.
    Tweens::ValueTo(go, 0.f, 1.f, "NoSuch", Linear(.25f));
    Seconds(.25);
    EXPECT_EQ(logs.size(), 1u);  // once, not every frame
}

// Both tweens are cut off halfway, one by destroying its object and one by switching it off.
// Neither may call its completion method or log anything.
TEST_F(TweenTest, DestroyedAndSwitchedOffObjectsEndTheirTweensSilently) {
    go->AddComponent<Receiver>();
    GameObject* gone = GameObject::Create("gone");
    gone->AddComponent<Receiver>();
    Tweens::MoveTo(go, {1, 0, 0}, Linear(1).OnComplete("Done"));
    Tweens::MoveTo(gone, {1, 0, 0}, Linear(1).OnComplete("Done"));
    Seconds(.5);
    Destroy(gone);
    go->SetActive(false);
    Seconds(.5);
    EXPECT_EQ(Tweens::Count(), 0);
    go->SetActive(true);
    Seconds(1);
    EXPECT_NEAR(t()->position().x, .5f, 1e-4);  // switching off stopped it for good
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(logs.empty());
}

// Goes from the narrowest stop to the widest. One kind on one object leaves its move running, and
// a name given with an object leaves the child's tween of the same name alone. The name by itself
// then reaches every object.
TEST_F(TweenTest, StopByKindNameAndChildren) {
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(t());
    Tweens::MoveTo(go, {1, 0, 0}, Linear(1).Named("slide"));
    Tweens::ScaleTo(go, {2, 2, 2}, Linear(1));
    Tweens::MoveTo(child, {1, 0, 0}, Linear(1).Named("slide"));
    Tweens::RotateTo(child, {0, 0, 10}, Linear(1));
    EXPECT_EQ(Tweens::Count(), 4);
    Tweens::Stop(go, TweenKind::Scale);
    EXPECT_EQ(Tweens::Count(go), 1);
    Tweens::StopByName(go, "slide");
    EXPECT_EQ(Tweens::Count(go), 0);
    EXPECT_EQ(Tweens::Count(child), 2);
    Tweens::StopByName("slide");
    EXPECT_EQ(Tweens::Count(child, TweenKind::Move), 0);
    // The flag extends the stop to children. The parent has no tweens left, so this one has only
    // the child's rotation to end.
    Tweens::Stop(go, true);
    EXPECT_EQ(Tweens::Count(), 0);
}

}  // namespace
