/*
 * Checks what the world renderer sends to the backend for a scene of sprites, masks and a camera,
 * from draw order and culling to quad corners, mask clipping and fields read from scene files. A
 * typical test builds objects, steps the world with Frames and reads that last frame from the
 * backend's draw list, from LastDrawn or from the renderer itself. The null backend is enough for
 * counts, textures and clips; RecordingTest swaps in one that keeps vertices too. An opaque camera
 * background adds a draw of its own at index 0, so many tests set its alpha to 0.
 */
#include <cctype>
#include <cmath>

#include "render_fixture.h"

namespace rendertest {

using namespace engine;

// Counts OnBecameVisible on its object.
class VisibleCounter : public Behaviour {
    TM_OBJECT(VisibleCounter, Behaviour)
    int seen = 0;
    void OnBecameVisible() override { ++seen; }
};
TM_REGISTER(VisibleCounter)

// Destroys `victim` at once when its own object comes into view.
class Killer : public Behaviour {
    TM_OBJECT(Killer, Behaviour)
    Ref<GameObject> victim;
    // Runs while the frame is still calling the sprites that came into view, so the victim is gone
    // before those calls are done.
    void OnBecameVisible() override {
        if (victim) DestroyImmediate(victim.get());
    }
};
TM_REGISTER(Killer)

// ---- Draw order ----

struct OrderCase {
    const char* what;
    const char* layerA;
    int orderA;
    float zA;
    const char* layerB;
    int orderB;
    float zB;
    bool aFirst;
};

class DrawOrderTest : public RenderTest, public ::testing::WithParamInterface<OrderCase> {};

// B stands 0.2 to the right of A, so both are in view and overlap. The order is read twice, by
// name from the renderer's list and by texture from the backend's, which would differ if the
// submitted draws did not follow the sorted list.
TEST_P(DrawOrderTest, SortsByLayerThenOrderThenDepthThenEnableOrder) {
    const OrderCase& c = GetParam();
    MakeCamera();
    SpriteRenderer* a = MakeSprite("A", "red.svg", {0, 0, c.zA});
    SpriteRenderer* b = MakeSprite("B", "blue.svg", {0.2f, 0, c.zB});
    a->sortingLayerName = c.layerA;
    a->sortingOrder = c.orderA;
    b->sortingLayerName = c.layerB;
    b->sortingOrder = c.orderB;
    Frames();
    const std::vector<std::string> want =
        c.aFirst ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"B", "A"};
    EXPECT_EQ(DrawnNames(), want) << c.what;
    // The backend got them in the same order (the two sprites have different textures).
    ASSERT_EQ(null().Draws().size(), 3u) << "background, then two sprites";
    const TextureId first = (c.aFirst ? a : b)->sprite.texture->texture;
    EXPECT_EQ(null().Draws()[1].texture, first) << c.what;
}

// "layer beats order" -> layer_beats_order: test names take letters, digits and underscores.
std::string WhatName(const ::testing::TestParamInfo<OrderCase>& c) {
    std::string n;
    for (const char* ch = c.param.what; *ch; ++ch)
        n += std::isalnum(static_cast<unsigned char>(*ch)) ? *ch : '_';
    return n;
}
// The camera stands at z = -10, so a larger z is farther away and drawn earlier. In "layer beats
// z" A at z = 5 would go first by depth, 15 units away against 5, but L2 lies above L0 and B goes
// first. In the last row B has order 5 against -5, yet its unknown layer puts it beneath.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawOrderTest,
    ::testing::Values(OrderCase{"layer beats order", "L1", 0, 0, "Default", 9, 0, false},
                      OrderCase{"layer beats z", "L2", 0, 5, "L0", 0, -5, false},
                      OrderCase{"higher layer on top", "L0", 0, 0, "L1", 0, 0, true},
                      OrderCase{"order beats z", "Default", 2, 5, "Default", 1, -5, false},
                      OrderCase{"lower order first", "L3", -1, 0, "L3", 0, 0, true},
                      OrderCase{"farther z first", "Default", 0, -2, "Default", 0, 3, false},
                      OrderCase{"nearer z last", "Default", 0, 4, "Default", 0, 1, true},
                      OrderCase{"ties keep the enable order", "L0", 1, 1, "L0", 1, 1, true},
                      OrderCase{"an unknown layer sorts below Default", "Default", -5, 0, "Nope", 5, 0,
                                false}),
    WhatName);

// A was created first and would be drawn first in a tie; switching it off and on puts it behind B
// in the enable order. As a TEST_F this runs once without a parameter, so GetParam must not be
// called here.
TEST_F(DrawOrderTest, ReenablingMovesARendererLastAmongTies) {
    MakeCamera();
    SpriteRenderer* a = MakeSprite("A", "red.svg");
    MakeSprite("B", "blue.svg");
    a->SetEnabled(false);
    a->SetEnabled(true);
    Frames();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"B", "A"}));
}

// ---- Camera, culling and OnBecameVisible ----

TEST_F(RenderTest, NoCameraDrawsNothing) {
    SpriteRenderer* r = MakeSprite("A", "red.svg");
    Frames(2);
    EXPECT_TRUE(null().Draws().empty());
    EXPECT_TRUE(WorldRenderer::LastDrawn().empty());
    EXPECT_FALSE(r->isVisible());
}

// The background arrives as one draw with no texture and no clip. At alpha 0 it is left out, which
// other tests use to have only sprites in the list.
TEST_F(RenderTest, ClearsWithTheCameraBackgroundUnlessTransparent) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = {0.f, 1.f, 0.f, 1.f};
    Frames();
    ASSERT_EQ(null().Draws().size(), 1u);
    EXPECT_FALSE(null().Draws()[0].texture);
    EXPECT_FALSE(null().Draws()[0].clip);
    cam->backgroundColor.a = 0;
    Frames();
    EXPECT_TRUE(null().Draws().empty());
}

// The half-width of the view is 5 * 1280 / 720 = 8.89. The callback counts entries, not frames:
// seen rises only when the sprite was out of view in the frame before, so it stays 1 at x = 3 and
// becomes 2 at x = 9.3.
TEST_F(RenderTest, CullsToTheViewAndCallsOnBecameVisibleOnEachEntry) {
    MakeCamera()->backgroundColor.a = 0;
    SpriteRenderer* r = MakeSprite("A", "red.svg");
    auto* counter = r->gameObject()->AddComponent<VisibleCounter>();
    auto* disabled = r->gameObject()->AddComponent<VisibleCounter>();
    disabled->SetEnabled(false);
    // The view is 17.8 x 10 units around the origin; the sprite is 1 x 1.
    struct Step {
        float x;
        bool visible;
        // Running total of calls after this step, not the calls made in it.
        int seen;
    };
    const Step steps[] = {
        {0, true, 1},      // first frame in view
        {3, true, 1},      // still in view: no new call
        {20, false, 1},    // gone
        {9.3f, true, 2},   // back, by its left edge (8.8 < 8.89)
        {9.5f, false, 2},  // just out (9.0 > 8.89)
        {0, true, 3},
    };
    for (const Step& s : steps) {
        r->transform()->localPosition = {s.x, 0, 0};
        Frames();
        EXPECT_EQ(r->isVisible(), s.visible) << "x = " << s.x;
        EXPECT_EQ(null().Draws().size(), s.visible ? 1u : 0u) << "x = " << s.x;
        EXPECT_EQ(counter->seen, s.seen) << "x = " << s.x;
    }
    EXPECT_EQ(disabled->seen, 0);
    // Disabled and enabled again counts as entering again; while disabled it is neither drawn nor live.
    r->SetEnabled(false);
    Frames();
    EXPECT_TRUE(WorldRenderer::LastDrawn().empty());
    EXPECT_TRUE(WorldRenderer::Live().empty());
    r->SetEnabled(true);
    Frames();
    EXPECT_EQ(counter->seen, 4);
}

TEST_F(RenderTest, ViewFollowsTheCamera) {
    Camera* cam = MakeCamera();
    SpriteRenderer* r = MakeSprite("A", "red.svg", {30, 0, 0});
    Frames();
    EXPECT_FALSE(r->isVisible());
    cam->transform()->localPosition = {30, 0, -10};
    cam->orthographicSize = 1;
    Frames();
    EXPECT_TRUE(r->isVisible());
}

// A position of 1e30 is 7.2e31 pixels, far beyond an int, so that sprite must count as out of view
// without disturbing the one at the origin. A half-height of 0 leaves a view without area and no
// finite scale, as 720 / (2 * 0) has no value, and the frame has to come out empty.
TEST_F(RenderTest, FarOffSpritesAndADegenerateCameraDrawNothing) {
    Camera* cam = MakeCamera();
    cam->backgroundColor.a = 0;
    SpriteRenderer* far = MakeSprite("Far", "red.svg", {1e30f, -1e30f, 0});
    SpriteRenderer* near = MakeSprite("Near", "red.svg");
    Frames();
    EXPECT_FALSE(far->isVisible());
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"Near"}));
    cam->orthographicSize = 0;
    Frames();
    EXPECT_FALSE(near->isVisible());
    EXPECT_TRUE(null().Draws().empty());
}

TEST_F(RenderTest, DestroyedAndInactiveRenderersLeaveTheRegistry) {
    MakeCamera();
    SpriteRenderer* a = MakeSprite("A", "red.svg");
    SpriteRenderer* b = MakeSprite("B", "red.svg");
    MakeSprite("C", "red.svg");
    EXPECT_EQ(WorldRenderer::Live().size(), 3u);
    Frames();
    DestroyImmediate(a->gameObject());
    b->gameObject()->SetActive(false);
    // No frame runs between the changes and these checks: a destroyed or inactive renderer has to
    // leave both lists at once, or LastDrawn would hold a pointer to a dead object, which
    // DrawnNames follows.
    EXPECT_EQ(WorldRenderer::Live().size(), 1u);
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"C"}));
    Frames();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"C"}));
}

// The frame calls the sprites that entered one after another. It has to notice that B died during
// A's call, or it would go on to use a destroyed object.
TEST_F(RenderTest, ACallbackMayDestroyASpriteThatEnteredInTheSameFrame) {
    MakeCamera();
    SpriteRenderer* a = MakeSprite("A", "red.svg");
    SpriteRenderer* b = MakeSprite("B", "red.svg");
    a->gameObject()->AddComponent<Killer>()->victim = b->gameObject();
    b->gameObject()->AddComponent<VisibleCounter>();
    Frames();  // A's callback runs first and destroys B before B's turn
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(WorldRenderer::Live().size(), 1u);
    Frames();
    EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"A"}));
}

// ---- Geometry: bounds, flips, alpha ----

TEST_F(RenderTest, WorldBoundsFollowScaleRotationAndParents) {
    GameObject* parent = GameObject::Create("P");
    parent->transform()->localPosition = {1, 2, 0};
    parent->transform()->localScale = {2, 2, 1};
    SpriteRenderer* r = MakeSprite("A", "wide.svg", {0.5f, 0, 0}, parent);  // 1 x 0.5 units
    Rect b;
    ASSERT_TRUE(r->WorldBounds(b));
    // The centre is 1 + 0.5 * 2 = 2 across and 2 up, and the doubled size is 2 x 1, so the box
    // starts at (1, 1.5).
    EXPECT_NEAR(b.x, 1.f, 1e-5f);
    EXPECT_NEAR(b.y, 1.5f, 1e-5f);
    EXPECT_NEAR(b.width, 2.f, 1e-5f);
    EXPECT_NEAR(b.height, 1.f, 1e-5f);
    r->transform()->localEulerAngles = {0, 0, 90};
    ASSERT_TRUE(r->WorldBounds(b));
    EXPECT_NEAR(b.width, 1.f, 1e-5f);
    EXPECT_NEAR(b.height, 2.f, 1e-5f);
    r->SetSprite(Sprite{});
    EXPECT_FALSE(r->WorldBounds(b));
}

// Runs the engine on a backend that keeps the vertices of its draws. The base SetUp has to come
// first, because it installs the null backend that this one replaces, and the camera comes last,
// because UseBackend resets the world.
class RecordingTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        auto b = std::make_unique<RecordingBackend>();
        // Taken before the move, since the unique_ptr is empty afterwards. The pointer does not
        // own the backend and is good until Graphics replaces it or shuts down.
        rec = b.get();
        UseBackend(std::move(b));
        MakeCamera()->backgroundColor.a = 0;
    }
    RecordingBackend* rec = nullptr;
};

TEST_F(RecordingTest, QuadPositionsMatchTheCamera) {
    SpriteRenderer* r = MakeSprite("A", "wide.svg", {2, 1, 0});
    r->transform()->localScale = {2, 3, 1};
    Frames();
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& v = rec->draws[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(rec->draws[0].texture, r->sprite.texture->texture);
    // 2 x 1.5 units at 72 px a unit around (2, 1): the camera's own mapping, y flipped for the backend.
    Vector3 c = Camera::main()->WorldToScreenPoint({2, 1, 0});
    // c is (640 + 144, 360 + 72) = (784, 432), which is y 288 counted from the top. The quad is
    // 144 x 108 pixels, so v[0], the top left corner, lies at (712, 234) and v[2], the opposite
    // one, at (856, 342).
    EXPECT_NEAR(v[0].position.x, c.x - 72, 1e-3f);
    EXPECT_NEAR(v[0].position.y, 720 - c.y - 54, 1e-3f);
    EXPECT_NEAR(v[2].position.x, c.x + 72, 1e-3f);
    EXPECT_NEAR(v[2].position.y, 720 - c.y + 54, 1e-3f);
}

TEST_F(RecordingTest, FlipsSwapTextureCoordinatesAndColourTints) {
    struct Case {
        bool flipX, flipY;
        float u0, v0;  // texture coordinate at the top-left corner
    };
    SpriteRenderer* r = MakeSprite("A", "red.svg");
    for (Case c : {Case{false, false, 0, 0}, Case{true, false, 1, 0}, Case{false, true, 0, 1},
                   Case{true, true, 1, 1}}) {
        r->flipX = c.flipX;
        r->flipY = c.flipY;
        Frames();
        ASSERT_EQ(rec->draws.size(), 1u);
        const auto& v = rec->draws[0].vertices;
        EXPECT_EQ(v[0].uv, (Vector2{c.u0, c.v0})) << c.flipX << c.flipY;
        EXPECT_EQ(v[2].uv, (Vector2{1 - c.u0, 1 - c.v0})) << c.flipX << c.flipY;
        // Flipping never moves the quad.
        EXPECT_LT(v[0].position.x, v[2].position.x);
        EXPECT_LT(v[0].position.y, v[2].position.y);
    }
    // Set through the interface to check that this route reaches the vertices as well. 0.5 * 255 =
    // 127.5 becomes 128, and red stays 255 at half alpha, so the colour is not multiplied by its
    // alpha.
    static_cast<IColored*>(r)->SetColor({1, 0.5f, 0, 0.5f});
    Frames();
    ASSERT_EQ(rec->draws.size(), 1u);
    for (const Vertex& v : rec->draws[0].vertices) EXPECT_EQ(v.color, (Color32{255, 128, 0, 128}));
    // Fully transparent: still visible (callbacks, hit testing) but not sent to the backend.
    r->SetColor({1, 1, 1, 0});
    Frames();
    EXPECT_TRUE(rec->draws.empty());
    EXPECT_TRUE(r->isVisible());
}

TEST_F(RecordingTest, RealBackendsGetScreenDensityTexturesAndWholePixels) {
    // Makes the recorder count as a backend that shows real pixels; with the flag left alone the
    // draw uses the sprite's own texture, as QuadPositionsMatchTheCamera expects.
    rec->drawsPixels = true;
    // 72 px a unit: the 100 x 50 file is made 72 x 36 once, shared, and drawn at its size.
    SpriteRenderer* a = MakeSprite("A", "wide.svg", {0.0042f, 0.0031f, 0});  // 0.3 px, 0.22 px off the grid
    MakeSprite("B", "wide.svg", {2, 2, 0});
    SpriteRenderer* turned = MakeSprite("C", "wide.svg", {-2, -2, 0});
    turned->transform()->localEulerAngles = {0, 0, 30};
    // Counted after the sprites have loaded their file, so only a texture made while drawing shows
    // up. The second frame must reuse it.
    const int before = rec->texturesMade();
    Frames(2);
    EXPECT_EQ(rec->texturesMade(), before + 1);
    ASSERT_EQ(rec->draws.size(), 3u);
    const TextureId screenTex = rec->draws[0].texture;
    EXPECT_NE(screenTex, a->sprite.texture->texture);
    EXPECT_EQ(rec->TextureSize(screenTex), (IntSize{72, 36}));
    for (const auto& d : rec->draws) EXPECT_EQ(d.texture, screenTex);
    for (int i = 0; i < 2; ++i) {
        const auto& v = rec->draws[static_cast<std::size_t>(i)].vertices;
        EXPECT_EQ(v[2].position.x - v[0].position.x, 72.f);
        EXPECT_EQ(v[2].position.y - v[0].position.y, 36.f);
        EXPECT_EQ(v[0].position.x, std::round(v[0].position.x));
        EXPECT_EQ(v[0].position.y, std::round(v[0].position.y));
    }
    // Before rounding, A's corner is at x = 640 + 0.30 - 36 = 604.30 and y = 360 - 0.22 - 18 =
    // 341.78.
    EXPECT_EQ(rec->draws[0].vertices[0].position, (Vector2{604, 342}));
    // A rotated sprite keeps its exact corners.
    const auto& t = rec->draws[2].vertices;
    EXPECT_NE(t[0].position.y, t[1].position.y);
}

// ---- Masks ----

TEST_F(RenderTest, MaskRuleNearestParentThenFirstInScene) {
    GameObject* first = GameObject::Create("FirstMask");
    SpriteMask* sceneMask = first->AddComponent<SpriteMask>();
    GameObject* second = GameObject::Create("SecondMask");
    second->AddComponent<SpriteMask>();
    GameObject* outer = GameObject::Create("Outer");
    SpriteMask* outerMask = outer->AddComponent<SpriteMask>();
    GameObject* inner = GameObject::Create("Inner");
    inner->transform()->SetParent(outer->transform());
    SpriteMask* innerMask = inner->AddComponent<SpriteMask>();

    SpriteRenderer* underInner = MakeSprite("S1", "red.svg", {}, inner);
    SpriteRenderer* loose = MakeSprite("S2", "red.svg");
    // Inner and Outer both lie above S1 and the nearer one wins, although FirstMask is older. S2
    // has no mask above it and falls back to the first one in the scene.
    EXPECT_EQ(SpriteMask::For(*underInner), innerMask);
    EXPECT_EQ(SpriteMask::For(*loose), sceneMask);

    SpriteMask* own = underInner->gameObject()->AddComponent<SpriteMask>();
    EXPECT_EQ(SpriteMask::For(*underInner), own) << "a mask on the sprite's own object is the nearest";
    own->SetEnabled(false);
    innerMask->SetEnabled(false);
    EXPECT_EQ(SpriteMask::For(*underInner), outerMask) << "disabled masks are skipped";
    // Moving S1 to the root takes it out of the inactive tree. Outer has to stay off for the rest
    // of the test too, or its mask would be the next answer once the first two are gone.
    outer->SetActive(false);
    underInner->transform()->SetParent(nullptr);
    EXPECT_EQ(SpriteMask::For(*underInner), sceneMask);

    first->SetActive(false);
    EXPECT_EQ(SpriteMask::For(*loose)->gameObject()->name(), "SecondMask");
    DestroyImmediate(second);
    EXPECT_EQ(SpriteMask::For(*loose), nullptr);
}

TEST_F(RenderTest, MaskRectangleFromSpriteOrSize) {
    GameObject* g = GameObject::Create("M");
    g->transform()->localPosition = {1, 1, 0};
    g->transform()->localScale = {2, 1, 1};
    SpriteMask* m = g->AddComponent<SpriteMask>();
    m->size = {1.5f, 2};
    Rect b;
    ASSERT_TRUE(m->WorldBounds(b));
    // 1.5 x 2 scaled by (2, 1) is 3 x 2 around (1, 1). Once a sprite is set, its 1 x 0.5 units
    // replace size and give 2 x 0.5.
    EXPECT_EQ(b, (Rect{-0.5f, 0, 3, 2}));
    m->sprite = Sprite::Load("wide.svg");
    ASSERT_TRUE(m->WorldBounds(b));
    EXPECT_EQ(b, (Rect{0, 0.75f, 2, 0.5f}));
}

TEST_F(RenderTest, MaskInteractionClipsDraws) {
    MakeCamera()->backgroundColor.a = 0;
    // Mask 2 x 1 units at the centre: screen pixels x 568..712, y 324..396.
    GameObject* mg = GameObject::Create("Mask");
    mg->AddComponent<SpriteMask>()->size = {2, 1};
    const IntRect mask{568, 324, 144, 72};
    // Sprite 2 x 2 units at (0.5, 0): pixels x 604..748, y 288..432, over the mask's right part.
    SpriteRenderer* r = MakeSprite("S", "red.svg", {0.5f, 0, 0});
    r->transform()->localScale = {2, 2, 1};
    const IntRect sprite{604, 288, 144, 144};

    r->maskInteraction = SpriteMaskInteraction::None;
    Frames();
    ASSERT_EQ(null().Draws().size(), 1u);
    EXPECT_FALSE(null().Draws()[0].clip);

    r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    Frames();
    ASSERT_EQ(null().Draws().size(), 1u);
    // The clip is the mask's whole rectangle, from x = 568, and not its overlap with the sprite,
    // which starts at 604.
    EXPECT_EQ(null().Draws()[0].clip, mask);

    r->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    Frames();
    // Top band, bottom band and the right part; the mask's left edge is beyond the sprite's.
    const auto& d = null().Draws();
    ASSERT_EQ(d.size(), 3u);
    // Summed to find gaps and overlaps between the parts: 144 * 144 - 108 * 72 = 12960 pixels have
    // to be drawn, and a pixel drawn twice would show in a translucent sprite.
    long area = 0;
    for (const auto& rec : d) {
        ASSERT_TRUE(rec.clip);
        const IntRect c = *rec.clip;
        area += static_cast<long>(c.width) * c.height;
        const bool hitsMask = c.x < mask.x + mask.width && mask.x < c.x + c.width &&
                              c.y < mask.y + mask.height && mask.y < c.y + c.height;
        EXPECT_FALSE(hitsMask) << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }
    // The parts cover the sprite less its overlap with the mask (108 x 72).
    EXPECT_EQ(area, static_cast<long>(sprite.width) * sprite.height - 108L * 72);

    // Sprite away from the mask: outside draws it whole, inside not at all.
    r->transform()->localPosition = {-6, 0, 0};
    Frames();
    ASSERT_EQ(null().Draws().size(), 1u);
    // The sprite now covers x 136..280 and the mask starts at 568, so there is nothing to cut
    // away.
    EXPECT_FALSE(null().Draws()[0].clip);
    r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    Frames();
    EXPECT_TRUE(null().Draws().empty());
    EXPECT_TRUE(r->isVisible()) << "visibility is the view's, not the mask's";

    // No mask at all.
    DestroyImmediate(mg);
    Frames();
    // VisibleInsideMask is still set: without a mask nothing is inside, so nothing is drawn, while
    // outside means the whole sprite.
    EXPECT_TRUE(null().Draws().empty());
    r->maskInteraction = SpriteMaskInteraction::VisibleOutsideMask;
    Frames();
    ASSERT_EQ(null().Draws().size(), 1u);
    EXPECT_FALSE(null().Draws()[0].clip);
}

// ---- Described fields ----

TEST_F(RenderTest, SceneFieldsLoadAndPrint) {
    content.Write("scenes/s.json", R"({"objects": [
        {"name": "Pan", "transform": {"localPosition": [1, 2, 0]}, "components": [
            {"type": "SpriteRenderer", "sprite": "wide.svg", "color": [1, 0, 0, 0.5], "flipX": true,
             "sortingLayerName": "L2", "sortingOrder": 4, "maskInteraction": 1}]},
        {"name": "Mask", "components": [{"type": "SpriteMask", "size": [3, 2]}]}
    ]})");
    SceneManager::LoadNow("s");
    GameObject* pan = GameObject::Find("Pan");
    ASSERT_NE(pan, nullptr);
    auto* r = pan->GetComponent<SpriteRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sprite.path, "wide.svg");
    EXPECT_EQ(r->color, (Color{1, 0, 0, 0.5f}));
    EXPECT_TRUE(r->flipX);
    EXPECT_EQ(r->sortingLayerIndex(), SortingLayers::IndexOf("L2"));
    EXPECT_EQ(r->sortingOrder, 4);
    // The scene file holds the plain number 1, so renumbering the enum would change what scene
    // files mean.
    EXPECT_EQ(r->maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
    const FieldInfo* f = r->type().FindField("sprite");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->text(static_cast<const SpriteRenderer*>(r)), "wide.svg");
    EXPECT_EQ(WorldRenderer::Live().size(), 1u);
    EXPECT_EQ(GameObject::Find("Mask")->GetComponent<SpriteMask>()->size, (Vector2{3, 2}));

    // SetSprite by name, as a binding or the script runner calls it.
    EXPECT_TRUE(r->CallMethod("SetSprite", std::string("red.svg")));
    EXPECT_EQ(r->sprite.path, "red.svg");
    logs.clear();
    r->SetSprite("missing.svg");
    EXPECT_EQ(r->sprite.path, "red.svg") << "a sprite that does not load keeps the old one";
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("missing.svg"), std::string::npos) << logs[0];
    EXPECT_NE(logs[0].find("Pan"), std::string::npos) << logs[0];
}

TEST_F(RenderTest, AMissingSpriteIsAContentErrorNamingFileAndField) {
    content.Write("scenes/bad.json", R"({"objects": [
        {"name": "Pan", "components": [{"type": "SpriteRenderer", "sprite": "nope.svg"}]}]})");
    try {
        // A scene load throws where SetSprite only logs. The catch is written out because the text
        // is examined: it has to lead from the scene file to the field and the missing sprite.
        SceneManager::LoadNow("bad");
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        const std::string all = e.what();
        EXPECT_NE(all.find("bad.json"), std::string::npos) << all;
        EXPECT_NE(all.find("sprite"), std::string::npos) << all;
        EXPECT_NE(all.find("nope.svg"), std::string::npos) << all;
    }
}

}  // namespace rendertest
