#pragma once
// The game's drawing surface and the camera that maps it onto the world.
#include <vector>

#include "platform/core/gameobject.h"
#include "platform/input/ray.h"

namespace engine {

// Size of the game's drawing surface in pixels (the app sets it when the window changes).
struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
};

// Screen points are pixels from the bottom-left corner (y up); z is the distance in front of the
// camera. Viewport points run 0..1 over the screen. The camera looks along its forward axis (+z when
// unrotated) from its transform's position; its transform's scale is ignored.
class Camera : public Behaviour {
    TM_OBJECT(Camera, Behaviour)
    Camera();
    ~Camera() override;

    bool orthographic = true;
    float orthographicSize = 5;  // half the view height in world units
    float fieldOfView = 60;      // vertical, in degrees, when not orthographic
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw in rising depth order
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();
    // Every enabled camera on an active object, in creation order.
    static std::vector<Camera*> allCameras();

    float aspect() const;
    int pixelWidth() const { return Screen::width; }
    int pixelHeight() const { return Screen::height; }
    Vector3 forward() const;

    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the point (straight ahead when orthographic).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    static void Describe(TypeBuilder<Camera>& t);

  private:
    struct Basis {
        Vector3 position, right, up, forward;
    };
    // The camera's axes, kept until its world matrix changes: every point mapped costs no square roots.
    const Basis& basis() const;
    mutable Affine basisFrom_;
    mutable Basis basis_;
    mutable bool basisValid_ = false;
    // Half the view's height at `depth` in front of the camera.
    float halfHeightAt(float depth) const;
};

}  // namespace engine
