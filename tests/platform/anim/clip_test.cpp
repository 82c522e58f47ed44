/*
 * Tests how tracks and events of a clip play back and what loading accepts or refuses. Sampling is
 * checked on a bare ClipPlayer, events through an Animation component stepped by frames, and load
 * errors by writing a faulty file and searching the ContentError text. The closing tests load
 * whole scenes, where a clip is also matched against the object it is given to. A loaded clip is
 * kept under its name, so the playback tests that loop over cases number their clips.
 */
#include <cmath>
#include <cstdio>
#include <functional>

#include "anim_fixture.h"

using namespace engine;
using animtest::AnimTest;
using animtest::Probe;

namespace {

using ClipTest = AnimTest;

using Read = std::function<std::string(GameObject* root, GameObject* child)>;
// Four significant digits hide float rounding, so a vector compares as short text such as "0.104 0
// 5".
std::string V(Vector3 v) {
    char b[96];
    std::snprintf(b, sizeof b, "%.4g %.4g %.4g", v.x, v.y, v.z);
    return b;
}
Read Position() {
    return [](GameObject* r, GameObject*) { return V(r->transform()->localPosition); };
}

// Values blend linearly between keys unless the track says otherwise: "smooth" at 0.2 gives 3 *
// 0.04 - 2 * 0.008 = 0.104, and "step" keeps the earlier key. Outside the keys the nearest one
// holds, so a track that starts at 0.5 s already shows its first value at 0.25 s, and 2 s into a
// one-second clip shows the last. Sprite and active tracks switch exactly at a key: 0.39 s still
// reads "a.svg", 0.4 s reads "b.svg".
TEST_F(ClipTest, TracksSampleTheirKeys) {
    struct Case {
        const char* track;  // one track's JSON
        double at;          // seconds into the clip
        Read read;
        std::string expected;
    } cases[] = {
        {R"({"property": "localPosition", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 4, 6]}]})",
         0.5, Position(), "1 2 3"},
        {R"({"property": "localPosition", "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]})",
         0.25, Position(), "1 1 1"},
        {R"({"property": "localPosition", "interpolation": "step", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 2, 2]}]})",
         0.9, Position(), "0 0 0"},
        {R"({"property": "localPosition.x", "interpolation": "smooth", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]})",
         0.2, Position(), "0.104 0 5"},
        {R"({"property": "localPosition.y", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 8}]})",
         0.5, Position(), "0 4 5"},
        {R"({"property": "localPosition", "keys": [{"time": 0, "value": [0, 0]}, {"time": 1, "value": [2, 2]}]})",
         2, Position(), "2 2 5"},
        {R"({"property": "localScale", "keys": [{"time": 0, "value": [0, 0, 1]}, {"time": 0.5, "value": [2, 2, 1]}]})",
         0.25, [](GameObject* r, GameObject*) { return V(r->transform()->localScale); }, "1 1 1"},
        {R"({"property": "localEulerAngles.z", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 360}]})",
         0.5, [](GameObject* r, GameObject*) { return V(r->transform()->localEulerAngles); }, "0 0 180"},
        {R"({"property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]})", 0.75,
         [](GameObject* r, GameObject*) { return std::to_string(ProbeOf(r)->color.a); }, "0.750000"},
        {R"({"property": "color", "keys": [{"time": 0, "value": "#000000"}, {"time": 1, "value": [1, 1, 1, 0]}]})",
         0.5,
         [](GameObject* r, GameObject*) {
             Color c = ProbeOf(r)->color;
             // Alpha takes the place of blue. "#000000" carries no alpha and counts as opaque, so
             // halfway to [1, 1, 1, 0] alpha is 0.5, the same as red and green.
             return V({c.r, c.g, c.a});
         },
         "0.5 0.5 0.5"},
        {R"({"path": "Child", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]})",
         0.5, [](GameObject*, GameObject* c) { return std::string(c->activeSelf() ? "on" : "off"); }, "off"},
        {R"({"path": "Child", "property": "sprite", "keys": [{"time": 0, "value": "a.svg"}, {"time": 0.4, "value": "b.svg"}]})",
         0.39, [](GameObject*, GameObject* c) { return ProbeOf(c)->sprite.path; }, "a.svg"},
        {R"({"path": "Child", "property": "sprite", "keys": [{"time": 0, "value": "a.svg"}, {"time": 0.4, "value": "b.svg"}]})",
         0.4, [](GameObject*, GameObject* c) { return ProbeOf(c)->sprite.path; }, "b.svg"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        GameObject* root = Object("Root" + std::to_string(n));
        GameObject* child = Object("Child", root);
        // The 5 marks what a track leaves alone: one that writes only x, only y or a two-number
        // position must keep z, while a three-number position overwrites it.
        root->transform()->localPosition = {0, 0, 5};
        const AnimationClip* clip =
            Clip("c" + std::to_string(n++), std::string(R"({"length": 1, "tracks": [)") + c.track + "]}");
        ClipPlayer p;
        p.Start(clip, root);
        // The opening step of a play stands at time 0, so it is taken here with 0 and the next
        // call lands on c.at.
        p.Advance(0, [] { return true; });
        p.Advance(c.at, [] { return true; });
        EXPECT_EQ(c.read(root, child), c.expected);
    }
}

// Events fire in the frame whose step reaches their time: the first frame of a play is its time 0.
TEST_F(ClipTest, EventsFireInTheFrameThatReachesThem) {
    struct Case {
        const char* clip;
        std::vector<std::string> calls;  // after 140 frames at 60 a second
    } cases[] = {
        {R"({"length": 1, "events": [{"time": 0, "method": "Ping"}, {"time": 0.5, "method": "Take", "arg": 3},
                                      {"time": 1, "method": "Say", "arg": "end"}]})",
         {"Ping@1", "Take(3)@31", "Say(end)@61"}},
        {R"({"length": 1, "loop": true, "events": [{"time": 0.25, "method": "Ping"}]})",
         {"Ping@16", "Ping@76", "Ping@136"}},
        {R"({"length": 1, "loop": true, "events": [{"time": 0, "method": "Ping"}, {"time": 1, "method": "Take", "arg": 1}]})",
         {"Ping@1", "Take(1)@61", "Ping@61", "Take(1)@121", "Ping@121"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        // Starts the world over so that each case counts its frames from 1, which the expected "@"
        // numbers rely on. The hooks then have to be installed again.
        World::Reset();
        InstallModules();
        GameObject* g = Object("Dancer");
        auto* a = g->AddComponent<Animation>();
        a->clip = Clip("ev" + std::to_string(n++), c.clip);
        a->Play();
        // 140 frames reach 139/60 = 2.317 s, so a one-second loop passes 0.25 s three times, in
        // frames 16, 76 and 136. Where a loop wraps, the event at its end fires before the one at
        // time 0, both in the same frame.
        Frames(140);
        EXPECT_EQ(ProbeOf(g)->calls, c.calls);
    }
}

TEST_F(ClipTest, AnEventThatSwitchesTheObjectOffEndsTheStep) {
    GameObject* g = Object("Popup");
    auto* a = g->AddComponent<Animation>();
    // Both events are due in the first frame and run in list order. Hide switches the object off,
    // so Ping must be dropped even though its time has come.
    a->clip = Clip("hide", R"({"events": [{"time": 0, "method": "Hide"}, {"time": 0, "method": "Ping"}]})");
    a->Play();
    Frames(3);
    EXPECT_FALSE(g->activeSelf());
    EXPECT_TRUE(ProbeOf(g)->calls.empty());
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(ClipTest, AnEventWithoutReceiverIsLogged) {
    // Created directly, because Object would add a Probe, which has a Ping method.
    GameObject* g = GameObject::Create("Bare");
    auto* a = g->AddComponent<Animation>();
    a->clip = Clip("lonely", R"({"events": [{"time": 0, "method": "Ping"}]})");
    a->Play();
    Frames(1);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("Bare"), std::string::npos);
    EXPECT_NE(logs[0].find("'Ping'"), std::string::npos);
    EXPECT_NE(logs[0].find("lonely.json"), std::string::npos);
}

// Faulty input is refused rather than repaired or skipped: keys out of time order, an empty key
// list, a negative length, and also a key the loader does not know, so a misspelt "length" can't
// pass unnoticed.
TEST_F(ClipTest, LoadErrorsNameTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* field;  // expected after "anims/bad.json: "
    } cases[] = {
        {R"({"tracks": [{"property": "colour", "keys": [{"time": 0, "value": 1}]}]})",
         "tracks[0].property: unknown property 'colour'"},
        {R"({"tracks": [{"property": "localScale", "keys": [{"time": 0, "value": "big"}]}]})",
         "tracks[0].keys[0].value: expected [x, y]"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": 1, "value": 1}, {"time": 0.5, "value": 0}]}]})",
         "tracks[0].keys[1].time: keys must be in time order"},
        {R"({"tracks": [{"property": "alpha", "keys": []}]})", "tracks[0].keys: expected a list"},
        {R"({"tracks": [{"property": "sprite", "keys": [{"time": 0, "value": "missing.svg"}]}]})",
         "tracks[0].keys[0].value:"},
        {R"({"tracks": [{"property": "active", "interpolation": "linear", "keys": [{"time": 0, "value": true}]}]})",
         "tracks[0].interpolation: active and sprite tracks always step"},
        {R"({"events": [{"time": 0, "method": "Ping", "arg": [1]}]})", "events[0].arg:"},
        {R"({"length": -1})", "length:"},
        {R"({"lenght": 1})", "unknown key 'lenght'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The same name can be rewritten for each case because a load that throws is not
        // remembered.
        Write("anims/bad.json", c.json);
        std::string err = ContentErrorOf([] { AnimationClip::Load("bad"); });
        EXPECT_NE(err.find("anims/bad.json: " + std::string(c.field)), std::string::npos) << err;
    }
}

TEST_F(ClipTest, MissingFilesAndBadNamesAreContentErrors) {
    EXPECT_NE(ContentErrorOf([] { AnimationClip::Load("nothing"); }).find("anims/nothing.json"),
              std::string::npos);
    // Names that climb out of the folder, start at the root or contain an empty part must end in a
    // ContentError; its wording is left open.
    for (const char* name : {"../secret", "/etc/passwd", "a//b", ""})
        EXPECT_NE(ContentErrorOf([&] { AnimationClip::Load(name); }), "") << name;
    Write("anims/broken.json", "{ not json");
    EXPECT_NE(ContentErrorOf([] { AnimationClip::Load("broken"); }).find("broken.json: not valid JSON"),
              std::string::npos);
}

TEST_F(ClipTest, AClipIsReadOnce) {
    const AnimationClip* a = Clip("once", R"({"length": 2})");
    Write("anims/once.json", R"({"length": 3})");
    // The file now says 3, but Load returns the same object, still with length 2.
    EXPECT_EQ(&AnimationClip::Load("once"), a);
    EXPECT_FLOAT_EQ(a->length, 2);
}

// With no "length" given, the later of the last key (0.4) and the last event (0.7) decides.
TEST_F(ClipTest, LengthDefaultsToTheLastKeyOrEvent) {
    EXPECT_FLOAT_EQ(Clip("l1", R"({"tracks": [{"property": "alpha", "keys": [{"time": 0.4, "value": 1}]}],
                                   "events": [{"time": 0.7, "method": "Ping"}]})")
                        ->length,
                    0.7f);
}

// A scene that gives a clip to an object checks the clip against that object when it loads.
TEST_F(ClipTest, SceneLoadChecksTheClipAgainstItsObject) {
    Clip("pop", R"({"tracks": [{"path": "Glow", "property": "alpha", "keys": [{"time": 0, "value": 0}]},
                               {"path": "Icon", "property": "sprite", "keys": [{"time": 0, "value": "a.svg"}]}],
                    "events": [{"time": 0.5, "method": "Ping"}, {"time": 0.6, "method": "Take", "arg": "x"}]})");
    Write("scenes/bad.json",
          R"({"objects": [{"name": "Popup", "components": [{"type": "Animation", "clip": "pop"}],
                                  "children": [{"name": "Icon"}]}]})");
    // Popup has no child 'Glow', Icon has nothing to show a sprite and Popup has no Ping method.
    // The problems are gathered into one error instead of stopping at the first, so the parts are
    // looked for in a single message.
    std::string err = ContentErrorOf([] { SceneManager::LoadNow("bad"); });
    for (const char* part :
         {"scenes/bad.json: Popup: Animation: clip:",
          "anims/pop.json: tracks[0].path: no child 'Glow' under 'Popup'",
          "anims/pop.json: tracks[1].property: 'Popup/Icon' has no component that shows a sprite",
          "anims/pop.json: events[0].method: no behaviour on 'Popup' has method 'Ping'"})
        EXPECT_NE(err.find(part), std::string::npos) << part << "\n" << err;

    // Here the paths and receivers exist, which leaves Take: it wants an int and gets "x". The
    // clip comes in through "clips", so that list is checked as well as "clip".
    Write("scenes/wrongarg.json", R"({"objects": [{"name": "Popup", "components": [{"type": "Probe"},
                                       {"type": "Animation", "clips": ["pop"]}],
                                       "children": [{"name": "Icon", "components": [{"type": "Probe"}]},
                                                    {"name": "Glow", "components": [{"type": "Probe"}]}]}]})");
    err = ContentErrorOf([] { SceneManager::LoadNow("wrongarg"); });
    EXPECT_NE(err.find("events[1].method: method 'Take' on 'Popup' takes a different argument"),
              std::string::npos)
        << err;
    // Ping now has its Probe and must not be reported.
    EXPECT_EQ(err.find("events[0]"), std::string::npos) << err;
}

TEST_F(ClipTest, ASceneClipPlaysAutomatically) {
    Clip(
        "grow",
        R"({"tracks": [{"property": "localScale", "keys": [{"time": 0, "value": [0, 0, 1]}, {"time": 1, "value": [1, 1, 1]}]}]})");
    Write("scenes/ok.json",
          R"({"objects": [{"name": "Popup", "components": [{"type": "Animation", "clip": "grow"}]}]})");
    // Neither playAutomatically nor a length is given: playing starts by default, and the last key
    // makes the clip one second long.
    SceneManager::LoadNow("ok");
    GameObject* g = GameObject::Find("Popup");
    ASSERT_NE(g, nullptr);
    Frames(1);
    EXPECT_FLOAT_EQ(g->transform()->localScale.x, 0);
    // 31 frames in total put the clip at 30/60 s, halfway from 0 to 1 and still playing.
    Frames(30);
    EXPECT_NEAR(g->transform()->localScale.x, 0.5f, 1e-4);
    EXPECT_EQ(g->GetComponent<Animation>()->type().FindField("isPlaying")->text(g->GetComponent<Animation>()),
              "true");
}

}  // namespace
