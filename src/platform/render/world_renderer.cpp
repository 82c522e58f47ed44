/*
 * Projects the live sprites through the main camera, decides which are visible, and draws those
 * from back to front. Components enter and leave one shared State through the Register and
 * Unregister calls, and DrawPass walks that registry. Each pass builds a WorldView, turns sprite
 * corners into screen pixels, sorts small keys and hands the items to DrawItem, which applies
 * masks. Visibility is remembered on the renderer between passes, so a change from hidden to
 * visible can be noticed. Callbacks run after the registry and the sorted items are no longer
 * being walked, because they may change both.
 */
#include "platform/render/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/input/ray.h"

namespace engine {

namespace {

// The corners run top-left, top-right, bottom-right, bottom-left. SnapToTexels may rewrite them
// just before drawing, so mask tests must read them after that.
struct Item {
    SpriteRenderer* r;
    Vector2 corners[4];  // backend screen pixels
};

// Sorted in place of the larger items.
struct SortKey {
    int layer;
    int order;
    float depth;
    // Index into State::items. Sorting moves only the keys, so the index stays right as long as
    // items is not reordered.
    std::uint32_t item;
    std::uint64_t seq;
};

// Valid for one pass only: DrawPass empties the cache at its start, since the camera or the mask
// may have moved.
struct MaskRect {
    const SpriteMask* mask;
    IntRect rect;
};

struct State {
    // Not owned. Each renderer keeps its own index here in slot_, so whatever moves an entry must
    // update that slot too.
    std::vector<SpriteRenderer*> live;
    std::vector<SpriteMask*> masks;
    std::vector<SpriteRenderer*> lastDrawn;
    std::uint64_t nextSeq = 1;
    // Scratch kept across frames so a frame allocates nothing.
    std::vector<Item> items;
    std::vector<SortKey> keys;
    std::vector<MaskRect> maskRects;
    std::vector<Ref<SpriteRenderer>> entered;
    // The view the visibility was last decided in, and its number.
    struct ViewKey {
        const Camera* camera = nullptr;
        std::uint64_t cameraWorld = 0;
        IntSize screen;
        bool ortho = true;
        float size = 0, fov = 0, nearClip = 0;
        bool operator==(const ViewKey&) const = default;
    } view;
    // Zero means that no view has been decided yet. The first pass raises it to 1, so a renderer
    // whose seenView_ is 0 never matches and is always worked out anew.
    std::uint64_t viewVersion = 0;
};

// Never destroyed: components unregister from their destructors, which may run during exit.
State& S() {
    static State& s = *new State;
    return s;
}

// Unit direction of one matrix column, so the object's scale drops out. A column of almost no
// length has no direction to recover, hence the fallback.
Vector3 Column(const Affine& a, int c, Vector3 fallback) {
    Vector3 v{a.m[0][c], a.m[1][c], a.m[2][c]};
    float m = v.magnitude();
    return m > 1e-6f ? v / m : fallback;
}

// Pixel coordinates as ints; far-off or broken (NaN) values are pinned well outside any screen.
int Pixel(float v, float (*round)(float)) {
    // Written as a negated comparison because NaN fails every comparison and so lands here too.
    // The limits keep the cast to int defined, and a width taken between the two extremes, 2e8,
    // still fits.
    if (!(v > -1e8f)) v = -1e8f;
    if (v > 1e8f) v = 1e8f;
    return static_cast<int>(round(v));
}
float Floor(float v) {
    return std::floor(v);
}
float Ceil(float v) {
    return std::ceil(v);
}
// Pixel i has its centre at i + 0.5. A left edge at 10.5 gives 10 and one at 10.6 gives 11; used
// for a right edge the result is exclusive, so quads sharing an edge never claim the same pixel.
float CeilCentre(float v) {
    return std::ceil(v - 0.5f);
}

// Smallest whole-pixel rectangle holding four points.
IntRect PixelBounds(const Vector2 p[4]) {
    float x0, y0, x1, y1;
    PointExtent(p, 4, x0, y0, x1, y1);
    const int ix0 = Pixel(x0, Floor), iy0 = Pixel(y0, Floor);
    return {ix0, iy0, Pixel(x1, Ceil) - ix0, Pixel(y1, Ceil) - iy0};
}

// Pixels whose centres the rectangle covers, as the rasterizer fills them.
IntRect CoveredPixels(const Vector2 p[4]) {
    float x0, y0, x1, y1;
    PointExtent(p, 4, x0, y0, x1, y1);
    const int ix0 = Pixel(x0, CeilCentre), iy0 = Pixel(y0, CeilCentre);
    return {ix0, iy0, Pixel(x1, CeilCentre) - ix0, Pixel(y1, CeilCentre) - iy0};
}

// Strict comparisons: rectangles that merely touch do not overlap. An empty rectangle lying inside
// another still passes, so DrawItem tests the mask's width and height separately.
bool Overlaps(const IntRect& a, const IntRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The reference points into the cache vector and may dangle after the next call adds an entry, so
// a caller that keeps the rectangle must copy it.
const IntRect& MaskRectOf(const SpriteMask& m, const WorldView& view) {
    auto& cache = S().maskRects;
    for (const MaskRect& c : cache)
        if (c.mask == &m) return c.rect;
    Vector3 w[4];
    m.WorldCorners(w);
    Vector2 s[4];
    for (int i = 0; i < 4; ++i) s[i] = view.ToScreen(w[i]);
    cache.push_back({&m, CoveredPixels(s)});
    return cache.back().rect;
}

// An unrotated quad within a pixel of the texture's size becomes exactly that size at a whole-pixel
// position.
void SnapToTexels(Vector2 q[4], IntSize tex) {
    constexpr float kEps = 1e-3f;
    if (std::fabs(q[0].y - q[1].y) > kEps || std::fabs(q[0].x - q[3].x) > kEps) return;
    const float w = q[1].x - q[0].x, h = q[3].y - q[0].y;
    const auto tw = static_cast<float>(tex.width), th = static_cast<float>(tex.height);
    // The positive test also rejects mirrored quads, whose corners run the other way; they keep
    // their exact corners.
    if (!(w > 0 && h > 0) || std::fabs(w - tw) >= 1.f || std::fabs(h - th) >= 1.f) return;
    // Keeps the centre while changing the size. For a quad from 10.3 to 42.1 and a texture 32
    // wide, (52.4 - 32) / 2 is 10.2, so left becomes 10 and right 42.
    const float left = std::round((q[0].x + q[1].x - tw) * 0.5f),
                top = std::round((q[0].y + q[3].y - th) * 0.5f);
    q[0] = {left, top};
    q[1] = {left + tw, top};
    q[2] = {left + tw, top + th};
    q[3] = {left, top + th};
}

void DrawItem(RenderBackend& backend, Item& it, const WorldView& view) {
    SpriteRenderer& r = *it.r;
    const Color32 c = ToColor32(r.color);
    if (c.a == 0) return;
    const SpriteTexture* st = r.sprite.texture;
    // With the null backend or a perspective camera, whose pixelsPerUnit is 0, the sprite's own
    // texture is used and nothing snaps.
    if (!backend.IsNull() && view.pixelsPerUnit() > 0) {
        st = &r.TextureFor(view.pixelsPerUnit());
        SnapToTexels(it.corners, st->size);
    }
    // Flipping exchanges texture coordinates and leaves the corners alone, so bounds and mask
    // tests are unaffected.
    float uL = 0, uR = 1, vT = 0, vB = 1;
    if (r.flipX) std::swap(uL, uR);
    if (r.flipY) std::swap(vT, vB);
    const Vertex v[4] = {
        {it.corners[0], c, {uL, vT}},
        {it.corners[1], c, {uR, vT}},
        {it.corners[2], c, {uR, vB}},
        {it.corners[3], c, {uL, vB}},
    };
    static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    const TextureId tex = st->texture;

    if (r.maskInteraction == SpriteMaskInteraction::None) {
        backend.DrawGeometry(tex, v, kQuad);
        return;
    }
    const SpriteMask* mask = SpriteMask::For(r);
    const bool inside = r.maskInteraction == SpriteMaskInteraction::VisibleInsideMask;
    if (!mask) {
        if (!inside) backend.DrawGeometry(tex, v, kQuad);
        return;
    }
    const IntRect m = MaskRectOf(*mask, view);
    const IntRect b = CoveredPixels(it.corners);
    if (inside) {
        if (m.width > 0 && m.height > 0 && Overlaps(m, b)) backend.DrawGeometry(tex, v, kQuad, m);
        return;
    }
    // A mask that is empty or misses the sprite hides nothing, so one unclipped draw is enough.
    if (m.width <= 0 || m.height <= 0 || !Overlaps(m, b)) {
        backend.DrawGeometry(tex, v, kQuad);
        return;
    }
    // Outside a rectangle is up to four rectangles: the bands above and below it, and the parts left
    // and right of it between them.
    const int bx1 = b.x + b.width, by1 = b.y + b.height, mx1 = m.x + m.width, my1 = m.y + m.height;
    // For a sprite at 0,0 sized 100x100 and a mask at 20,30 sized 40x50, the parts are 100x30
    // above, 100x20 below, 20x50 left and 40x50 right. They do not overlap, so translucent pixels
    // are blended once.
    const int midTop = std::max(b.y, m.y), midBottom = std::min(by1, my1);
    const IntRect parts[4] = {
        {b.x, b.y, b.width, m.y - b.y},
        {b.x, my1, b.width, by1 - my1},
        {b.x, midTop, m.x - b.x, midBottom - midTop},
        {mx1, midTop, bx1 - mx1, midBottom - midTop},
    };
    // A part with no positive size means the mask reaches past the sprite on that side.
    for (const IntRect& p : parts)
        if (p.width > 0 && p.height > 0) backend.DrawGeometry(tex, v, kQuad, p);
}

void CallBecameVisible(GameObject* go) {
    // Snapshot first: a callback may add or remove components.
    std::vector<Ref<Behaviour>> targets;
    for (const auto& c : go->components())
        if (auto* b = detail::ComponentAs<Behaviour>(c.get())) targets.emplace_back(b);
    for (const Ref<Behaviour>& ref : targets) {
        Behaviour* b = ref.get();
        // An earlier callback in this loop may have destroyed or disabled this behaviour, so it is
        // checked just before its own call.
        if (!b || !b->isActiveAndEnabled()) continue;
        World::Guard(b, "OnBecameVisible", [b] { b->OnBecameVisible(); });
    }
}

}  // namespace

// ---- WorldView ----

WorldView::WorldView(const Camera& camera, IntSize screen) : screen_(screen) {
    const Affine a = camera.transform()->localToWorld();
    pos_ = a.t;
    right_ = Column(a, 0, {1, 0, 0});
    up_ = Column(a, 1, {0, 1, 0});
    forward_ = Column(a, 2, {0, 0, 1});
    ortho_ = camera.orthographic;
    halfHeight_ = camera.orthographicSize;
    tanHalfFov_ = std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad);
    aspect_ = camera.aspect();
    const float w = static_cast<float>(screen.width), h = static_cast<float>(screen.height);
    // orthographicSize is half the view's height in units: with size 5 on a 720-line screen, sy is
    // 720 / 10 = 72 pixels a unit.
    const float sx = w / (2 * halfHeight_ * aspect_), sy = h / (2 * halfHeight_);
    pixelsPerUnit_ = sy;
    toX_ = right_ * sx;
    toY_ = up_ * -sy;
    // These offsets put the camera's own position at the middle of the screen, leaving one dot
    // product and one addition per axis for each point.
    x0_ = w * 0.5f - Dot(pos_, toX_);
    y0_ = h * 0.5f - Dot(pos_, toY_);
}

float WorldView::Depth(Vector3 world) const {
    return Dot(world - pos_, forward_);
}

Vector2 WorldView::ToScreen(Vector3 world) const {
    if (ortho_) return {Dot(world, toX_) + x0_, Dot(world, toY_) + y0_};
    const Vector3 d = world - pos_;
    // Half the height of the view at this point's depth. It is negative behind the camera, which
    // mirrors the result; DrawPass rejects such sprites by the depth of their centre.
    float hh = Dot(d, forward_) * tanHalfFov_;
    if (std::fabs(hh) < 1e-9f) hh = 1e-9f;
    const float hw = hh * aspect_;
    const float vx = Dot(d, right_) / (2 * hw) + 0.5f, vy = Dot(d, up_) / (2 * hh) + 0.5f;
    return {vx * static_cast<float>(screen_.width), (1.f - vy) * static_cast<float>(screen_.height)};
}

// ---- WorldRenderer ----

void WorldRenderer::Install() {
    Graphics::AddPass(0, [] { DrawPass(); });
}

const std::vector<SpriteRenderer*>& WorldRenderer::LastDrawn() {
    return S().lastDrawn;
}
const std::vector<SpriteRenderer*>& WorldRenderer::Live() {
    return S().live;
}
const std::vector<SpriteMask*>& WorldRenderer::Masks() {
    return S().masks;
}

void WorldRenderer::Register(SpriteRenderer* r) {
    State& s = S();
    // Taken before the slot check, so every call moves the renderer behind the others it ties
    // with, even if it was already listed.
    r->enabledSeq_ = s.nextSeq++;
    if (r->slot_ != SpriteRenderer::kNoSlot) return;
    r->slot_ = s.live.size();
    s.live.push_back(r);
}

void WorldRenderer::Unregister(SpriteRenderer* r) {
    State& s = S();
    r->visible_ = false;
    r->seenView_ = 0;  // decided anew when it comes back
    if (r->slot_ == SpriteRenderer::kNoSlot) return;
    // Swap-remove: the draw order comes from the sort, not from this list.
    SpriteRenderer* last = s.live.back();
    s.live[r->slot_] = last;
    // When r is itself the last entry this writes its own slot, so slot_ must be reset to kNoSlot
    // only afterwards.
    last->slot_ = r->slot_;
    s.live.pop_back();
    r->slot_ = SpriteRenderer::kNoSlot;
    auto& d = s.lastDrawn;
    d.erase(std::remove(d.begin(), d.end(), r), d.end());
}

void WorldRenderer::RegisterMask(SpriteMask* m) {
    auto& all = S().masks;
    if (std::find(all.begin(), all.end(), m) == all.end()) all.push_back(m);
}

void WorldRenderer::UnregisterMask(SpriteMask* m) {
    auto& all = S().masks;
    // Keeps the remaining order, unlike the sprite list, because the fallback mask is the first
    // one enabled.
    all.erase(std::remove(all.begin(), all.end(), m), all.end());
}

void WorldRenderer::DrawPass() {
    State& s = S();
    s.lastDrawn.clear();
    Camera* cam = Camera::main();
    if (!cam) return;
    RenderBackend& backend = Graphics::backend();
    const IntSize screen = backend.ScreenSize();
    const WorldView view(*cam, screen);
    const bool paint = Graphics::paint;
    if (paint && cam->backgroundColor.a > 0)
        backend.FillRect({0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)},
                         cam->backgroundColor);

    const IntRect screenRect{0, 0, screen.width, screen.height};
    s.items.clear();
    s.keys.clear();
    s.maskRects.clear();
    s.entered.clear();
    std::optional<Transform::WorldMatrixMemo> memo(std::in_place);  // ends before any callback
    const State::ViewKey key{cam,
                             cam->transform()->worldVersion(),
                             screen,
                             cam->orthographic,
                             cam->orthographicSize,
                             cam->fieldOfView,
                             cam->nearClipPlane};
    // A change in any field gives the view a new number, which makes every sprite's seenView_
    // stale at once.
    if (!(key == s.view) || s.viewVersion == 0) {
        s.view = key;
        ++s.viewVersion;
    }
    for (SpriteRenderer* r : s.live) {
        if (!paint) {
            // Visibility only: a sprite whose view, place and size are as last decided stays as it was.
            const std::uint64_t world = r->transform()->worldVersion();
            const Vector2 size = r->localSize();
            if (r->seenView_ == s.viewVersion && r->seenWorld_ == world && r->seenSize_ == size) continue;
            r->seenView_ = s.viewVersion;
            r->seenWorld_ = world;
            r->seenSize_ = size;
        }
        Vector3 w[4];
        if (!r->WorldCorners(w)) {
            // Having no sprite counts as hidden, so being given one later can count as entering
            // the view.
            r->visible_ = false;
            continue;
        }
        Item it{r, {}};
        for (int i = 0; i < 4; ++i) it.corners[i] = view.ToScreen(w[i]);
        const float depth = view.Depth((w[0] + w[2]) * 0.5f);
        // A perspective camera sees nothing at or behind its near plane.
        const bool visible = Overlaps(PixelBounds(it.corners), screenRect) &&
                             (cam->orthographic || depth > cam->nearClipPlane);
        // Must come before visible_ is overwritten, since the old value is what tells entering
        // from staying.
        if (visible && !r->visible_) s.entered.emplace_back(r);
        r->visible_ = visible;
        if (!visible || !paint) continue;
        s.keys.push_back({r->sortingLayerIndex(), r->sortingOrder, depth,
                          static_cast<std::uint32_t>(s.items.size()), r->enabledSeq_});
        s.items.push_back(it);
    }
    std::sort(s.keys.begin(), s.keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        // Each registration has its own number, so no two keys tie and the order is the same every
        // frame although std::sort is not stable.
        return a.seq < b.seq;
    });
    for (const SortKey& k : s.keys) {
        Item& it = s.items[k.item];
        DrawItem(backend, it, view);
        s.lastDrawn.push_back(it.r);
    }
    memo.reset();
    // Callbacks last: they may enable, disable or destroy renderers.
    for (const Ref<SpriteRenderer>& ref : s.entered)
        if (SpriteRenderer* r = ref.get()) CallBecameVisible(r->gameObject());
}

}  // namespace engine
