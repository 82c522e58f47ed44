#pragma once
// The world pass: every live sprite seen by the main camera, sorted and drawn through the backend.
// With the null backend it still works out bounds, visibility (OnBecameVisible) and draw order.
#include <cstddef>
#include <vector>

#include "platform/render/sprite_renderer.h"

namespace engine {

class Camera;

// Maps world points to backend screen pixels (top-left origin, y down) for one camera and screen.
class WorldView {
  public:
    WorldView(const Camera& camera, IntSize screen);
    Vector2 ToScreen(Vector3 world) const;
    // Distance in front of the camera along its forward axis.
    float Depth(Vector3 world) const;
    // Screen pixels per world unit; 0 for a perspective camera (it has no single density).
    float pixelsPerUnit() const { return ortho_ ? pixelsPerUnit_ : 0.f; }
    IntSize screen() const { return screen_; }

  private:
    Vector3 pos_, right_, up_, forward_;
    bool ortho_;
    float halfHeight_, tanHalfFov_, aspect_;
    // Orthographic: screen x = dot(world, toX) + x0, y = dot(world, toY) + y0.
    Vector3 toX_, toY_;
    float x0_ = 0, y0_ = 0;
    float pixelsPerUnit_ = 0;
    IntSize screen_;
};

class WorldRenderer {
  public:
    // Adds the world pass (Graphics pass 0). Call after Graphics::Install, again after each World::Reset.
    static void Install();

    // One world pass, as Install runs it each frame: with no main camera nothing is drawn. The camera's
    // background colour fills the screen (unless fully transparent); visible sprites are drawn back to
    // front: sorting layer, then sortingOrder, then the farther z first, then the one enabled first.
    // Sprites are culled against the camera's view rectangle; one that enters the view (first seen, or
    // seen again after leaving it or being disabled) gets OnBecameVisible on its object's enabled
    // behaviours, after the pass has drawn. A sprite with alpha 0 counts as visible but costs no draw.
    // Drawing for real, SVG sprites are rasterized once at the screen's density (72 px a unit on a
    // 720-line screen, not 100), and an unrotated sprite drawn at its texture's size snaps to whole
    // pixels: crisp, and the rasterizer's fastest path. With Graphics::paint off the pass only works
    // out visibility: nothing is sorted or drawn, and LastDrawn stays empty.
    static void DrawPass();

    // The sprites the last pass found visible, in draw order (disabled or destroyed ones drop out).
    static const std::vector<SpriteRenderer*>& LastDrawn();
    // Enabled sprite renderers on active objects, in no particular order.
    static const std::vector<SpriteRenderer*>& Live();

  private:
    friend class SpriteRenderer;
    friend class SpriteMask;
    static void Register(SpriteRenderer* r);
    static void Unregister(SpriteRenderer* r);
    static void RegisterMask(SpriteMask* m);
    static void UnregisterMask(SpriteMask* m);
    static const std::vector<SpriteMask*>& Masks();
};

}  // namespace engine
