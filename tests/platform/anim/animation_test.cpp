/*
 * Tests the component that plays clips on an object without a controller: starting, stopping,
 * looping, restarting, refusing unknown names and starting by itself on activation. Tests build
 * the component with Make, step frames and read the transform. Since the first frame after Play
 * shows time 0, the half-second clip needs 31 frames to reach its end.
 */
#include "anim_fixture.h"

using namespace engine;
using animtest::AnimTest;

namespace {

class AnimationTest : public AnimTest {
  protected:
    void SetUp() override {
        // The base runs first, as Clip writes into the folder it creates. The two clips move
        // different axes, so the transform shows which one ran.
        AnimTest::SetUp();
        once = Clip(
            "hop",
            R"({"length": 0.5, "tracks": [{"property": "localPosition.y", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]})");
        looped = Clip(
            "bob",
            R"({"length": 1, "loop": true, "tracks": [{"property": "localPosition.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]})");
    }
    Animation* Make(bool automatic = false) {
        GameObject* g = Object("Holder");
        // Inactive while the fields are set, so that switching it on at the end acts on the final
        // clip and playAutomatically.
        g->SetActive(false);
        auto* a = g->AddComponent<Animation>();
        a->clip = once;
        a->clips = {once, looped};
        a->playAutomatically = automatic;
        g->SetActive(true);
        return a;
    }
    const AnimationClip* once = nullptr;
    const AnimationClip* looped = nullptr;
};

TEST_F(AnimationTest, AClipThatDoesNotLoopStopsAtItsEnd) {
    Animation* a = Make();
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(a->Play());
    EXPECT_TRUE(a->isPlaying());
    EXPECT_TRUE(a->IsPlaying("hop"));
    EXPECT_FALSE(a->IsPlaying("bob"));
    Frames(30);  // 29/60 s
    EXPECT_TRUE(a->isPlaying());
    Frames(1);  // 30/60 s: the end
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->transform()->localPosition.y, 1);
    // Holding the last pose: nothing writes any more.
    a->transform()->localPosition.y = 7;
    Frames(3);
    EXPECT_FLOAT_EQ(a->transform()->localPosition.y, 7);
}

TEST_F(AnimationTest, ALoopPlaysUntilStopped) {
    Animation* a = Make();
    EXPECT_TRUE(a->Play("bob"));
    Frames(200);
    EXPECT_TRUE(a->IsPlaying("bob"));
    // 200 frames put the clip at 199/60 = 3.317 s: three full passes, then x = 0.317 in the
    // fourth.
    EXPECT_NEAR(a->transform()->localPosition.x, 199.0 / 60 - 3, 1e-3);
    a->Stop();
    EXPECT_FALSE(a->isPlaying());
    const float x = a->transform()->localPosition.x;
    Frames(5);
    EXPECT_FLOAT_EQ(a->transform()->localPosition.x, x);
}

TEST_F(AnimationTest, PlayRestartsAndReplacesTheClipPlaying) {
    Animation* a = Make();
    a->Play("bob");
    Frames(20);
    a->Play("hop");
    EXPECT_FALSE(a->IsPlaying("bob"));
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform()->localPosition.y, 0);
    // Brings "hop" to 0.25 s and y to 0.5, so the 0 read after the next Play shows a restart.
    Frames(15);
    a->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform()->localPosition.y, 0);
    a->Stop("bob");  // not the one playing
    EXPECT_TRUE(a->isPlaying());
    a->Stop("hop");
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, UnknownClipsAreRefused) {
    Animation* a = Make();
    EXPECT_FALSE(a->Play("spin"));
    EXPECT_FALSE(a->isPlaying());
    a->clip = nullptr;
    EXPECT_FALSE(a->Play());
    // One message for the unknown name and one for Play with no default clip.
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_NE(logs[0].find("no clip 'spin'"), std::string::npos);
}

TEST_F(AnimationTest, PlayAutomaticallyPlaysEachTimeItIsSwitchedOn) {
    Animation* a = Make(true);
    EXPECT_TRUE(a->IsPlaying("hop"));
    // Runs past the end at frame 31, so the playing seen after the toggle is a new start.
    Frames(40);
    EXPECT_FALSE(a->isPlaying());
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_TRUE(a->isPlaying());
    Frames(1);
    EXPECT_FLOAT_EQ(a->transform()->localPosition.y, 0);
    a->gameObject()->SetActive(false);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(AnimationTest, IsPlayingIsAFieldForScripts) {
    Animation* a = Make();
    const FieldInfo* f = a->type().FindField("isPlaying");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text(a), "false");
    a->CallMethod("Play");
    EXPECT_EQ(f->text(a), "true");
    a->CallMethod("Stop");
    EXPECT_EQ(f->text(a), "false");
}

}  // namespace
