// What the canvases draw: fill shapes, texts through the text cache, pass order, the scale tween.
#include "ui_fixture.h"

namespace uitest {
namespace {

using engine::Image;

// The checks read the draws recorded by the test backend, in screen pixels with y down, while
// objects are placed in canvas units with y up. At 1280 x 720 one canvas unit is 2/3 of a pixel.
class DrawTest : public UiTest {
  protected:
    // Screen pixels covered by an image's draw this frame.
    float CoveredArea() {
        float a = 0;
        // Every draw is added up, so the sum is one image's area only while nothing else is on
        // screen.
        for (auto& d : backend->draws) a += d.Area();
        return a;
    }
};

TEST_F(DrawTest, FillAmountsCoverTheirShareOfTheImage) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    auto* img = Box("Bar", canvas->gameObject(), {0, 0}, {300, 150})->GetComponent<Image>();
    img->imageType = Image::Type::Filled;
    // 300 x 150 units become 200 x 100 pixels, 20000 in all.
    const float full = 300 * 150 * (1280.f / 1920) * (1280.f / 1920);
    // The expected share is kept apart from the amount because the two differ once the amount is
    // out of range: 1.7 must cover the whole image, not 1.7 times its area.
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float share;
    };
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, true, 0.5f, 0.5f},
        {Image::FillMethod::Horizontal, 1, true, 0.2f, 0.2f},
        {Image::FillMethod::Vertical, 1, true, 0.3f, 0.3f},
        {Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f},
        {Image::FillMethod::Radial360, 2, false, 0.625f, 0.625f},
        {Image::FillMethod::Radial360, 0, true, 1.f, 1.f},
        {Image::FillMethod::Radial180, 0, true, 0.5f, 0.5f},
        {Image::FillMethod::Radial90, 3, false, 0.5f, 0.5f},
        {Image::FillMethod::Horizontal, 0, true, 0.f, 0.f},
        {Image::FillMethod::Radial360, 1, true, 1.7f, 1.f},
    };
    // One image is reused for all cases, so each case sets all four fill properties and leaves
    // nothing over from the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin) +
                     " amount " + std::to_string(c.amount));
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        Frames();
        // The tolerance is a thousandth of the full image, 20 pixels, also for the case that
        // should cover nothing.
        EXPECT_NEAR(CoveredArea(), full * c.share, full * 1e-3f);
    }

    // A horizontal half from the left covers the left half of the bar's screen rectangle.
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillOrigin = 0;
    img->SetFillAmount(0.5f);
    Frames();
    ASSERT_EQ(backend->draws.size(), 1u);
    // The bar runs from x = 540 to 740 on screen, so its left half ends at 640. Area alone could
    // not tell which side was filled.
    for (auto& v : backend->draws[0].triangles) EXPECT_LE(v.position.x, 640.f + 1e-3f);
}

TEST_F(DrawTest, RadialQuarterFromTheBottomClockwiseIsTheLowerLeftQuarter) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    auto* img = Box("Clock", canvas->gameObject(), {0, 0}, {300, 300})->GetComponent<Image>();
    img->imageType = Image::Type::Filled;
    // Only the amount is set; method, origin and direction are the image's defaults, which this
    // test therefore pins down too. Going clockwise from the bottom sweeps towards the left side
    // first.
    img->SetFillAmount(0.25f);
    Frames();
    ASSERT_EQ(backend->draws.size(), 1u);
    // Backend pixels are y down: the lower-left quarter is left of and below the centre (640, 360).
    for (auto& v : backend->draws[0].triangles) {
        EXPECT_LE(v.position.x, 640.f + 1e-3f);
        EXPECT_GE(v.position.y, 360.f - 1e-3f);
    }
}

TEST_F(DrawTest, TextsDrawThroughTheCacheAndScaleWithoutRasterizing) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::GameObject* g = MakeUi("Title", canvas->gameObject());
    RT(g)->sizeDelta = {600, 100};
    auto* t = g->AddComponent<engine::Text>();
    t->text = "Level 3";
    t->fontSize = 48;
    t->alignment = engine::TextAnchor::MiddleCenter;
    // Without a font there is nothing to rasterize, so the test is skipped instead of failing.
    if (!engine::Graphics::Font(engine::FontKind::Normal)) GTEST_SKIP() << "no font on this machine";
    engine::TextRenderer& tr = engine::Graphics::text();
    // The count runs on across draws, so the checks compare it with its value at the start.
    size_t before = tr.Rasterized();
    // Three frames draw the same text, but only the first may rasterize it.
    Frames(3);
    EXPECT_EQ(tr.Rasterized(), before + 1);
    ASSERT_EQ(backend->draws.size(), 1u);
    ASSERT_TRUE(backend->draws[0].texture);
    // Centred on the screen, at the canvas scale: 48 units tall text is about 32 pixels.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    // The bounding box of the drawn vertices stands in for the text's place and size on screen.
    for (auto& v : backend->draws[0].triangles) {
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
    }
    EXPECT_NEAR((x0 + x1) / 2, 640, 1.f);
    EXPECT_NEAR((y0 + y1) / 2, 360, 1.f);
    // The band around 32 pixels is wide because a line's height depends on the font found on the
    // machine.
    EXPECT_GT(y1 - y0, 25.f);
    EXPECT_LT(y1 - y0, 50.f);
    float width = x1 - x0;

    g->transform()->localScale = {0.5f, 0.5f, 1};  // a popup scaling in
    Frames();
    // The scaled frame must reuse the existing texture: the quad shrinks to half its width while
    // the count stays put.
    EXPECT_EQ(tr.Rasterized(), before + 1);
    x0 = 1e9f, x1 = -1e9f;
    for (auto& v : backend->draws[0].triangles)
        x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    EXPECT_NEAR(x1 - x0, width / 2, 1.f);

    // A changed string is a different cache entry, so exactly one more rasterization is due.
    t->text = "Level 4";
    Frames();
    EXPECT_EQ(tr.Rasterized(), before + 2);
}

TEST_F(DrawTest, CanvasesDrawInSortingOrderAndChildrenInSiblingOrder) {
    // The canvas with the higher order is made first, so drawing in order of creation would fail
    // the check.
    engine::Canvas* top = MakeCanvas("Top", 10);
    engine::Canvas* base = MakeCanvas("Base", 0);
    // The red value serves as a label by which each image is recognised among the draws.
    auto colour = [](engine::GameObject* g, float r) { g->GetComponent<Image>()->color = {r, 0, 0, 1}; };
    colour(Box("TopImage", top->gameObject(), {0, 0}, {10, 10}), 0.9f);
    engine::GameObject* a = Box("A", base->gameObject(), {0, 0}, {10, 10});
    engine::GameObject* b = Box("B", base->gameObject(), {0, 0}, {10, 10});
    colour(a, 0.1f);
    colour(b, 0.2f);
    // An inactive object must add no draw; a fourth entry in the list below would give it away.
    Box("Hidden", base->gameObject(), {0, 0}, {10, 10})->SetActive(false);
    Frames(2);
    auto reds = [&] {
        std::vector<int> r;
        // The first vertex is enough, as each image has a single colour. Channels are stored as 0
        // to 255: 0.1 gives 26, 0.2 gives 51 and 0.9 gives 230.
        for (auto& d : backend->draws) r.push_back(d.triangles[0].color.r);
        return r;
    };
    EXPECT_EQ(reds(), (std::vector<int>{26, 51, 230}));
    // Both orders are changed at once: A now comes after B, and the Top canvas goes below Base, so
    // the list is exactly reversed.
    a->transform()->SetAsLastSibling();
    top->sortingOrder = -5;
    Frames(2);
    EXPECT_EQ(reds(), (std::vector<int>{230, 51, 26}));
}

TEST_F(DrawTest, MasksClipTheirChildren) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::GameObject* view = MakeUi("View", canvas->gameObject());
    RT(view)->sizeDelta = {300, 150};
    view->AddComponent<engine::RectMask2D>();
    // The row is three times as wide as the view, so it needs clipping. The view has no image of
    // its own, which makes the single draw the row's.
    Box("Row", view, {0, 0}, {900, 30});
    Frames();
    ASSERT_EQ(backend->draws.size(), 1u);
    ASSERT_TRUE(backend->draws[0].clip);
    // 300 x 150 units are 200 x 100 pixels; centred on (640, 360) that starts at (540, 310).
    EXPECT_EQ(*backend->draws[0].clip, (engine::IntRect{540, 310, 200, 100}));
}

TEST_F(UiTest, ScaleTweenPlaysWhenEnabledAlsoWhilePaused) {
    engine::Canvas* canvas = MakeCanvas("Canvas");
    engine::GameObject* popup = MakeUi("Popup", canvas->gameObject());
    auto* tw = popup->AddComponent<engine::ScaleTweenUI>();
    tw->enabled();
    EXPECT_EQ(popup->transform()->localScale, engine::Vector3::zero()) << "starts at `from` when enabled";
    tw->ease = engine::ScaleTweenUI::Ease::Linear;
    tw->duration = 0.5f;
    // With time scaled to 0 only real time moves on, so the tween has to run on that.
    engine::Time::timeScale = 0;
    Frames(15);  // a quarter of a second of real time
    // 15 frames are 0.25 of the 0.5 seconds, halfway on a linear ease. One frame moves the scale
    // by about 0.033, so the tolerance allows for being one frame out.
    EXPECT_NEAR(popup->transform()->localScale.x, 0.5f, 0.05f);
    // Together 45 frames last 0.75 seconds, past the end, where the scale must rest at exactly
    // one.
    Frames(30);
    EXPECT_EQ(popup->transform()->localScale, engine::Vector3::one());
    EXPECT_FALSE(tw->isPlaying());
    tw->SetEnabled(false);
    tw->SetEnabled(true);
    EXPECT_EQ(popup->transform()->localScale, engine::Vector3::zero()) << "enabling again replays it";
    // timeScale is static, so it is put back for the tests that follow. The checks above are all
    // EXPECTs, which lets a failing one still get here.
    engine::Time::timeScale = 1;
    EXPECT_FLOAT_EQ(engine::ScaleTweenUI::Evaluate(engine::ScaleTweenUI::Ease::EaseOutBack, 1), 1);
    EXPECT_GT(engine::ScaleTweenUI::Evaluate(engine::ScaleTweenUI::Ease::EaseOutBack, 0.7f), 1)
        << "overshoots";
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

TEST_F(DrawTest, WorldCanvasesDrawThroughTheCameraAndLeaveTapsToTheWorld) {
    engine::GameObject* cam = engine::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->localPosition = {0, 0, -10};
    cam->AddComponent<engine::Camera>();
    engine::Canvas* bar = MakeCanvas("Bar");
    bar->renderMode = engine::RenderMode::WorldSpace;
    RT(bar->gameObject())->sizeDelta = {100, 20};
    bar->transform()->localPosition = {2, 1, 0};
    bar->transform()->localScale = {0.01f, 0.01f, 1};  // 1 x 0.2 world units
    engine::GameObject* fill = MakeUi("Fill", bar->gameObject());
    // Stretched to its parent with no margin, the fill covers exactly the canvas's rectangle.
    RT(fill)->anchorMin = {0, 0};
    RT(fill)->anchorMax = {1, 1};
    RT(fill)->sizeDelta = {0, 0};
    fill->AddComponent<engine::Image>();
    Frames();
    EXPECT_EQ(bar->passOrder(), 1);
    ASSERT_EQ(backend->draws.size(), 1u);
    // 72 pixels per world unit on a 720-pixel screen with an orthographic size of 5.
    EXPECT_NEAR(backend->draws[0].Area(), 72 * 14.4f, 1.f);
    // The bar's centre is 2 units right and 1 up, so 144 pixels right and 72 up, which is minus 72
    // in the backend's y. Each vertex must lie half the size from it: 36 across and 7.2 down or
    // up.
    for (auto& v : backend->draws[0].triangles) {
        EXPECT_NEAR(std::fabs(v.position.x - (640 + 144)), 36, 1e-2f);
        EXPECT_NEAR(std::fabs(v.position.y - (360 - 72)), 7.2f, 1e-2f);
    }
    // Screen points have y up, hence plus 72 here against minus 72 above. The point is the centre
    // of the bar, so a null result means the canvas takes no hits, not that the point missed.
    EXPECT_EQ(engine::UiSystem::Raycast({640 + 144, 360 + 72}), nullptr);
}

}  // namespace
}  // namespace uitest
