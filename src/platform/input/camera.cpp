/*
 * Maps points between screen pixels, the 0..1 viewport and the world, and finds the active
 * cameras. Conversions between screen and world pass through the viewport: the screen side scales
 * by the surface size, the world side uses the camera's axes and half the view height at the
 * point's depth. The axes are cached until the transform's matrix changes. Each camera enters a
 * shared list when constructed and leaves it when destroyed, and main() and allCameras() search
 * that list.
 */
#include "platform/input/camera.h"

#include <algorithm>
#include <cstring>

namespace engine {

TM_REGISTER(Camera)

namespace {
// Every camera, templates included, in creation order: main() runs many times a frame and must not
// walk the whole scene.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> all;
    return all;
}

// Dividing by the length takes the transform's scale out of the axis. An axis scaled to nearly
// nothing has no usable direction, so the fallback stands in.
Vector3 Column(const Affine& a, int c, Vector3 fallback) {
    Vector3 v{a.m[0][c], a.m[1][c], a.m[2][c]};
    float m = v.magnitude();
    return m > 1e-6f ? v / m : fallback;
}
}  // namespace

Camera::Camera() {
    // Keeps cameras out of the world's update list.
    SetWantsUpdate(false);
    Cameras().push_back(this);
}

Camera::~Camera() {
    auto& all = Cameras();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Camera::Describe(TypeBuilder<Camera>& t) {
    t.field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor);
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> r;
    for (Camera* c : Cameras())
        if (c->isActiveAndEnabled()) r.push_back(c);
    return r;
}

float Camera::aspect() const {
    // Both sizes count as at least 1, so a zero height cannot divide by zero.
    return static_cast<float>(std::max(Screen::width, 1)) / static_cast<float>(std::max(Screen::height, 1));
}

const Camera::Basis& Camera::basis() const {
    const Affine a = transform()->localToWorld();
    // Compares raw bytes. Equal values with different bits, such as 0 and -0, merely cause a
    // needless rebuild.
    if (!basisValid_ || std::memcmp(&a, &basisFrom_, sizeof(Affine)) != 0) {
        basis_ = {a.t, Column(a, 0, {1, 0, 0}), Column(a, 1, {0, 1, 0}), Column(a, 2, {0, 0, 1})};
        basisFrom_ = a;
        basisValid_ = true;
    }
    return basis_;
}

Vector3 Camera::forward() const {
    return basis().forward;
}

float Camera::halfHeightAt(float d) const {
    // With a field of view of 60 and d = 10 this is 10 * tan(30°), about 5.77. The orthographic
    // height is the same at every distance.
    return orthographic ? orthographicSize : d * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const Basis& b = basis();
    float hh = halfHeightAt(v.z), hw = hh * aspect();
    // Viewport 0.5 is the centre. With orthographicSize 5 on a 1280x720 screen hw is about 8.89,
    // so x = 1 lands 8.89 units to the right.
    return b.position + b.right * ((v.x - 0.5f) * 2 * hw) + b.up * ((v.y - 0.5f) * 2 * hh) + b.forward * v.z;
}

Vector3 Camera::WorldToViewportPoint(Vector3 w) const {
    const Basis& b = basis();
    Vector3 d = w - b.position;
    // Behind a perspective camera z and hh are negative and x and y come out mirrored, so callers
    // must look at z.
    float z = Dot(d, b.forward);
    float hh = halfHeightAt(z), hw = hh * aspect();
    if (std::fabs(hh) < 1e-9f) return {0.5f, 0.5f, z};  // a point in the eye of a perspective camera
    return {Dot(d, b.right) / (2 * hw) + 0.5f, Dot(d, b.up) / (2 * hh) + 0.5f, z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / static_cast<float>(std::max(Screen::width, 1)),
            s.y / static_cast<float>(std::max(Screen::height, 1)), s.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * static_cast<float>(Screen::width), v.y * static_cast<float>(Screen::height), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Vector3 Camera::WorldToScreenPoint(Vector3 w) const {
    return ViewportToScreenPoint(WorldToViewportPoint(w));
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Vector3 origin = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(origin, forward());
    // The line from the eye through the near-plane point gives the perspective direction. It needs
    // a nearClipPlane other than zero, or the two points coincide.
    return Ray(origin, origin - transform()->position());
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

}  // namespace engine
