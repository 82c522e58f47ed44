/*
 * Tests the state machine that chooses which clip an object plays. A typical test writes a
 * controller as JSON, gets an animator from Make or Popup, sets parameters and steps frames, then
 * reads the state name, the pose or the log. A parameter set between frames moves the state in a
 * later frame, when transitions are evaluated, while Play changes it at once. A state shows time 0
 * of its clip in the frame that enters it, and the frame counts below follow from that. The
 * closing tests cover faulty controllers and scenes whose objects do not fit their controller.
 */
#include <functional>

#include "anim_fixture.h"

using namespace engine;
using animtest::AnimTest;

namespace {

class AnimatorTest : public AnimTest {
  protected:
    void SetUp() override {
        // "idle" moves x over one second and loops, while "win" scales over half a second and
        // ends, so position and scale tell which clip is writing. "win" also calls Ping at its
        // middle, which needs a Probe on the object.
        AnimTest::SetUp();
        Clip(
            "idle",
            R"({"length": 1, "loop": true, "tracks": [{"property": "localPosition.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]})");
        Clip(
            "win",
            R"({"length": 0.5, "tracks": [{"property": "localScale", "keys": [{"time": 0, "value": [2, 2, 1]}, {"time": 0.5, "value": [3, 3, 1]}]}],
                        "events": [{"time": 0.25, "method": "Ping"}]})");
    }
    // An object with a Probe and an animator on the controller given by its JSON.
    Animator* Make(const std::string& controllerJson) {
        GameObject* g = Object("Hero" + std::to_string(made_));
        auto* a = g->AddComponent<Animator>();
        // The counter goes up only after the object's name has used it, so object and controller
        // share a number and each controller gets a file of its own.
        a->SetController(Controller("ctl" + std::to_string(made_++), controllerJson));
        return a;
    }
    // Idle <-> Win on the trigger "Win"; back to Idle at the end of "win".
    Animator* Popup() {
        // Idle is the start because it is listed first and no defaultState is given. The
        // transition out of Win names no exitTime and so waits for the end of the clip. Angry has
        // no clip and no transition of its own leading out, so an animator that enters it stays.
        return Make(
            R"({"parameters": [{"name": "Win", "type": "trigger"}, {"name": "Angry", "type": "trigger"}],
            "states": [{"name": "Idle", "clip": "idle"}, {"name": "Win", "clip": "win"}, {"name": "Angry"}],
            "transitions": [{"from": "Idle", "to": "Win", "conditions": [{"parameter": "Win"}]},
                            {"from": "Win", "to": "Idle", "hasExitTime": true},
                            {"from": "any", "to": "Angry", "conditions": [{"parameter": "Angry"}]}]})");
    }
    int made_ = 0;
};

TEST_F(AnimatorTest, ATriggerMovesOnceAndIsConsumed) {
    Animator* a = Popup();
    EXPECT_EQ(a->currentStateName(), "Idle");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetTrigger("Win");
    EXPECT_TRUE(a->GetTrigger("Win"));
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Win");
    EXPECT_FALSE(a->GetTrigger("Win"));
    // The state shows its first pose in the frame it is entered.
    EXPECT_FLOAT_EQ(a->transform()->localScale.x, 2);

    // A trigger no transition of the current state tests waits until one does.
    a->SetTrigger("Win");
    // Win was entered at its time 0, so 29 more frames stand at 29/60 s, one frame short of the
    // 0.5 s end.
    Frames(29);
    EXPECT_EQ(a->currentStateName(), "Win");
    Frames(1);  // the clip's end (0.5 s after it was entered) goes back to Idle...
    EXPECT_EQ(a->currentStateName(), "Idle");
    Frames(1);  // ...where the waiting trigger fires at once
    EXPECT_EQ(a->currentStateName(), "Win");

    a->ResetTrigger("Win");
    // 30 frames finish "win" and the last one is spent in Idle; with no trigger waiting this time,
    // Idle stays.
    Frames(31);
    EXPECT_EQ(a->currentStateName(), "Idle");
    Frames(5);
    EXPECT_EQ(a->currentStateName(), "Idle");
}

// B has no transition out, so the final state tells whether the conditions ever held. Parameters
// start from their defaults: speed at the given 1, Spin as false and level as 0, which is why mode
// "false" passes and notEqual 0 fails with nothing set. A bool condition without a mode asks for
// true. Comparisons are strict, so 1.5 is not greater than 1.5, and the conditions in one list
// must hold together.
TEST_F(AnimatorTest, ConditionsOnBoolsFloatsAndInts) {
    struct Case {
        const char* conditions;
        std::function<void(Animator*)> set;
        const char* state;
    } cases[] = {
        {R"([{"parameter": "Spin"}])", [](Animator* a) { a->SetBool("Spin", true); }, "B"},
        {R"([{"parameter": "Spin", "mode": "true"}])", [](Animator*) {}, "A"},
        {R"([{"parameter": "Spin", "mode": "false"}])", [](Animator*) {}, "B"},
        {R"([{"parameter": "speed", "mode": "greater", "threshold": 1.5}])",
         [](Animator* a) { a->SetFloat("speed", 1.5f); }, "A"},
        {R"([{"parameter": "speed", "mode": "greater", "threshold": 1.5}])",
         [](Animator* a) { a->SetFloat("speed", 1.6f); }, "B"},
        {R"([{"parameter": "speed", "mode": "less", "threshold": 0.5}])",
         [](Animator* a) { a->SetFloat("speed", 0.4f); }, "B"},
        {R"([{"parameter": "level", "mode": "equals", "threshold": 2}])",
         [](Animator* a) { a->SetInteger("level", 2); }, "B"},
        {R"([{"parameter": "level", "mode": "equals", "threshold": 2}])",
         [](Animator* a) { a->SetInteger("level", 3); }, "A"},
        {R"([{"parameter": "level", "mode": "notEqual", "threshold": 0}])", [](Animator*) {}, "A"},
        {R"([{"parameter": "level", "mode": "greater", "threshold": 0}])",
         [](Animator* a) { a->SetInteger("level", 1); }, "B"},
        {R"([{"parameter": "level", "mode": "less", "threshold": 0}])",
         [](Animator* a) { a->SetInteger("level", -1); }, "B"},
        {R"([{"parameter": "Spin"}, {"parameter": "level", "mode": "greater", "threshold": 1}])",
         [](Animator* a) { a->SetBool("Spin", true), a->SetInteger("level", 1); }, "A"},
        {R"([{"parameter": "Spin"}, {"parameter": "level", "mode": "greater", "threshold": 1}])",
         [](Animator* a) { a->SetBool("Spin", true), a->SetInteger("level", 2); }, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conditions);
        Animator* a = Make(
            std::string(
                R"({"parameters": [{"name": "Spin", "type": "bool"}, {"name": "speed", "type": "float", "default": 1},
                                                        {"name": "level", "type": "int"}],
            "states": [{"name": "A", "clip": "idle"}, {"name": "B"}],
            "transitions": [{"from": "A", "to": "B", "conditions": )") +
            c.conditions + "}]}");
        Frames(1);
        c.set(a);
        Frames(1);
        EXPECT_EQ(a->currentStateName(), c.state);
    }
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheClip) {
    // A clip that plays once: the transition fires once the normalized time reaches exitTime.
    Animator* once = Make(R"({"states": [{"name": "Win", "clip": "win"}, {"name": "Done"}],
                              "transitions": [{"from": "Win", "to": "Done", "hasExitTime": true, "exitTime": 0.5}]})");
    // A loop: a condition met mid-pass waits for the next pass through exitTime.
    Animator* loop = Make(R"({"parameters": [{"name": "Go", "type": "bool"}],
                              "states": [{"name": "Idle", "clip": "idle"}, {"name": "Done"}],
                              "transitions": [{"from": "Idle", "to": "Done", "hasExitTime": true, "exitTime": 1,
                                               "conditions": [{"parameter": "Go"}]}]})");
    Frames(15);  // frame 15: 14/60 s into "win" (length 0.5)
    EXPECT_EQ(once->currentStateName(), "Win");
    // Frame 16 stands at 15/60 = 0.25 s, half of the 0.5 s clip, which is the exitTime.
    Frames(1);
    EXPECT_EQ(once->currentStateName(), "Done");

    // The loop is 0.25 s into its one-second pass when the condition becomes true. It still has to
    // wait for normalized time 1, which frame 61 reaches at 60/60 s.
    loop->SetBool("Go", true);
    Frames(44);  // frame 60: 59/60 s into the first pass
    EXPECT_EQ(loop->currentStateName(), "Idle");
    Frames(1);
    EXPECT_EQ(loop->currentStateName(), "Done");
}

// A transition from "any" is considered whichever state is current, but by default it skips the
// state it leads to. canTransitionToSelf lifts that exception.
TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButTheirOwn) {
    Animator* a = Popup();
    Frames(1);
    a->SetTrigger("Angry");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Angry");
    a->SetTrigger("Angry");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Angry");
    EXPECT_TRUE(a->GetTrigger("Angry"));  // not taken: the transition would re-enter its own state

    Animator* b = Make(R"({"parameters": [{"name": "Hit", "type": "trigger"}],
                           "states": [{"name": "Idle", "clip": "idle"}],
                           "transitions": [{"from": "any", "to": "Idle", "canTransitionToSelf": true,
                                            "conditions": [{"parameter": "Hit"}]}]})");
    // 30 frames put "idle" at 29/60 = 0.483 of its length, so the 0 read after the trigger shows
    // that the state was entered afresh rather than left running.
    Frames(30);
    EXPECT_GT(b->normalizedTime(), 0.4);
    b->SetTrigger("Hit");
    Frames(1);
    EXPECT_DOUBLE_EQ(b->normalizedTime(), 0);
    EXPECT_FALSE(b->GetTrigger("Hit"));
}

// Clip time advances by the frame time multiplied by the animator's speed, the state's speed and
// the value of its speedParameter. The last case gives 2 * 0.5 * 0.5 = 0.5, so the 0.5 s clip
// takes a full second, or 60 frames; a factor of 3 takes 30 / 3 = 10.
TEST_F(AnimatorTest, SpeedsScaleTheClipTime) {
    struct Case {
        float animatorSpeed;
        const char* state;
        float param;
        int framesToEnd;  // frames after entering "win" (length 0.5 s) until it hands back to Idle
    } cases[] = {
        {1, R"({"name": "Win", "clip": "win"})", 1, 30},
        {2, R"({"name": "Win", "clip": "win"})", 1, 15},
        {1, R"({"name": "Win", "clip": "win", "speed": 0.5})", 1, 60},
        {1, R"({"name": "Win", "clip": "win", "speedParameter": "mult"})", 3, 10},
        {2, R"({"name": "Win", "clip": "win", "speed": 0.5, "speedParameter": "mult"})", 0.5f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Idle is listed first, so defaultState is needed to begin in Win.
        Animator* a =
            Make(std::string(R"({"parameters": [{"name": "mult", "type": "float", "default": 1}],
                                          "defaultState": "Win",
                                          "states": [{"name": "Idle"}, )") +
                 c.state + R"(], "transitions": [{"from": "Win", "to": "Idle", "hasExitTime": true}]})");
        a->speed = c.animatorSpeed;
        a->SetFloat("mult", c.param);
        Frames(1);
        ASSERT_EQ(a->currentStateName(), "Win");
        // The frame above showed time 0, so this stops one frame short of the end and the next
        // frame has to leave the state.
        Frames(c.framesToEnd - 1);
        EXPECT_EQ(a->currentStateName(), "Win");
        Frames(1);
        EXPECT_EQ(a->currentStateName(), "Idle");
    }
}

TEST_F(AnimatorTest, UnscaledAnimatorsRunWhileTheGameIsPaused) {
    Animator* game = Popup();
    Animator* menu = Popup();
    menu->updateMode = AnimatorUpdateMode::UnscaledTime;
    Frames(1);
    // Set after the first frame, when both clips stand at 0. Scaled time then adds nothing, while
    // the unscaled animator gains 30/60 s and reaches x = 0.5.
    Time::timeScale = 0;
    Frames(30);
    EXPECT_FLOAT_EQ(game->transform()->localPosition.x, 0);
    EXPECT_NEAR(menu->transform()->localPosition.x, 0.5f, 1e-4);
}

TEST_F(AnimatorTest, EventsOfTheStateClipCallTheObject) {
    Animator* a = Popup();
    Frames(1);
    a->SetTrigger("Win");
    Frames(20);  // entered at frame 2; 0.25 s later is frame 17
    // Comparing the whole list also shows that the event fired once. "win" is still running at
    // this point, frame 21, and would end at frame 32.
    EXPECT_EQ(ProbeOf(a->gameObject())->calls, std::vector<std::string>{"Ping@17"});
}

TEST_F(AnimatorTest, PlayJumpsToAState) {
    Animator* a = Popup();
    a->Play("Win");
    // Read before a frame has run: Play takes effect at once, where a trigger waits for the next
    // frame.
    EXPECT_EQ(a->currentStateName(), "Win");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Win");
    EXPECT_FLOAT_EQ(a->transform()->localScale.x, 2);

    // A name the controller lacks leaves the current state alone.
    a->Play("Nowhere");
    Frames(1);
    a->Play("Nowhere");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Win");
    EXPECT_EQ(logs.size(), 1u);  // once per controller and name
    EXPECT_NE(logs.at(0).find("no state 'Nowhere'"), std::string::npos);
}

TEST_F(AnimatorTest, UnknownParametersAreLoggedOnce) {
    Animator* a = Popup();
    a->SetTrigger("Ide");
    a->SetTrigger("Ide");
    a->SetBool("Win", true);  // a trigger, not a bool
    // The mismatched SetBool is refused, so the trigger stays unset. It adds one message to the
    // single one for 'Ide', which makes two entries from three bad calls.
    EXPECT_FALSE(a->GetTrigger("Win"));
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("parameter 'Ide' does not exist"), std::string::npos);
    EXPECT_NE(logs[1].find("is a trigger, not a bool"), std::string::npos);
}

// Without keepStateOnDisable, switching the animator back on returns the parameters to their
// defaults and the machine to its first state; with it, both survive. The bool is checked before
// another frame runs, so the reset must be done by the time SetEnabled(true) returns.
TEST_F(AnimatorTest, SwitchingOffAndOnStartsOver) {
    const char* json = R"({"parameters": [{"name": "Spin", "type": "bool"}],
                           "states": [{"name": "Still"}, {"name": "Spin"}],
                           "transitions": [{"from": "Still", "to": "Spin", "conditions": [{"parameter": "Spin"}]},
                                           {"from": "Spin", "to": "Still", "conditions": [{"parameter": "Spin", "mode": "false"}]}]})";
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        Animator* a = Make(json);
        a->keepStateOnDisable = keep;
        a->SetBool("Spin", true);
        Frames(1);
        ASSERT_EQ(a->currentStateName(), "Spin");
        a->SetEnabled(false);
        Frames(1);
        a->SetEnabled(true);
        EXPECT_EQ(a->GetBool("Spin"), keep);
        Frames(1);
        EXPECT_EQ(a->currentStateName(), keep ? "Spin" : "Still");
    }
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsPose) {
    Animator* a = Popup();
    // Leaves "idle" at 30/60 s and x at 0.5, away from both ends of the loop, so playing on or
    // snapping back to the start would show.
    Frames(31);
    const float x = a->transform()->localPosition.x;
    a->SetEnabled(false);
    Frames(10);
    EXPECT_FLOAT_EQ(a->transform()->localPosition.x, x);
}

// The expected text gives the path of the offending field, with list positions counted from 0, so
// "states[1]" is the second state. The last case has an empty list as well as an unknown
// defaultState, and the empty list is what gets reported.
TEST_F(AnimatorTest, ControllerErrorsNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
         "transitions[0].to: no state 'B'"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "transitions[0]: a transition needs conditions"},
        {R"({"parameters": [{"name": "T", "type": "trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "T", "mode": "greater", "threshold": 1}]}]})",
         "transitions[0].conditions[0].mode: mode 'greater' does not fit trigger parameter 'T'"},
        {R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "F", "mode": "less"}]}]})",
         "transitions[0].conditions[0]: a float condition needs a \"threshold\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "conditions": [{"parameter": "X"}]}]})",
         "transitions[0].conditions[0].parameter: no parameter 'X'"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1]: state 'A' is declared twice"},
        {R"({"states": [{"name": "A", "clip": "nope"}]})", "states[0].clip: clip 'nope': no file"},
        {R"({"states": [{"name": "A", "speedParameter": "s"}]})",
         "states[0].speedParameter: no float parameter 's'"},
        {R"({"parameters": [{"name": "b", "type": "colour"}], "states": [{"name": "A"}]})",
         "parameters[0].type: unknown parameter type 'colour'"},
        {R"({"states": [], "defaultState": "A"})", "a controller needs at least one state"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // One file name serves the whole table: a load that throws is not remembered, so the next
        // Load reads the new text.
        Write("animators/bad.json", c.json);
        std::string err = ContentErrorOf([] { AnimatorController::Load("bad"); });
        EXPECT_NE(err.find("animators/bad.json: " + std::string(c.field)), std::string::npos) << err;
    }
}

TEST_F(AnimatorTest, ASceneAnimatorIsCheckedAndReadable) {
    Controller("popup", R"({"parameters": [{"name": "Win", "type": "trigger"}],
                            "states": [{"name": "Idle", "clip": "idle"}, {"name": "Win", "clip": "win"}],
                            "transitions": [{"from": "Idle", "to": "Win", "conditions": [{"parameter": "Win"}]}]})");
    Write("scenes/bad.json",
          R"({"objects": [{"name": "Popup", "components": [{"type": "Animator", "controller": "popup"}]}]})");
    std::string err = ContentErrorOf([] { SceneManager::LoadNow("bad"); });
    // Popup has no Probe in this scene, so nothing can receive the Ping event of "win". The
    // controller loaded without complaint above; the fault appears only when it is matched to an
    // object, and the message leads from that object to the clip file.
    EXPECT_NE(err.find("Popup: Animator: controller: "), std::string::npos) << err;
    EXPECT_NE(err.find("anims/win.json: events[0].method: no behaviour on 'Popup' has method 'Ping'"),
              std::string::npos)
        << err;

    Write("scenes/ok.json", R"({"objects": [{"name": "Popup", "components": [{"type": "Probe"},
                                  {"type": "Animator", "controller": "popup", "state": "Win", "speed": 2}]}]})");
    SceneManager::LoadNow("ok");
    auto* a = GameObject::Find("Popup")->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    // The scene's "state" picks the starting state in place of the first one listed, and the field
    // shows it before a frame has run.
    const FieldInfo* state = a->type().FindField("state");
    EXPECT_EQ(state->text(a), "Win");
    Frames(1);
    EXPECT_EQ(a->currentStateName(), "Win");
    EXPECT_FLOAT_EQ(a->speed, 2);
    // By name, as buttons and events call it.
    a->CallMethod("Play", std::string("Idle"));
    Frames(1);
    // This controller has no transition out of Win, so only the call by name explains the change.
    EXPECT_EQ(state->text(a), "Idle");
}

}  // namespace
