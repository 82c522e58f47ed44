#pragma once
#include <cmath>

#include "platform/core/math.h"

namespace engine {

inline float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A half line; the direction is kept normalised.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A plane as normal . p + distance = 0.
struct Plane {
    Vector3 normal{0, 0, 1};
    float distance = 0;
    Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint)
        : normal(inNormal.normalized()), distance(-Dot(normal, inPoint)) {}

    // True when the ray meets the plane in front of its origin; `enter` is the distance along the ray.
    // A ray parallel to the plane never meets it (enter = 0).
    bool Raycast(const Ray& ray, float& enter) const {
        float denom = Dot(ray.direction, normal);
        float num = -Dot(ray.origin, normal) - distance;
        if (std::fabs(denom) < 1e-7f) {
            enter = 0;
            return false;
        }
        enter = num / denom;
        return enter > 0;
    }
};

}  // namespace engine
