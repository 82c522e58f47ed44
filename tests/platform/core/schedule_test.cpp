/*
 * Checks delayed calls and coroutines against a stepped clock. Clock holds small routines and
 * methods that append to the shared Calls list or count ticks; each test starts some of them, runs
 * a number of frames and compares what was recorded and in which order. The frame counts rest on
 * sixty frames to the second, so a wait of 0.5 s ends on frame 30. The later tests cover how
 * pending work ends: by destruction, deactivation, an explicit stop or an exception.
 */
#include "core_fixture.h"

using namespace engine;
using coretest::Calls;

namespace {

class Clock : public Behaviour {
    TM_OBJECT(Clock, Behaviour)
    int ticks = 0;
    std::vector<float> seen;
    void Tick() { ++ticks; }
    void Note(int v) { Calls().push_back("note" + std::to_string(v)); }
    Routine GameWait(float s) {
        co_await WaitForSeconds(s);
        Calls().push_back("game");
    }
    Routine RealWait(float s) {
        co_await WaitForSecondsRealtime(s);
        Calls().push_back("real");
    }
    Routine Steps() {
        Calls().push_back("step0");
        co_await NextFrame();
        Calls().push_back("step1");
        // Looked at again as frames pass; the routine stays suspended until the test itself raises
        // ticks to 2.
        co_await WaitUntil([this] { return ticks >= 2; });
        Calls().push_back("step2");
    }
    Routine Outer() {
        // The inner routine is scheduled in its own right, and this one resumes after it has
        // finished, so game is recorded before outer.
        co_await StartCoroutine(GameWait(0.5f));
        Calls().push_back("outer");
    }
    Routine Forever() {
        // The loop never ends, so the destructor can only run when the suspended coroutine frame
        // itself is destroyed. Its text is the proof that locals are released.
        struct Guard {
            ~Guard() { Calls().push_back("locals destroyed"); }
        } g;
        for (;;) co_await NextFrame();
    }
    Routine Throws() {
        // Waiting first moves the throw into a later frame, so it comes out of the scheduler's
        // resume and not out of StartCoroutine.
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    // Invoke, CallMethod and StartCoroutine with a string find methods by these names. The other
    // routines are started by passing the Routine object.
    static void Describe(TypeBuilder<Clock>& t) {
        t.method("Tick", &Clock::Tick).method("Note", &Clock::Note).method("Steps", &Clock::Steps);
    }
};
TM_REGISTER(Clock)

class ScheduleTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // The list is shared between tests, so it has to start empty.
        Calls().clear();
        clock = GameObject::Create("clock")->AddComponent<Clock>();
    }
    Clock* clock = nullptr;
};

TEST_F(ScheduleTest, InvokeFiresAfterDelayAndTwoPendingCallsBothFire) {
    clock->Invoke("Tick", 0.5f);
    clock->Invoke("Tick", 0.5f);
    // 29 frames are just short of 0.5 s; the next one reaches it, and both calls fire in that
    // frame. Asking twice for the same method does not replace the first request.
    Frames(29);
    EXPECT_EQ(clock->ticks, 0);
    EXPECT_TRUE(clock->IsInvoking("Tick"));
    Frames(1);
    EXPECT_EQ(clock->ticks, 2);
    EXPECT_FALSE(clock->IsInvoking());
}

TEST_F(ScheduleTest, InvokeRepeatingAndCancel) {
    // First call after 1 s, then one each 0.5 s: frames 60, 90 and 120 give the counts 1 and 3.
    clock->InvokeRepeating("Tick", 1.f, 0.5f);
    Frames(60);
    EXPECT_EQ(clock->ticks, 1);
    Frames(60);
    EXPECT_EQ(clock->ticks, 3);
    clock->CancelInvoke("Tick");
    Frames(120);
    EXPECT_EQ(clock->ticks, 3);
}

TEST_F(ScheduleTest, UnknownMethodIsLoggedNotScheduled) {
    clock->Invoke("NoSuchThing", 0.1f);
    EXPECT_FALSE(clock->IsInvoking());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("NoSuchThing"), std::string::npos);
}

TEST_F(ScheduleTest, GameTimeStandsStillAtTimeScaleZeroRealTimeGoesOn) {
    clock->Invoke("Tick", 0.5f);
    clock->StartCoroutine(clock->GameWait(0.5f));
    clock->StartCoroutine(clock->RealWait(0.5f));
    Time::timeScale = 0;
    // Two seconds of real time pass while game time stays at zero, so just the real-time wait
    // ends.
    Frames(120);
    EXPECT_EQ(clock->ticks, 0);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"real"}));
    Time::timeScale = 1;
    // The game-time waits still need their full 0.5 s, or 30 frames; one more leaves room for
    // rounding.
    Frames(31);
    EXPECT_EQ(clock->ticks, 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"real", "game"}));
}

TEST_F(ScheduleTest, RoutineRunsSynchronouslyToFirstSuspensionThenStepsPerFrame) {
    clock->StartCoroutine("Steps");
    // No frame has run yet: the part before the first co_await runs inside StartCoroutine.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"step0"}));
    Frames(1);
    EXPECT_EQ(Calls().back(), "step1");
    Frames(3);
    EXPECT_EQ(Calls().back(), "step1");
    clock->ticks = 2;
    Frames(1);
    EXPECT_EQ(Calls().back(), "step2");
}

TEST_F(ScheduleTest, AwaitingAnotherRoutine) {
    clock->StartCoroutine(clock->Outer());
    Frames(29);
    EXPECT_TRUE(Calls().empty());
    // A few frames more than the 30 needed, so the test does not fix whether outer resumes in the
    // same frame as game or just after.
    Frames(3);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"game", "outer"}));
}

TEST_F(ScheduleTest, DestroyedOrDeactivatedOwnerEndsRoutinesAndCalls) {
    struct Case {
        const char* name;
        std::function<void(Clock*)> end;
    };
    for (auto& k : std::vector<Case>{{"destroy", [](Clock* c) { Destroy(c->gameObject()); }},
                                     {"deactivate", [](Clock* c) { c->gameObject()->SetActive(false); }},
                                     {"stop all", [](Clock* c) { c->StopAllCoroutines(); }}}) {
        // Each case gets a new world. The fixture's clock belonged to the old one and must not be
        // used here, so the loop makes its own.
        World::Reset();
        SceneManager::Install();
        Calls().clear();
        Clock* c = GameObject::Create("c")->AddComponent<Clock>();
        c->StartCoroutine(c->Forever());
        c->StartCoroutine(c->GameWait(0.2f));
        // One frame leaves both routines suspended, so what follows ends waiting routines and not
        // ones yet to start.
        Frames(1);
        k.end(c);
        Frames(30);
        // GameWait would have recorded game after 12 frames; its absence shows that it was
        // dropped, and the one entry comes from Forever's guard.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"locals destroyed"})) << k.name;
        EXPECT_EQ(World::Get().scheduler().routineCount(), 0u) << k.name;
    }
}

TEST_F(ScheduleTest, DestroyedOwnersDelayedCallNeverRuns) {
    clock->Invoke("Tick", 0.1f);
    Ref<Clock> ref = clock;
    Destroy(clock->gameObject());
    Frames(30);
    EXPECT_FALSE(ref);
    // The pending call itself is gone, not merely skipped when its time comes.
    EXPECT_EQ(World::Get().scheduler().invokeCount(), 0u);
}

TEST_F(ScheduleTest, ExceptionInRoutineIsLoggedAndEndsIt) {
    clock->StartCoroutine(clock->Throws());
    Frames(3);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("routine failed"), std::string::npos);
    EXPECT_EQ(World::Get().scheduler().routineCount(), 0u);
}

TEST_F(ScheduleTest, CallMethodByNameWithArgument) {
    // The method runs during the call, so its entry is there without a frame. An unknown name
    // returns false.
    EXPECT_TRUE(clock->CallMethod("Note", MethodArg{7}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"note7"}));
    EXPECT_FALSE(clock->CallMethod("Missing"));
}

}  // namespace

namespace {

class Relay : public Behaviour {
    TM_OBJECT(Relay, Behaviour)
    bool flag = false;
    int rows = 0;
    Routine SetLater(float s) {
        co_await WaitForSeconds(s);
        flag = true;
    }
    // Starts a helper routine per row and waits on the flag it sets, as the result counters do.
    Routine Rows() {
        for (int i = 0; i < 3; ++i) {
            // Must be cleared before the helper starts; otherwise the true left by the previous
            // row would let the wait end at once.
            flag = false;
            // Not awaited: the helper runs beside this routine, and the flag is the only link
            // between them.
            StartCoroutine(SetLater(0.1f));
            co_await WaitUntil([this] { return flag; });
            ++rows;
        }
    }
};
TM_REGISTER(Relay)

TEST_F(ScheduleTest, WaitingOnAFlagSetByAStartedRoutine) {
    Relay* r = GameObject::Create("relay")->AddComponent<Relay>();
    r->StartCoroutine(r->Rows());
    // Three waits of 0.1 s take about 18 frames, so 60 leaves ample room for extra frames between
    // rows.
    Frames(60);
    EXPECT_EQ(r->rows, 3);
}

}  // namespace
