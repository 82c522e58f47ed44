/*
 * Turns anchors, pivot and size into a rectangle and keeps the anchored position and localPosition
 * in step. Sizes are worked out from the parents down on every request, without a cache. Positions
 * go through a sync, which decides whether the anchored or the local value is newer and rewrites
 * the other. A root canvas is the exception: it ignores its parent's rectangle, and an overlay one
 * takes its size from the screen.
 */
#include "platform/ui/rect_transform.h"

#include "platform/input/camera.h"
#include "platform/ui/canvas.h"

namespace engine {

namespace {
// A top-level overlay canvas fills the screen at its scale: 1920 x 1080 units on any 16:9 screen.
Vector2 OverlaySize(const Canvas* c) {
    float s = c->scaleFactor();
    return {static_cast<float>(Screen::width) / s, static_cast<float>(Screen::height) / s};
}
}  // namespace

RectTransform* RectTransform::parentRect() const {
    return detail::ComponentAs<RectTransform>(parent());
}

// Disabled canvases are passed over on the way up, so an element under one belongs to the next
// enabled canvas above, or to none.
Canvas* RectTransform::canvas() const {
    for (const Transform* t = this; t; t = t->parent())
        if (Canvas* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c->rootCanvas();
    return nullptr;
}

Canvas* RectTransform::OwnRootCanvas() const {
    // A template is never on screen, and a copy of it may nest under another canvas: placing the
    // template as a screen canvas (a read of its anchored position syncs it) would hand the copy the
    // screen's centre and size.
    if (gameObject()->isTemplate()) return nullptr;
    Canvas* own = gameObject()->GetComponent<Canvas>();
    return own && own->enabled() && own->rootCanvas() == own ? own : nullptr;
}

Rect RectTransform::RectUnder(const Rect* parentRect) const {
    return RectUnder(parentRect, OwnRootCanvas());
}

// A root canvas sizes itself (an overlay one to the screen); every other element follows its parent.
Rect RectTransform::RectUnder(const Rect* parentRect, const Canvas* ownRoot) const {
    Vector2 size = sizeDelta;
    if (ownRoot && ownRoot->takesPointer())
        size = OverlaySize(ownRoot);
    else if (!ownRoot && parentRect)
        size = {parentRect->width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                parentRect->height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    // The rectangle is relative to the pivot, which sits at (0, 0): 380 wide with a pivot of 0.5
    // starts at x = -190.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// Passing true for `underCanvas` skips the canvas lookup and treats the element as an ordinary
// child, so it must not be passed for a root canvas.
Rect RectTransform::LayOut(const Rect* parentRect, bool underCanvas) {
    return LayOutAs(parentRect, underCanvas ? nullptr : OwnRootCanvas());
}

Rect RectTransform::LayOutAs(const Rect* parentRect, const Canvas* ownRoot) {
    // The sync goes first because for an overlay root it sets the pivot that the rectangle is then
    // built from.
    SyncUnder(parentRect, ownRoot);
    return RectUnder(parentRect, ownRoot);
}

Rect RectTransform::rect() const {
    const RectTransform* p = parentRect();
    if (!p) return RectUnder(nullptr);
    Rect pr = p->rect();
    return RectUnder(&pr);
}

void RectTransform::Sync() {
    const RectTransform* p = parentRect();
    if (!p) return SyncUnder(nullptr);
    Rect pr = p->rect();
    SyncUnder(&pr);
}

void RectTransform::SyncUnder(const Rect* parentRect) {
    SyncUnder(parentRect, OwnRootCanvas());
}

// anchored_ is the offset from the anchor point and synced_ the position written last time. If
// localPosition no longer equals synced_, code has moved the element and the offset is taken from
// it, unless anchoredWins_ says the offset was set on purpose. Otherwise the offset holds and the
// element follows its parent.
void RectTransform::SyncUnder(const Rect* parentRect, const Canvas* c) {
    const bool root = c != nullptr;
    if (root && c->takesPointer() && !parent()) {
        // The overlay root sits on the screen so that world space under it is screen pixels.
        float s = c->scaleFactor();
        pivot = {0.5f, 0.5f};
        sizeDelta = OverlaySize(c);
        localPosition = {Screen::width * 0.5f, Screen::height * 0.5f, localPosition.z};
        localScale = {s, s, 1};
        localEulerAngles = {};
        anchored_ = synced_ = {localPosition.x, localPosition.y};
        anchoredWins_ = false;
        return;
    }
    Vector2 ref;
    // The anchor point in the parent's space. With both anchors at 1 in a parent from -200 to 200
    // it is 200, so an offset of -30 gives 170; if the parent shrinks to 300 wide, it is 150 and
    // the element moves to 120.
    if (parentRect && !root)
        ref = {parentRect->x + parentRect->width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
               parentRect->y + parentRect->height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
    Vector2 lp{localPosition.x, localPosition.y};
    if (!anchoredWins_ && !(lp == synced_)) anchored_ = lp - ref;
    anchoredWins_ = false;
    Vector2 now = ref + anchored_;
    localPosition.x = now.x;
    localPosition.y = now.y;
    synced_ = now;
}

// Reading syncs first, since localPosition or the parent's size may have changed. A read can
// therefore change the element's state, even through a const pointer.
Vector2 RectTransform::anchoredPosition() const {
    const_cast<RectTransform*>(this)->Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    anchored_ = p;
    anchoredWins_ = true;
    Sync();
}

void RectTransform::LoadAnchoredPosition(Vector2 p) {
    // Scene data: anchors, pivot and localPosition may load after this field; the next sync applies it.
    anchored_ = p;
    anchoredWins_ = true;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Sync();
    const RectTransform* p = parentRect();
    Rect pr = p ? p->rect() : Rect{};
    Vector2 parentSize{pr.width, pr.height};
    int i = axis == Axis::Horizontal ? 0 : 1;
    // The share of the size that the anchors already supply; sizeDelta covers the rest. On an
    // overlay root the closing sync puts the screen's size back.
    float span =
        i == 0 ? parentSize.x * (anchorMax.x - anchorMin.x) : parentSize.y * (anchorMax.y - anchorMin.y);
    (i == 0 ? sizeDelta.x : sizeDelta.y) = size - span;
    Sync();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool horizontalAxis = edge == Edge::Left || edge == Edge::Right;
    bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    float anchor = fromEnd ? 1.f : 0.f;
    if (horizontalAxis) {
        anchorMin.x = anchorMax.x = anchor;
        sizeDelta.x = size;
    } else {
        anchorMin.y = anchorMax.y = anchor;
        sizeDelta.y = size;
    }
    // Read after the anchors change, so the sync already uses the new ones. The other axis keeps
    // its offset and goes back unchanged below.
    Vector2 a = anchoredPosition();
    float piv = horizontalAxis ? pivot.x : pivot.y;
    // The offset is the pivot's, not the edge's. For the right edge with inset 10, size 100 and
    // pivot 0.5 it is -10 - 50 = -60, which leaves the element's right side 10 units inside.
    float pos = fromEnd ? -inset - size * (1 - piv) : inset + size * piv;
    (horizontalAxis ? a.x : a.y) = pos;
    SetAnchoredPosition(a);
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    // Bring the chain up to date first: a parent's size may have moved this element.
    std::vector<RectTransform*> chain;
    for (Transform* t = const_cast<RectTransform*>(this); t; t = t->parent())
        if (auto* r = detail::ComponentAs<RectTransform>(t)) chain.push_back(r);
    // Runs from the topmost ancestor down, because each sync reads the parent's rectangle and
    // localToWorld then needs every position above to be current.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
    Rect r = rect();
    Affine m = localToWorld();
    // The order is bottom-left, top-left, top-right, bottom-right; GetScreenCorners uses the same
    // one.
    corners[0] = m.MultiplyPoint({r.x, r.y, 0});
    corners[1] = m.MultiplyPoint({r.x, r.y + r.height, 0});
    corners[2] = m.MultiplyPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = m.MultiplyPoint({r.x + r.width, r.y, 0});
}

bool RectTransform::GetScreenCorners(Vector2 (&corners)[4]) const {
    Affine2 m;
    // On false the corners are left as the caller passed them, so the result must be checked
    // before they are used.
    if (!UiSystem::ElementToScreen(this, m)) return false;
    Rect r = rect();
    corners[0] = m.Apply({r.x, r.y});
    corners[1] = m.Apply({r.x, r.y + r.height});
    corners[2] = m.Apply({r.x + r.width, r.y + r.height});
    corners[3] = m.Apply({r.x + r.width, r.y});
    return true;
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .property<Vector2>(
            "anchoredPosition", [](const RectTransform& r) { return r.anchoredPosition(); },
            [](RectTransform& r, Vector2 v) { r.LoadAnchoredPosition(v); });
}

TM_REGISTER(RectTransform)

}  // namespace engine
