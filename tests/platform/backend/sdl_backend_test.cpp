/*
 * Draws small scenes with SdlBackend and compares the pixels read back with colours worked out by
 * hand. Offscreen builds a backend without a window and SoftwareWindow one that goes through a
 * window renderer, so the two drawing paths can be held to the same results. A test draws after
 * BeginFrame, reads through Read while the frame is still open, and only then calls EndFrame,
 * after which the draw statistics are examined. Near does the colour comparison with a small
 * tolerance for rounding.
 */
#include "platform/backend/sdl_backend.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/backend/texture_cache.h"
#include "test_files.h"

namespace engine {
namespace {

constexpr Color kGrey{0.2f, 0.2f, 0.2f, 1.f};
constexpr Color32 kGrey32 = ToColor32(kGrey);
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kGreen{0, 255, 0, 255};

std::unique_ptr<SdlBackend> Offscreen(IntSize size) {
    SdlBackendOptions o;
    o.offscreen = true;
    o.size = size;
    std::string error;
    auto b = SdlBackend::Create(o, &error);
    // Not fatal, because an ASSERT cannot be used in a function that returns a value. Callers must
    // check the pointer themselves before using it.
    EXPECT_TRUE(b) << error;
    return b;
}

// Call this before EndFrame: once a frame has been presented, SDL no longer guarantees what the
// back buffer holds.
Pixels Read(RenderBackend& b) {
    Pixels px;
    std::string error;
    EXPECT_TRUE(b.ReadPixels(px, &error)) << error;
    return px;
}

::testing::AssertionResult Near(Color32 got, Color32 want, int tolerance = 2) {
    // The channels are compared as ints, so a difference can go below zero before abs is taken.
    // Alpha counts like the colours.
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
        d(got.a, want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a) << " want "
           << int(want.r) << "," << int(want.g) << "," << int(want.b) << "," << int(want.a);
}

TEST(SdlBackend, OffscreenIsSoftwareOfTheRequestedSize) {
    auto b = Offscreen({1280, 720});
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->IsOffscreen());
    EXPECT_TRUE(b->IsSoftware());
    EXPECT_EQ(b->ScreenSize(), (IntSize{1280, 720}));
}

TEST(SdlBackend, DrawsRectanglesTexturedQuadsAndClips) {
    testing::TempDir dir;
    testing::WriteSvg(dir.path() / "halves.svg", 40, 20);  // blue | green
    auto b = Offscreen({320, 180});
    ASSERT_TRUE(b);
    // Declared after the backend it refers to, so it is destroyed first.
    TextureCache cache(*b, dir.path());
    const SpriteTexture& tex = cache.Load("halves.svg");
    ASSERT_TRUE(tex.ok()) << tex.error;

    b->BeginFrame(kGrey);
    b->FillRect({10, 10, 50, 40}, Color{1, 0, 0, 1});
    // The 40x20 image is drawn at twice its size, so blue covers x 100 to 140 and green 140 to
    // 180. The samples at 120 and 160 sit in the middle of each half.
    b->DrawTexture(tex.texture, Quad::FromRect({100, 20, 80, 40}));
    // Rotated a quarter turn clockwise: the image's left (blue) half ends up on top.
    b->DrawTexture(tex.texture, Quad{{{260, 20}, {260, 100}, {220, 100}, {220, 20}}});
    // Clipped: only the part inside the clip shows.
    b->FillRect({0, 120, 320, 50}, Color{0, 0, 1, 1}, IntRect{0, 120, 100, 50});
    // Half-transparent white over grey.
    b->FillRect({200, 140, 20, 20}, Color{1, 1, 1, 0.5f});
    const Pixels px = Read(*b);
    b->EndFrame();

    ASSERT_EQ(px.width, 320);
    ASSERT_EQ(px.height, 180);
    EXPECT_TRUE(Near(px.At(5, 5), kGrey32));
    EXPECT_TRUE(Near(px.At(30, 30), kRed));
    EXPECT_TRUE(Near(px.At(65, 30), kGrey32));
    EXPECT_TRUE(Near(px.At(120, 40), kBlue));
    EXPECT_TRUE(Near(px.At(160, 40), kGreen));
    EXPECT_TRUE(Near(px.At(240, 40), kBlue));
    EXPECT_TRUE(Near(px.At(240, 80), kGreen));
    EXPECT_TRUE(Near(px.At(50, 140), kBlue));
    EXPECT_TRUE(Near(px.At(150, 140), kGrey32));
    // Half of white plus half of the grey background: (255 + 51) / 2 = 153.
    EXPECT_TRUE(Near(px.At(210, 150), Color32{153, 153, 153, 255}, 3));
    // Five draws of two triangles each; the clipped rectangle counts in full.
    EXPECT_EQ(b->LastFrameStats().drawCalls, 5u);
    EXPECT_EQ(b->LastFrameStats().triangles, 10u);
}

TEST(SdlBackend, TrianglesSharingAnEdgeBlendEachPixelOnce) {
    auto b = Offscreen({320, 180});
    ASSERT_TRUE(b);
    b->BeginFrame(Color::black());
    // A half-transparent quad turned 30 degrees: its two triangles meet on a slanted diagonal.
    const float c = std::cos(0.5236f), s = std::sin(0.5236f);
    // Centred on the origin so that the rotation turns it about its own middle; the loop then
    // moves it to the centre of the 320x180 target.
    Quad q = Quad::FromRect({-60, -40, 120, 80});
    for (Vector2& p : q.corners) p = {160 + p.x * c - p.y * s, 90 + p.x * s + p.y * c};
    b->FillRect({0, 0, 0, 0}, Color::white());  // empty: draws nothing
    b->DrawTexture(TextureId{}, q, {0, 0, 1, 1}, Color{1, 1, 1, 0.5f});
    const Pixels px = Read(*b);
    b->EndFrame();
    int covered = 0;
    for (const Color32 p : px.data) {
        // Blending once over black gives 128. A pixel on the shared diagonal hit by both triangles
        // would be blended twice and come out near 191.
        EXPECT_TRUE(p.r == 0 || Near(p, Color32{128, 128, 128, 255}, 1)) << int(p.r);
        covered += p.r != 0;
    }
    // The 2 % allowance, 192 pixels, covers the stair-stepped outline of the turned quad.
    EXPECT_NEAR(covered, 120 * 80, 120 * 80 / 50);
}

TEST(SdlBackend, VertexColoursBlendAcrossATriangle) {
    auto b = Offscreen({320, 180});
    ASSERT_TRUE(b);
    const Vertex tri[3] = {
        {{0, 0}, {255, 0, 0, 255}, {}}, {{300, 0}, {0, 0, 255, 255}, {}}, {{0, 170}, {255, 0, 0, 255}, {}}};
    b->BeginFrame(Color::black());
    b->DrawGeometry(TextureId{}, tri, {});
    const Pixels px = Read(*b);
    b->EndFrame();
    EXPECT_TRUE(Near(px.At(2, 2), kRed, 4));
    // Both vertices at x = 0 are red, so the mix depends on x alone: at 150 of 300 it is half red
    // and half blue.
    EXPECT_TRUE(Near(px.At(150, 10), Color32{128, 0, 127, 255}, 4));
    EXPECT_TRUE(Near(px.At(310, 170), Color32{0, 0, 0, 255}));
}

TEST(SdlBackend, NonWideTargetIsLetterboxedAndReadsOnlyTheScreen) {
    auto b = Offscreen({400, 400});
    ASSERT_TRUE(b);
    // The height is 400 * 9 / 16 = 225, and the bar above is (400 - 225) / 2 = 87.5, cut to 87.
    EXPECT_EQ(b->ScreenSize(), (IntSize{400, 225}));
    EXPECT_EQ(b->Viewport(), (IntRect{0, 87, 400, 225}));
    b->BeginFrame(kGrey);
    b->FillRect({0, 0, 10, 10}, Color{1, 0, 0, 1});      // screen origin is the viewport's corner
    b->FillRect({-50, -50, 30, 30}, Color{0, 1, 0, 1});  // off screen: must not show in the bars
    // The rectangle runs to y = 255 and its clip to 500, both past the screen's 225 rows; the part
    // on the screen must still be drawn.
    b->FillRect({0, 215, 400, 40}, Color{0, 0, 1, 1}, IntRect{0, 0, 400, 500});  // clip beyond the screen
    const Pixels px = Read(*b);
    b->EndFrame();
    ASSERT_EQ(px.width, 400);
    ASSERT_EQ(px.height, 225);
    EXPECT_TRUE(Near(px.At(5, 5), kRed));
    EXPECT_TRUE(Near(px.At(15, 5), kGrey32));
    EXPECT_TRUE(Near(px.At(200, 220), kBlue));
}

// The window path, on the offscreen video driver's window with SDL's own software renderer.
std::unique_ptr<SdlBackend> SoftwareWindow(IntSize size) {
    // The driver and the hint have to be set before Create, since SDL reads them when it starts
    // video and makes the window's surface. A driver already chosen in the environment is kept.
    if (!SDL_getenv("SDL_VIDEODRIVER")) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // A plain framebuffer: the accelerated one loads EGL drivers that leak under the sanitizer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SdlBackendOptions o;
    o.size = size;
    o.forceSoftware = true;
    std::string error;
    auto b = SdlBackend::Create(o, &error);
    EXPECT_TRUE(b) << error;
    return b;
}

TEST(SdlBackend, WindowRendererLetterboxesClipsAndReadsTheScreen) {
    auto b = SoftwareWindow({400, 400});
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->IsOffscreen());
    EXPECT_EQ(b->ScreenSize(), (IntSize{400, 225}));
    b->BeginFrame(kGrey);
    b->FillRect({0, 0, 10, 10}, Color{1, 0, 0, 1});
    // The clip ends at x = 200, so of the two samples at y = 120 the one at 100 is blue and the
    // one at 300 stays grey.
    b->FillRect({0, 100, 400, 50}, Color{0, 0, 1, 1}, IntRect{0, 0, 200, 500});
    const Pixels px = Read(*b);
    b->EndFrame();
    ASSERT_EQ(px.width, 400);
    ASSERT_EQ(px.height, 225);
    EXPECT_TRUE(Near(px.At(5, 5), kRed));
    EXPECT_TRUE(Near(px.At(15, 5), kGrey32));
    EXPECT_TRUE(Near(px.At(100, 120), kBlue));
    EXPECT_TRUE(Near(px.At(300, 120), kGrey32));
    std::vector<InputEvent> events;
    b->PollEvents(events);  // must not report a resize that did not happen
    for (const InputEvent& e : events) EXPECT_NE(e.type, EventType::WindowResized);
}

// A popup's dimming (untextured geometry at 55 % black) darkens what is under it, in the window as
// offscreen: the two paths draw through different code. (SDL's software renderer blends axis-aligned
// rectangles whatever the mode, so a triangle shows what every other renderer does with all geometry.)
TEST(SdlBackend, TranslucentShapesBlendInTheWindowAsOffscreen) {
    // Alpha 140 is 0.55 * 255 rounded, matching the 0.55f of the rectangle drawn first.
    const Color32 dim{0, 0, 0, 140};
    const Vertex triangle[] = {{{0, 0}, dim, {}}, {{320, 0}, dim, {}}, {{0, 180}, dim, {}}};
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window renderer" : "offscreen rasterizer");
        auto b = window ? SoftwareWindow({320, 180}) : Offscreen({320, 180});
        ASSERT_TRUE(b);
        b->BeginFrame(Color{1, 1, 1, 1});
        b->FillRect({0, 0, 320, 180}, Color{0, 0, 0, 0.55f});
        b->DrawGeometry({}, triangle, {});
        b->FillRect({300, 160, 10, 10}, Color{1, 0, 0, 1});
        const Pixels px = Read(*b);
        b->EndFrame();
        // This point lies outside the triangle and is dimmed once: 255 * 0.45 = 115. The next one
        // lies inside and is dimmed again: 115 * 0.45 = 52.
        EXPECT_TRUE(Near(px.At(250, 150), Color32{115, 115, 115, 255}, 3)) << "a dimmed rectangle";
        EXPECT_TRUE(Near(px.At(20, 20), Color32{52, 52, 52, 255}, 3)) << "dimmed twice, by the triangle too";
        EXPECT_TRUE(Near(px.At(305, 165), kRed)) << "opaque shapes stay opaque";
    }
}

TEST(SdlBackend, SavePngWritesAReadableImageOfTheScreenSize) {
    testing::TempDir dir;
    auto b = Offscreen({256, 144});
    ASSERT_TRUE(b);
    b->BeginFrame(Color{0, 0, 1, 1});
    b->FillRect({0, 0, 128, 144}, Color{1, 0, 0, 1});
    std::string error;
    const auto file = dir.path() / "shot.png";
    ASSERT_TRUE(b->SavePNG(file, &error)) << error;
    b->EndFrame();
    // The temporary name must be gone after a successful save.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "shot.png.tmp"));

    SDL_Surface* s = IMG_Load(file.string().c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    // Converted so that the bytes lie in r, g, b, a order whatever format the PNG was loaded in;
    // the lambda below depends on that.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 256);
    EXPECT_EQ(rgba->h, 144);
    auto at = [&](int x, int y) {
        // Rows are stepped by pitch because a surface may pad them beyond 4 bytes per pixel.
        const auto* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
        return Color32{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(Near(at(10, 10), kRed));
    EXPECT_TRUE(Near(at(200, 100), kBlue));
    SDL_FreeSurface(rgba);

    // The folder does not exist, so the save has to return false with an error that names the
    // file.
    EXPECT_FALSE(b->SavePNG(dir.path() / "no/such/folder/shot.png", &error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
}

TEST(SdlBackend, DestroyedTextureDrawsNothing) {
    auto b = Offscreen({160, 90});
    ASSERT_TRUE(b);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    const TextureId t = b->CreateTexture(s);
    // The surface stays the caller's to free, and the texture must keep its size without it.
    SDL_FreeSurface(s);
    ASSERT_TRUE(t);
    EXPECT_EQ(b->TextureSize(t), (IntSize{4, 4}));
    b->DestroyTexture(t);
    EXPECT_EQ(b->TextureSize(t), (IntSize{}));
    b->BeginFrame(kGrey);
    // Drawing with a dead id is ignored: the background stays as it was and the draw is not
    // counted.
    b->DrawTexture(t, Quad::FromRect({0, 0, 160, 90}));
    const Pixels px = Read(*b);
    b->EndFrame();
    EXPECT_TRUE(Near(px.At(80, 45), kGrey32));
    EXPECT_EQ(b->LastFrameStats().drawCalls, 0u);
}

}  // namespace
}  // namespace engine
