/*
 * Checks point overlaps, 2D and 3D raycasts and layer masks. Each test places a few colliders at
 * known positions and compares query results with figures worked out by hand, often through a
 * table of cases. Colliders are flat shapes in x and y: the 2D queries use z just to order
 * results, while the 3D raycast meets each shape as a plane at its z. The final tests cover layer
 * names and the loading of masks from JSON.
 */
#include "input_fixture.h"

using namespace engine;

namespace {

class PhysicsTest : public inputtest::InputTest {};

TEST_F(PhysicsTest, BoxOverlapFollowsScaleRotationAndOffset) {
    GameObject* parent = Make("parent", {10, 0, 0});
    // The parent's scale acts on the child's position as well as its size: 10 + 1 * 2 puts the
    // centre at x = 12, and the 2 x 1 box covers x 10 to 14 and y -1 to 1.
    parent->transform()->localScale = {2, 2, 1};
    GameObject* g = Make("box", {1, 0, 0}, parent);  // world centre (12, 0)
    BoxCollider2D* box = Box(g, {2, 1});             // world 4 x 2 before rotation
    struct Case {
        float zRot;
        Vector2 offset;
        Vector2 point;
        bool inside;
    };
    // Corners and edges count as inside. At 45 degrees the points (13.3, 1.3) and (13.3, -1.3) are
    // both about 1.84 from the centre: the first lies along the long side, whose half is 2, the
    // second across the short side, whose half is 1. An offset of 1 becomes 2 in world units,
    // moving the box to x 12 to 16.
    const Case cases[] = {
        {0, {0, 0}, {12, 0}, true},        {0, {0, 0}, {13.9f, 0.9f}, true},
        {0, {0, 0}, {14.1f, 0}, false},    {0, {0, 0}, {12, 1.1f}, false},
        {0, {0, 0}, {14, 1}, true},                                          // on the corner
        {90, {0, 0}, {12, 1.9f}, true},    {90, {0, 0}, {13.5f, 0}, false},  // turned: long side on y
        {45, {0, 0}, {13.3f, 1.3f}, true}, {45, {0, 0}, {13.3f, -1.3f}, false},
        {0, {1, 0}, {15.9f, 0}, true},     {0, {1, 0}, {11.9f, 0}, false},  // offset in local units (x2)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rot " << c.zRot << " point " << c.point.x << "," << c.point.y);
        g->transform()->localEulerAngles = {0, 0, c.zRot};
        box->offset = c.offset;
        EXPECT_EQ(box->OverlapPoint(c.point), c.inside);
    }
}

TEST_F(PhysicsTest, CircleOverlapUsesTheLargerScale) {
    GameObject* g = Make("circle", {0, 0, 5});
    auto* circle = g->AddComponent<CircleCollider2D>();
    circle->radius = 1;
    struct Case {
        Vector3 scale;
        Vector2 offset;
        Vector2 point;
        bool inside;
    };
    // The circle stays round under uneven scale and takes the larger of the x and y factors by
    // size, ignoring the sign: scale (1, 3) gives radius 3, and (-2, 1) gives 2. With scale 2 and
    // offset 1 the centre moves to x = 2 and the circle covers x 0 to 4.
    const Case cases[] = {
        {{1, 1, 1}, {0, 0}, {0.99f, 0}, true}, {{1, 1, 1}, {0, 0}, {0.8f, 0.8f}, false},
        {{1, 3, 0}, {0, 0}, {2.9f, 0}, true},  {{1, 3, 0}, {0, 0}, {0, -3.1f}, false},  // z scale 0 is fine
        {{2, 2, 1}, {1, 0}, {3.9f, 0}, true},  {{2, 2, 1}, {1, 0}, {-0.1f, 0}, false},
        {{-2, 1, 1}, {0, 0}, {1.9f, 0}, true},  // mirrored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y);
        g->transform()->localScale = c.scale;
        circle->offset = c.offset;
        EXPECT_EQ(circle->OverlapPoint(c.point), c.inside);
    }
    g->transform()->localScale = {2, 1, 1};
    circle->offset = {};
    // Scale (2, 1) gives radius 2 on both axes, so the bounds are a square of side 4 and not an
    // oval's box.
    EXPECT_EQ(circle->bounds(), (Rect{-2, -2, 4, 4}));
}

TEST_F(PhysicsTest, RaycastTakesTheFirstHitWithinLengthAndMask) {
    LayerMask::SetLayerName(8, "bin");
    GameObject* near = Make("near", {3, 0, 0});
    Box(near);  // x 2.5..3.5
    GameObject* far = Make("far", {6, 0, 0});
    far->layer = 8;
    far->AddComponent<CircleCollider2D>()->radius = 0.5f;  // x 5.5..6.5
    GameObject* ignored = Make("ignored", {1.5f, 0, 0});
    // Layer 2 is Ignore Raycast, which the default mask leaves out. This box is nearest to the
    // origin, so it shows at once if a mask is not applied.
    ignored->layer = 2;
    Box(ignored, {0.5f, 0.5f});

    struct Case {
        Vector2 origin, dir;
        float length;
        int mask;
        const char* want;
        float distance;
    };
    const int all = Physics2D::DefaultRaycastLayers;
    // A hit exactly at the given length counts: the near box starts at 2.5, so 2.5 reaches it and
    // 2.4 does not. The upward rays start at y = -2 and meet the circle's lowest point at -0.5, a
    // distance of 1.5. A ray that starts inside a collider reports it at distance 0.
    const Case cases[] = {
        {{0, 0}, {1, 0}, kInfinity, all, "near", 2.5f},
        {{0, 0}, {5, 0}, kInfinity, all, "near", 2.5f},  // the direction's length does not matter
        {{0, 0}, {1, 0}, 2.4f, all, nullptr, 0},         // too short
        {{0, 0}, {1, 0}, 2.5f, all, "near", 2.5f},
        {{0, 0}, {1, 0}, kInfinity, LayerMask::GetMask("bin"), "far", 5.5f},
        {{0, 0}, {1, 0}, kInfinity, Physics2D::AllLayers, "ignored", 1.25f},
        {{0, 0}, {-1, 0}, kInfinity, all, nullptr, 0},  // behind
        {{3, 0}, {0, 1}, 0, all, "near", 0},            // zero length from inside
        {{3, 0}, {0, 0}, 1, all, "near", 0},            // no direction at all, from inside
        {{6, -2}, {0, 1}, 1.6f, all, "far", 1.5f},      // up into the circle
        {{6, -2}, {0, 1}, 1.4f, all, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << c.origin.x << "," << c.origin.y << " want "
                                        << (c.want ? c.want : "none"));
        RaycastHit2D hit = Physics2D::Raycast(c.origin, c.dir, c.length, c.mask);
        // A null name stands for an expected miss; the checks below would read through a collider
        // that is not there.
        if (!c.want) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit.collider->gameObject()->name(), c.want);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // Distance is in world units whatever the length of dir, so dir is normalised before the
        // hit point is worked out. The zero direction is kept apart to avoid dividing by zero.
        Vector2 dir = c.dir.magnitude() > 0 ? c.dir / c.dir.magnitude() : Vector2{};
        EXPECT_NEAR(hit.point.x, c.origin.x + dir.x * c.distance, 1e-3f);
        EXPECT_EQ(hit.transform(), hit.collider->transform());
    }
}

TEST_F(PhysicsTest, RaycastThroughARotatedBox) {
    GameObject* g = Make("diamond", {4, 0, 0});
    g->transform()->localEulerAngles = {0, 0, 45};
    Box(g, {2, 2});  // a diamond whose left tip is at x = 4 - sqrt(2)
    // Length and mask are left at their defaults.
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 4 - std::sqrt(2.f), 1e-3f);
    // The diamond reaches up to y = sqrt(2), about 1.414, so a ray at 1.5 just misses it, though
    // an unrotated box's bounding circle would not tell the two apart.
    EXPECT_FALSE(Physics2D::Raycast({0, 1.5f}, {1, 0}));  // passes above the tip
}

TEST_F(PhysicsTest, QueriesSkipDisabledCollidersAndInactiveObjects) {
    GameObject* a = Make("a", {0, 0, 1});
    BoxCollider2D* ca = Box(a);
    GameObject* b = Make("b", {0, 0, -1});
    Box(b);
    GameObject* c = Make("c", {0, 0, 0});
    Box(c);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), b->GetComponent<Collider2D>());  // smallest z
    // All hits come back ordered by z, smallest first: b at -1, c at 0, a at 1. This differs from
    // the order in which they were made.
    std::vector<Collider2D*> all = Physics2D::OverlapPointAll({0, 0});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->gameObject(), b);
    EXPECT_EQ(all[1]->gameObject(), c);
    EXPECT_EQ(all[2]->gameObject(), a);

    // Two separate ways to drop out of queries: a through its disabled collider, b through its
    // inactive object. Only c is left for both the overlap and the ray.
    ca->SetEnabled(false);
    b->SetActive(false);
    all = Physics2D::OverlapPointAll({0, 0});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->gameObject(), c);
    EXPECT_EQ(Physics2D::Raycast({-5, 0}, {1, 0}).collider->gameObject(), c);
    DestroyImmediate(c);
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}).empty());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST_F(PhysicsTest, HitRecordsReadNullOnceTheColliderIsDestroyed) {
    GameObject* g = Make("g", {});
    Box(g);
    RaycastHit2D hit = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(hit);
    DestroyImmediate(g);
    // The hit follows its collider and does not keep it alive, so a stored hit has to be tested
    // again before use.
    EXPECT_FALSE(hit);
    EXPECT_EQ(hit.transform(), nullptr);
}

TEST_F(PhysicsTest, RaycastIn3DTreatsCollidersAsPlanesAtTheirZ) {
    GameObject* back = Make("back", {0, 0, 5});
    Box(back, {4, 4});
    GameObject* front = Make("front", {1, 0, 1});
    Box(front);
    RaycastHit hit;
    // The front box covers x 0.5 to 1.5 at z = 1, and the ray starts at z = -10, hence the
    // distance 11. The back box lies behind the same spot at z = 5 and must not win, although it
    // was made first.
    ASSERT_TRUE(Physics::Raycast(Ray({1, 0, -10}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->gameObject(), front);
    EXPECT_NEAR(hit.distance, 11, 1e-4f);
    EXPECT_NEAR(hit.point.z, 1, 1e-4f);

    ASSERT_TRUE(Physics::Raycast(Ray({-1, 0, -10}, {0, 0, 1}), hit));  // misses the small one
    EXPECT_EQ(hit.collider->gameObject(), back);
    EXPECT_FALSE(Physics::Raycast(Ray({1, 0, -10}, {0, 0, 1}), 10.f));  // too short for either
    // A mask of 0 selects no layer. The hit still holds the back box from the call before, so the
    // next check shows that a miss clears it.
    EXPECT_FALSE(Physics::Raycast(Ray({1, 0, -10}, {0, 0, 1}), hit, kInfinity, 0));
    EXPECT_FALSE(hit.collider);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -10}, {1, 0, 0}), hit));  // edge-on
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 10}, {0, 0, 1}), hit));   // all behind it

    // A slanted ray meets each plane at its own point.
    ASSERT_TRUE(Physics::Raycast(Ray({-3, 0, 0}, {1, 0, 1}), hit));
    EXPECT_EQ(hit.collider->gameObject(), back);  // passes x = -2 at z = 1, outside the front box
    EXPECT_NEAR(hit.point.x, 2, 1e-4f);
}

TEST_F(PhysicsTest, LayerNamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("bin"), -1);
    EXPECT_EQ(LayerMask::GetMask("Water", "UI"), (1 << 4) | (1 << 5));

    LayerMask::SetLayerName(8, "bin");
    LayerMask::SetLayerName(31, "last");
    EXPECT_EQ(LayerMask::GetMask("bin"), 1 << 8);
    // Shifted as unsigned because bit 31 is the sign bit of an int; a mask that includes layer 31
    // is therefore negative.
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"bin", "last"}),
              static_cast<int>((1u << 8) | (1u << 31)));
    EXPECT_EQ(LayerMask::LayerToName(8), "bin");

    EXPECT_EQ(LayerMask::GetMask("bin", "nope"), 1 << 8);  // unknown names add nothing, with a warning
    EXPECT_EQ(logs.size(), 1u);
    // Three refusals: a layer with a fixed name, an index past the last one, 31, and a name
    // already used by layer 8.
    EXPECT_THROW(LayerMask::SetLayerName(2, "x"), std::invalid_argument);
    EXPECT_THROW(LayerMask::SetLayerName(32, "x"), std::invalid_argument);
    EXPECT_THROW(LayerMask::SetLayerName(9, "bin"), std::invalid_argument);
    // Setting a layer again replaces its name, so bin no longer resolves.
    LayerMask::SetLayerName(8, "");
    EXPECT_EQ(LayerMask::NameToLayer("bin"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
}

// Stands in for the scene loader, so one field can be loaded on its own. Failures are collected
// and not thrown, which lets a test count them; masks hold no references, so Resolve returns an
// empty target.
class RecordingContext : public LoadContext {
  public:
    RefTarget Resolve(const Json&) override { return {}; }
    void Fail(const std::string& m) override { errors.push_back(m); }
    std::vector<std::string> errors;
};

TEST_F(PhysicsTest, LayerMaskFieldsLoadFromNumbersAndNames) {
    LayerMask::SetLayerName(8, "bin");
    struct Case {
        const char* json;
        int mask;
        const char* error;
    };
    // A number is taken as the raw bits, so 4294967295, all 32 bits set, becomes -1. A name or a
    // list of names is turned into bits that are combined.
    const Case cases[] = {
        {"20", 20, nullptr},
        {"4294967295", -1, nullptr},
        {"\"bin\"", 1 << 8, nullptr},
        {"[\"bin\", \"UI\"]", (1 << 8) | (1 << 5), nullptr},
        {"[\"bin\", \"oven\"]", 0, "unknown layer 'oven'"},
        {"true", 0, "expected a layer mask"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // A new context for each case keeps the error counts from adding up.
        RecordingContext ctx;
        LayerMask m;
        FieldCodec<LayerMask>::Load(m, Json::parse(c.json), ctx);
        // When an error is expected, the mask column is not checked; its 0 is just a filler.
        if (c.error) {
            ASSERT_EQ(ctx.errors.size(), 1u);
            EXPECT_NE(ctx.errors[0].find(c.error), std::string::npos) << ctx.errors[0];
        } else {
            EXPECT_TRUE(ctx.errors.empty());
            EXPECT_EQ(m.value, c.mask);
        }
    }
}

}  // namespace
