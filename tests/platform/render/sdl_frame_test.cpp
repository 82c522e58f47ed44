// One real frame through the offscreen SDL backend, read back by pixels.
#include <cstdlib>

#include "platform/backend/sdl_backend.h"
#include "render_fixture.h"

namespace rendertest {

using namespace engine;

::testing::AssertionResult Near(Color32 got, Color32 want, int tolerance = 3) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
        d(got.a, want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a) << " want "
           << int(want.r) << "," << int(want.g) << "," << int(want.b) << "," << int(want.a);
}

TEST_F(RenderTest, OffscreenFrameDrawsSortedTintedFlippedSprites) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlBackendOptions o;
    o.offscreen = true;
    o.size = {1280, 720};
    std::string err;
    std::unique_ptr<SdlBackend> b = SdlBackend::Create(o, &err);
    ASSERT_TRUE(b) << err;
    UseBackend(std::move(b));

    MakeCamera()->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
    // 1 x 1 unit sprites, 72 px: red covers x 568..640, blue x 604..676, both y 324..396.
    SpriteRenderer* red = MakeSprite("Red", "red.svg", {-0.5f, 0, 0});
    SpriteRenderer* blue = MakeSprite("Blue", "blue.svg", {0, 0, 0});
    blue->sortingOrder = 1;
    red->sortingOrder = 0;
    // Left half red, right half blue in the file; flipped, blue shows on the left. Centre y 144.
    SpriteRenderer* halves = MakeSprite("Halves", "halves.svg", {0, 3, 0});
    halves->flipX = true;

    Pixels px;
    auto frame = [&] {
        Frames();  // the draw phase begins the frame and runs the passes; read before it ends
        ASSERT_TRUE(Graphics::backend().ReadPixels(px, &err)) << err;
        Graphics::backend().EndFrame();
        ASSERT_EQ(px.width, 1280);
        ASSERT_EQ(px.height, 720);
    };
    frame();
    const Color32 grey{128, 128, 128, 255}, r{255, 0, 0, 255}, bl{0, 0, 255, 255};
    EXPECT_TRUE(Near(px.At(580, 360), r));
    EXPECT_TRUE(Near(px.At(620, 360), bl)) << "the higher order covers the overlap";
    EXPECT_TRUE(Near(px.At(660, 360), bl));
    EXPECT_TRUE(Near(px.At(700, 360), grey));
    EXPECT_TRUE(Near(px.At(620, 300), grey));
    EXPECT_TRUE(Near(px.At(612, 144), bl)) << "flipped";
    EXPECT_TRUE(Near(px.At(668, 144), r)) << "flipped";

    // Order swapped and half transparent: red now over blue, blended with what lies beneath.
    red->sortingOrder = 2;
    red->SetColor({1, 1, 1, 0.5f});
    frame();
    EXPECT_TRUE(Near(px.At(620, 360), {128, 0, 127, 255}));
    EXPECT_TRUE(Near(px.At(580, 360), {191, 64, 64, 255}));
    EXPECT_TRUE(Near(px.At(660, 360), bl));

    // A mask keeps only the part of blue inside it.
    GameObject* m = GameObject::Create("Mask");
    m->transform()->localPosition = {0.25f, 0, 0};
    m->AddComponent<SpriteMask>()->size = {0.5f, 2};  // x 640..676
    blue->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    red->SetEnabled(false);
    frame();
    EXPECT_TRUE(Near(px.At(620, 360), grey));
    EXPECT_TRUE(Near(px.At(660, 360), bl));
}

}  // namespace rendertest
