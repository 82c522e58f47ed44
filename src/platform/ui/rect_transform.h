#pragma once
// The interface's transform: a rectangle placed by anchors inside its parent's rectangle.
#include "platform/core/gameobject.h"

namespace engine {

class Canvas;

// Source of truth: `localPosition` stays the value the drawing reads, and the anchored position is kept
// next to it. Setting the anchored position moves localPosition at once. Writing localPosition directly
// (as tweens and game code do) is noticed at the next sync, which derives the anchored position from it.
// A sync also re-places the element when its parent's size or its own anchors changed, so an element
// anchored to a corner follows that corner. Syncs run every frame before drawing and in every call below.
class RectTransform : public Transform {
    TM_OBJECT(RectTransform, Transform)
    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};

    // The position of the pivot relative to the anchors' reference point.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);
    // The rectangle in local space (the pivot is the origin): x, y is its lower-left corner.
    Rect rect() const;
    // Sets the size along one axis, keeping the anchors (changes sizeDelta).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Places the element at `inset` from one parent edge with `size` along that axis (layout groups).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);
    // Corners of the rectangle in world space: lower-left, upper-left, upper-right, lower-right. For an
    // overlay canvas that is a root object, world space is screen pixels.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    // Corners on the screen (pixels, origin bottom-left), in the same order, through the element's canvas
    // (overlay or world); false when the element is not under an active canvas.
    bool GetScreenCorners(Vector2 (&corners)[4]) const;

    // The parent as a RectTransform (null when the parent is a plain transform or there is none).
    RectTransform* parentRect() const;
    // The canvas this element draws in: the nearest enabled Canvas at or above it; null when none.
    Canvas* canvas() const;
    // Brings localPosition in line with the anchored position (see above). Cheap; called by the system.
    void Sync();

    // rect() and Sync() with the parent's rectangle given (null: none), so a walk down the tree needs no
    // lookups up it.
    Rect RectUnder(const Rect* parentRect) const;
    void SyncUnder(const Rect* parentRect);
    // SyncUnder then RectUnder, looking for the element's own canvas once: the layout pass's step.
    // `underCanvas`: an enabled canvas stands above, so this element is no root canvas.
    Rect LayOut(const Rect* parentRect, bool underCanvas = false);
    // The same with the element's own root canvas known (OwnRootCanvas, looked up by the caller).
    Rect LayOutAs(const Rect* parentRect, const Canvas* ownRoot);
    // The element's own canvas when it is enabled and at the top of its nesting (and the element is no
    // template), else null.
    Canvas* OwnRootCanvas() const;

    static void Describe(TypeBuilder<RectTransform>& t);

  private:
    friend class GridLayoutGroup;
    void LoadAnchoredPosition(Vector2 p);
    Rect RectUnder(const Rect* parentRect, const Canvas* ownRoot) const;
    void SyncUnder(const Rect* parentRect, const Canvas* ownRoot);

    Vector2 anchored_;
    Vector2 synced_;             // localPosition.xy as last written or seen by a sync
    bool anchoredWins_ = false;  // set by scene data: the anchored position overrides localPosition once
};

}  // namespace engine
