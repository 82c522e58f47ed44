#pragma once
// Canvases (with the screen scaler built in), clipping masks, and the interface system that lays out,
// draws and hit-tests every canvas.
#include <optional>
#include <string>

#include "platform/backend/types.h"
#include "platform/core/gameobject.h"
#include "platform/ui/rect_transform.h"

namespace engine {

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    float det() const { return a * d - b * c; }
    // False when the map flattens the plane (an element at scale 0).
    bool Invert(Affine2& out) const;
    static Affine2 FromAffine(const Affine& m) {
        return {m.m[0][0], m.m[1][0], m.m[0][1], m.m[1][1], m.t.x, m.t.y};
    }
};

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// A tree of interface elements drawn in its own pass. Overlay canvases (ScreenSpaceCamera is drawn the
// same way) cover the world and take pointer hits; world-space canvases (bars above kitchen items) are
// drawn just after the world through the main camera and never take the pointer, so they do not steal
// taps from the colliders under them.
// A nested canvas draws with its parent canvas unless `overrideSorting` gives it its own pass.
class Canvas : public Behaviour {
    TM_OBJECT(Canvas, Behaviour)
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    bool overrideSorting = false;
    // The scaler: the canvas is `referenceResolution` units large, scaled to the screen matching width
    // and height by `matchWidthOrHeight` (0 width, 1 height).
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0.5f;

    // Screen pixels per canvas unit of an overlay canvas.
    float scaleFactor() const;
    // The canvas at the top of this one's nesting (itself when not nested).
    Canvas* rootCanvas() const;
    // Draws in a pass of its own (a root canvas, or a nested one with overrideSorting).
    bool isSortingRoot() const;
    bool takesPointer() const { return renderMode != RenderMode::WorldSpace; }
    // The drawing pass of this canvas (see Graphics::AddPass).
    int passOrder() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeBuilder<Canvas>& t);

  private:
    // scaleFactor for the screen and settings it was last worked out for (it costs two powers).
    struct ScaleCache {
        int width = -1, height = -1;
        Vector2 reference;
        float match = 0, scale = 1;
    };
    mutable ScaleCache scale_;
};

// Clips the drawing and the hit testing of its children to its rectangle (scroll views).
class RectMask2D : public Behaviour {
    TM_OBJECT(RectMask2D, Behaviour)
    RectMask2D() { SetWantsUpdate(false); }
};

// What a graphic needs to draw itself.
struct UiDrawContext {
    Affine2 toScreen;             // the element's local space to engine screen pixels
    std::optional<IntRect> clip;  // backend pixels
    float pixelScale = 1;  // screen pixels per canvas unit at the canvas (texts rasterize at this size)
};

class UiSystem {
  public:
    // Installs the interface raycaster and the per-frame layout; canvases add their drawing passes as
    // they appear. Call after World::Reset and Graphics::Install.
    static void Install();

    // The topmost raycast-target graphic's object at a screen point (engine pixels), or null.
    static GameObject* Raycast(Vector2 screen);
    // Lays out every canvas now: anchored positions, layout groups, control visuals.
    static void UpdateLayout();
    // Lays out one subtree now (layout groups, positions), under its parent's current rectangle.
    static void LayoutNow(Transform* root);
    // Draws the canvases of one pass (the passes call it; tests may too).
    static void DrawPass(int passOrder);

    // The element's local space to screen pixels, through its canvas; false when it is under no canvas.
    static bool ElementToScreen(const RectTransform* rt, Affine2& out);
    // A screen point in the element's local space; false when it has no canvas or is flattened to nothing.
    static bool ScreenToLocal(const RectTransform* rt, Vector2 screen, Vector2& local);
    // The on-screen bounding rectangle of an interface object (for taps by path); false when none.
    static bool ScreenBounds(const GameObject* g, Rect& out);
};

}  // namespace engine
