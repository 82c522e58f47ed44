/*
 * Supplies the arithmetic for positions, colours, rectangles and affine transforms as plain
 * values. Vector2 and Vector3 convert into each other without a cast, so a 3D position can go
 * where a 2D one is wanted and loses its z on the way. The helpers are defined inline here, while
 * Affine only declares its methods.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    // Exact comparison of each float, with no tolerance; results of different calculations may
    // differ in the last bits.
    constexpr bool operator==(const Vector2&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y); }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the game expects
    // Drops z silently, so a trip through Vector2 and back leaves z at 0.
    constexpr operator Vector2() const { return {x, y}; }   // NOLINT
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector3&) const = default;
    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    // A vector no longer than 1e-6 gives zero instead of being divided by almost nothing, so the
    // result is not always of length 1.
    Vector3 normalized() const {
        float m = magnitude();
        return m > 1e-6f ? *this / m : Vector3{};
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
    // t is held to 0..1, so the result does not run past either end.
    static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }
    // Returns b itself once it is within maxStep, so repeated calls arrive exactly instead of
    // circling it. From (0, 0, 0) towards (10, 0, 0) with a step of 3 gives (3, 0, 0). The 1e-6
    // test keeps d / m from dividing by almost zero.
    static Vector3 MoveTowards(Vector3 a, Vector3 b, float maxStep) {
        Vector3 d = b - a;
        float m = d.magnitude();
        return (m <= maxStep || m < 1e-6f) ? b : a + d / m * maxStep;
    }
    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
};

struct Color {
    // A default colour is opaque white, not transparent black.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: lower-left corner in its space
    // All four edges count as inside, so a point on the shared edge of two adjoining rectangles is
    // in both.
    constexpr bool Contains(Vector2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr bool operator==(const Rect&) const = default;
};

// The smallest and largest x and y of a few points (anything with x and y).
template <class P>
constexpr void PointExtent(const P* p, int n, float& x0, float& y0, float& x1, float& y1) {
    // Starts from the first point, so n must be at least 1.
    x0 = x1 = p[0].x;
    y0 = y1 = p[0].y;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, p[i].x);
        x1 = std::max(x1, p[i].x);
        y0 = std::min(y0, p[i].y);
        y1 = std::max(y1, p[i].y);
    }
}

// The axis-aligned rectangle around a few points.
template <class P>
constexpr Rect BoundsOfPoints(const P* p, int n) {
    // Left unset because PointExtent writes all four.
    float x0, y0, x1, y1;
    PointExtent(p, n, x0, y0, x1, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

namespace Mathf {
inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}
// As std::clamp requires, lo must not be greater than hi.
inline float Clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
inline int Clamp(int v, int lo, int hi) {
    return std::clamp(v, lo, hi);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
// A t outside 0..1 carries on along the line: from 0 to 10, a t of 1.5 gives 15.
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
inline int RoundToInt(float v) {
    return static_cast<int>(std::lround(v));
}
// A bare cast would cut towards zero; with floor, -1.5 gives -2 and not -1.
inline int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
inline int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
// Floor keeps negative t in range too: for t = -1 and len = 3 it is -1 + 3 = 2. A len of zero or
// less gives 0, which avoids the division.
inline float Repeat(float t, float len) {
    return len > 0 ? t - std::floor(t / len) * len : 0.f;
}
// Rises from 0 to len and falls back over a period of twice len. For t = 5 and len = 3, r is 5 and
// the result is 3 - 2 = 1.
inline float PingPong(float t, float len) {
    float r = Repeat(t, len * 2);
    return len - std::fabs(r - len);
}
// Lands exactly on b when the gap is at most d, so it does not overshoot.
inline float MoveTowards(float a, float b, float d) {
    return std::fabs(b - a) <= d ? b : a + (b > a ? d : -d);
}
}  // namespace Mathf

// Affine transform: 3x3 linear part in row-major m[r][c], translation t.
struct Affine {
    // The default is the identity, which TRS relies on for the entries it leaves alone.
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vector3 t;

    // Scale, then rotate (Euler degrees, applied z, then x, then y), then translate.
    static Affine TRS(Vector3 pos, Vector3 eulerDeg, Vector3 scale);
    Affine operator*(const Affine& o) const;
    Vector3 MultiplyPoint(Vector3 p) const;
    Vector3 MultiplyVector(Vector3 v) const;
    // For a determinant near zero the result is only the negated translation, so multiplying back
    // does not give the identity.
    Affine Inverse() const;
};

}  // namespace engine
