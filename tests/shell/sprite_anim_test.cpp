#include "shell/sprite_anim.h"

#include "platform/core/time.h"
#include "platform/render/sprite_renderer.h"

#include "presentation_fixture.h"

using namespace engine;

namespace {

Sprite Frame(const std::string& name) {
    return Sprite{name, nullptr};
}

AnimDetail Set(std::vector<std::string> frames, float hold, float each, bool reverse) {
    AnimDetail a;
    for (auto& f : frames) a.imgs.push_back(Frame(f));
    a.delay = hold;
    a.midDelay = each;
    a.reverseImgs = reverse;
    return a;
}

// Every sprite it is given, with the game time it came (from `origin`).
class SpriteLog : public Component, public ISpriteTarget {
    TM_OBJECT(SpriteLog, Component)
    void SetSprite(const Sprite& s) override {
        shown = s;
        seen.push_back(s.path + "@" + std::to_string(Time::time - origin));
    }
    const Sprite& GetSprite() const override { return shown; }
    Sprite shown;
    double origin = 0;
    std::vector<std::string> seen;
};
TM_REGISTER(SpriteLog)

class SpriteAnimTest : public presentation::PresentationTest {
  protected:
    SpriteAnim* Animated(std::vector<AnimDetail> sets, int selected = 0) {
        auto* anim = Make<SpriteAnim>("anim", [&](SpriteAnim& a) {
            a.gameObject()->AddComponent<SpriteRenderer>();
            a.animations = std::move(sets);
            a.selectedanim = selected;
        });
        renderer = anim->GetComponent<SpriteRenderer>();
        return anim;
    }
    // The sprite shown in each of the next `frames` frames, as runs: "a x4" is a shown for four frames.
    std::vector<std::string> Runs(int frames) {
        std::vector<std::string> runs;
        std::string last;
        int count = 0;
        auto flush = [&] {
            if (count) runs.push_back((last.empty() ? "-" : last) + " x" + std::to_string(count));
        };
        for (int i = 0; i < frames; ++i) {
            Frames(1, presentation::kDt);
            const std::string now = renderer->sprite.path;
            if (now != last) {
                flush();
                last = now;
                count = 0;
            }
            ++count;
        }
        flush();
        return runs;
    }
    SpriteRenderer* renderer = nullptr;
};

// Frames of 0.25 s with a hold of 0.5 s after the forward pass; the loop starts with Start, in the first
// frame (0.0625 s).
TEST_F(SpriteAnimTest, FrameOrderAndTiming) {
    const struct {
        const char* name;
        bool reverse;
        std::vector<std::string> seen;
    } cases[] = {
        {"forward",
         false,
         {"a@0.062500", "b@0.312500", "c@0.562500", "a@1.312500", "b@1.562500", "c@1.812500"}},
        // 0, 1, 2, hold, 2, 1, 0, then 0 again at once, 1, 2, hold.
        {"reverse",
         true,
         {"a@0.062500", "b@0.312500", "c@0.562500", "c@1.312500", "b@1.562500", "a@1.812500", "a@2.062500",
          "b@2.312500", "c@2.562500", "c@3.312500"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* anim = Make<SpriteAnim>("anim", [&](SpriteAnim& a) {
            a.gameObject()->AddComponent<SpriteLog>()->origin = Time::time;
            a.animations = {Set({"a", "b", "c"}, 0.5f, 0.25f, c.reverse)};
        });
        auto* log = anim->GetComponent<SpriteLog>();
        Frames(static_cast<int>(c.seen.size() + 1) * 8, presentation::kDt);
        ASSERT_GE(log->seen.size(), c.seen.size());
        log->seen.resize(c.seen.size());
        EXPECT_EQ(log->seen, c.seen);
        DestroyImmediate(anim->gameObject());
    }
}

TEST_F(SpriteAnimTest, AnEmptySetShowsNothingAndKeepsWaiting) {
    SpriteAnim* anim = Animated({Set({}, 0.25f, 0.25f, true)});
    EXPECT_EQ(Runs(40), (std::vector<std::string>{"- x40"}));
    EXPECT_EQ(World::Get().scheduler().routineCount(), 1u);  // one loop, waiting out its holds
    EXPECT_TRUE(anim->isActiveAndEnabled());
}

TEST_F(SpriteAnimTest, StartSelectsTheFirstSetAndSelectingRestartsTheLoop) {
    SpriteAnim* anim = Animated({Set({"a", "b"}, 0, 0.25f, false), Set({"x", "y", "z"}, 0, 0.25f, false)},
                                /*selected=*/1);
    EXPECT_EQ(Runs(6), (std::vector<std::string>{"a x4", "b x2"}));
    EXPECT_EQ(anim->SelectedAnim(), 0);
    anim->SetSelectedAnim(1);  // mid-frame: the new set starts from its first frame at once
    EXPECT_EQ(renderer->sprite.path, "x");
    // Shown between frames, so one frame of its time has already gone when the next frame is drawn.
    EXPECT_EQ(Runs(11), (std::vector<std::string>{"x x3", "y x4", "z x4"}));
    EXPECT_EQ(World::Get().scheduler().routineCount(), 1u);  // the old loop is gone
    // Scene data and the script runner reach it by name too.
    EXPECT_EQ(SpriteAnim::StaticType().FindField("SelectedAnim")->text(anim), "1");
}

TEST_F(SpriteAnimTest, ShowingTheObjectAgainResumesTheLoop) {
    SpriteAnim* anim = Animated({Set({"a", "b"}, 0, 0.25f, false)});
    Runs(6);
    anim->gameObject()->SetActive(false);
    Frames(3, presentation::kDt);
    anim->gameObject()->SetActive(true);
    EXPECT_EQ(renderer->sprite.path, "a");
    EXPECT_EQ(Runs(7), (std::vector<std::string>{"a x3", "b x4"}));
}

TEST_F(SpriteAnimTest, AMissingSetStopsTheLoopWithOneLine) {
    SpriteAnim* anim = Animated({Set({"a"}, 0, 0.25f, false)});
    Frames(2, presentation::kDt);
    logs.clear();
    anim->SetSelectedAnim(3);
    Frames(10, presentation::kDt);
    EXPECT_EQ(World::Get().scheduler().routineCount(), 0u);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("anim"), std::string::npos) << logs[0];
    EXPECT_EQ(renderer->sprite.path, "a");
}

}  // namespace
