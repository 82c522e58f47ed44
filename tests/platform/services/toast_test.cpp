/*
 * Checks the on-screen toast: how long it lasts, how it fades, where it is drawn and what replaces
 * or hides it. A recording backend stands in for the renderer and keeps the geometry of the latest
 * frame, while the fixture steps World in frames of 1/60 s. Tests show a toast, step some time,
 * then compare Toast's own state with the recorded draws. World must be reset before Graphics and
 * Toast are installed, and a frame must run before there is anything to inspect.
 */
#include "platform/services/toast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend/render_backend.h"
#include "platform/base/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"

namespace engine {
namespace {

// Keeps each draw call of the frame with its vertices.
class RecordingBackend final : public RenderBackend {
  public:
    struct Draw {
        TextureId texture;
        std::vector<Vertex> vertices;
    };
    bool IsNull() const override { return true; }
    IntSize ScreenSize() const override { return {1280, 720}; }
    // Drops the previous frame, so after many steps the list describes the last one alone.
    void BeginFrame(Color) override { draws.clear(); }
    // The vertices are copied because a span does not own them and the caller may reuse its
    // buffer. Indices and the clip rectangle are not kept.
    void DrawGeometry(TextureId texture, std::span<const Vertex> v, std::span<const std::uint32_t>,
                      const std::optional<IntRect>&) override {
        draws.push_back({texture, {v.begin(), v.end()}});
    }
    void EndFrame() override {}
    bool ReadPixels(Pixels&, std::string* error) override {
        if (error) *error = "recording only";
        return false;
    }
    // Counting up before use makes the first id 1, so 0 is never handed out for a created texture.
    TextureId CreateTexture(SDL_Surface*) override { return TextureId{++next_}; }
    void DestroyTexture(TextureId) override {}
    IntSize TextureSize(TextureId) const override { return {}; }
    void PollEvents(std::vector<InputEvent>&) override {}

    std::vector<Draw> draws;

  private:
    std::uint32_t next_ = 0;
};

struct Bounds {
    float left, top, right, bottom;
};
Bounds BoundsOf(const std::vector<Vertex>& v) {
    // Starts inside out, so the first vertex replaces all four sides. An empty list would return
    // these start values unchanged.
    Bounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vertex& x : v) {
        b.left = std::min(b.left, x.position.x);
        b.right = std::max(b.right, x.position.x);
        b.top = std::min(b.top, x.position.y);
        b.bottom = std::max(b.bottom, x.position.y);
    }
    return b;
}

class ToastTest : public ::testing::Test {
  protected:
    void SetUp() override {
        World::Reset();
        auto b = std::make_unique<RecordingBackend>();
        // Init takes over the backend, so this plain pointer is kept for reading the draws and
        // must not be used after Graphics::Shutdown.
        backend = b.get();
        Graphics::Init(std::move(b), "/nonexistent-content");
        Graphics::Install();
        Toast::Install();
        SetLogSink([this](LogLevel l, const std::string& m) {
            if (l == LogLevel::Warn) warnings.push_back(m);
        });
    }
    void TearDown() override {
        World::Reset();
        Graphics::Shutdown();
        SetLogSink({});
    }
    // Advances real time in 1/60 s frames.
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, so a product that falls just under a whole
        // number does not lose one: 0.15 s is 9 frames and 2.45 s is 147.
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) World::Get().Step(1.0 / 60);
    }
    // The toast's box: the last untextured draw of the frame.
    const RecordingBackend::Draw* Box() const {
        // Searches from the end because other overlays may draw untextured shapes earlier in the
        // frame; the toast's text is textured and is passed over. The pointer goes stale with the
        // next frame, and is null when nothing matches.
        for (auto it = backend->draws.rbegin(); it != backend->draws.rend(); ++it)
            if (!it->texture) return &*it;
        return nullptr;
    }

    RecordingBackend* backend = nullptr;
    std::vector<std::string> warnings;
};

TEST_F(ToastTest, LastsItsTimeInRealTimeEvenWhenTheGameIsPaused) {
    Time::timeScale = 0;
    Toast::Show("No Video is Availble, Please Try Later.", 1.0f);
    // 54 frames leave 0.1 s of the toast; the 9 frames after the first check bring it to 1.05 s,
    // past its end.
    Seconds(0.9);
    EXPECT_EQ(Toast::Current(), "No Video is Availble, Please Try Later.");
    Seconds(0.15);
    EXPECT_EQ(Toast::Current(), "");
    EXPECT_EQ(Time::time, 0.f);  // game time stood still throughout
}

TEST_F(ToastTest, DefaultDurationIsTwoAndAHalfSeconds) {
    Toast::Show("hello");
    Seconds(2.45);
    EXPECT_EQ(Toast::Current(), "hello");
    Seconds(0.1);
    EXPECT_EQ(Toast::Current(), "");
}

TEST_F(ToastTest, NewToastReplacesTheCurrentOneAndRestartsTheClock) {
    Toast::Show("first", 1.0f);
    Seconds(0.9);
    // With 0.1 s left, the toast is well inside its 0.5 s fade.
    EXPECT_LT(Toast::Opacity(), 1.f);  // fading
    Toast::Show("second", 1.0f);
    EXPECT_EQ(Toast::Current(), "second");
    EXPECT_FLOAT_EQ(Toast::Opacity(), 1.f);
    // By now 1.6 s have passed since the first toast but 0.7 s since the second; the next step
    // takes the second to 1.05 s.
    Seconds(0.7);
    EXPECT_EQ(Toast::Current(), "second");  // would have ended by now on the first toast's clock
    Seconds(0.35);
    EXPECT_EQ(Toast::Current(), "");
}

TEST_F(ToastTest, FadesOutOverItsLastMoments) {
    Toast::Show("fading", 2.0f);
    Seconds(1.0);
    ASSERT_NE(Box(), nullptr);
    // Copied as a number, because the draw it comes from is gone after the next frame.
    const std::uint8_t fullAlpha = Box()->vertices[0].color.a;
    EXPECT_FLOAT_EQ(Toast::Opacity(), 1.f);
    Seconds(0.75);  // 0.25 s left of a 0.5 s fade
    EXPECT_NEAR(Toast::Opacity(), 0.5f, 0.05f);
    ASSERT_NE(Box(), nullptr);
    // The fade has to reach the vertices too, not just Opacity: half way through, the box has
    // about half its full alpha, give or take 8 steps of 255.
    EXPECT_NEAR(Box()->vertices[0].color.a, fullAlpha / 2.0, 8.0);
    Seconds(0.3);
    EXPECT_EQ(Toast::Opacity(), 0.f);
    EXPECT_EQ(Box(), nullptr);  // nothing drawn once it ended
}

TEST_F(ToastTest, DrawsADarkRoundedBoxNearTheBottomCentreAboveOtherOverlays) {
    // A white, full-screen, untextured overlay in a late pass. The toast must still come after it,
    // and Box must not mistake it for the toast.
    Graphics::AddPass(10000, [] { Graphics::backend().FillRect({0, 0, 1280, 720}, Color::white()); });
    Toast::Show("Saved!");
    Seconds(1.0 / 60);

    ASSERT_GE(backend->draws.size(), 2u);
    EXPECT_EQ(backend->draws.front().vertices.size(), 4u);  // the overlay pass came first
    const RecordingBackend::Draw* box = Box();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box, &backend->draws.front());
    EXPECT_GT(box->vertices.size(), 8u);  // a fan with corners, not a plain quad
    const Color32 c = box->vertices[0].color;
    EXPECT_LT(c.r, 64);
    // Dark but see-through: the alpha must lie between 151 and 254.
    EXPECT_GT(c.a, 150);
    EXPECT_LT(c.a, 255);

    const Bounds b = BoundsOf(box->vertices);
    EXPECT_NEAR((b.left + b.right) / 2, 640.f, 1.f);
    // Y grows downwards, so the box has to start below 432 and end above the screen's lower edge
    // at 720.
    EXPECT_GT(b.top, 720 * 0.6f);
    EXPECT_LT(b.bottom, 720.f);

    // The checks from here on need real glyphs. Those on the box have already run, so a machine
    // without the font still covers them before the skip.
    if (FindSystemFont(kDejaVuSans).empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const RecordingBackend::Draw& text = backend->draws.back();
    ASSERT_TRUE(text.texture);
    const Bounds t = BoundsOf(text.vertices);
    EXPECT_GT(t.left, b.left);
    EXPECT_LT(t.right, b.right);
    EXPECT_GT(t.top, b.top);
    EXPECT_LT(t.bottom, b.bottom);
    EXPECT_EQ(text.vertices[0].color, (Color32{255, 255, 255, 255}));
}

TEST_F(ToastTest, LongTextWrapsInsideTheScreen) {
    if (FindSystemFont(kDejaVuSans).empty()) GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // Two words of 40 wide letters, with one space as the sole break between words; the box must
    // stay within the 1280 wide screen however the text is split.
    Toast::Show(std::string(40, 'W') + " " + std::string(40, 'W'));
    Seconds(1.0 / 60);
    const RecordingBackend::Draw* box = Box();
    ASSERT_NE(box, nullptr);
    const Bounds b = BoundsOf(box->vertices);
    EXPECT_GE(b.left, 0.f);
    EXPECT_LE(b.right, 1280.f);
}

TEST_F(ToastTest, EmptyTextHidesAndBadDurationFallsBackToTheDefault) {
    Toast::Show("shown");
    // Showing an empty text takes down the current toast at once, with no fade and no box in the
    // next frame.
    Toast::Show("");
    EXPECT_EQ(Toast::Current(), "");
    Seconds(1.0 / 60);
    EXPECT_EQ(Box(), nullptr);

    // A negative duration logs one warning that quotes the text and then uses the default of 2.5
    // s: still shown at 2.4 s, gone at 2.55 s.
    Toast::Show("odd", -1.f);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("odd"), std::string::npos);
    Seconds(2.4);
    EXPECT_EQ(Toast::Current(), "odd");
    Seconds(0.15);
    EXPECT_EQ(Toast::Current(), "");
}

TEST_F(ToastTest, InstallAfterAResetStartsWithoutAToast) {
    Toast::Show("left over", 10.f);
    // The toast had 10 s to run, so an empty Current after the reinstall shows that its state was
    // dropped and did not simply expire. The new toast must then time out normally.
    World::Reset();
    Graphics::Install();
    Toast::Install();
    EXPECT_EQ(Toast::Current(), "");
    Toast::Show("again", 1.f);
    Seconds(1.05);
    EXPECT_EQ(Toast::Current(), "");
}

}  // namespace
}  // namespace engine
