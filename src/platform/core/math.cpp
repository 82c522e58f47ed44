/*
 * Builds, chains, applies and inverts affine transforms. They act on column vectors: the matrix is
 * applied first and the translation added after. The product and the inverse get their translation
 * through MultiplyPoint and MultiplyVector, so a change to that convention reaches them too.
 */
#include "platform/core/math.h"

namespace engine {

Affine Affine::TRS(Vector3 pos, Vector3 e, Vector3 s) {
    if (e.x == 0 && e.y == 0) {
        // Most objects turn about z alone (or not at all): skip the general rotation.
        Affine a;
        float cz = 1, sz = 0;
        if (e.z != 0) {
            cz = std::cos(e.z * Mathf::Deg2Rad);
            sz = std::sin(e.z * Mathf::Deg2Rad);
        }
        // The general matrix below reduces to this when cx = cy = 1 and sx = sy = 0. The entries
        // not set here keep the zeros of the default identity.
        a.m[0][0] = cz * s.x;
        a.m[0][1] = -sz * s.y;
        a.m[1][0] = sz * s.x;
        a.m[1][1] = cz * s.y;
        a.m[2][2] = s.z;
        a.t = pos;
        return a;
    }
    float cx = std::cos(e.x * Mathf::Deg2Rad), sx = std::sin(e.x * Mathf::Deg2Rad);
    float cy = std::cos(e.y * Mathf::Deg2Rad), sy = std::sin(e.y * Mathf::Deg2Rad);
    float cz = std::cos(e.z * Mathf::Deg2Rad), sz = std::sin(e.z * Mathf::Deg2Rad);
    // R = Ry * Rx * Rz
    float r[3][3] = {
        {cy * cz + sy * sx * sz, -cy * sz + sy * sx * cz, sy * cx},
        {cx * sz, cx * cz, -sx},
        {-sy * cz + cy * sx * sz, sy * sz + cy * sx * cz, cy * cx},
    };
    Affine a;
    for (int i = 0; i < 3; ++i) {
        // Scale multiplies whole columns because it acts before the rotation; on rows it would act
        // after it.
        a.m[i][0] = r[i][0] * s.x;
        a.m[i][1] = r[i][1] * s.y;
        a.m[i][2] = r[i][2] * s.z;
    }
    a.t = pos;
    return a;
}

// The result applies o first, then this transform, so the order of the operands matters.
Affine Affine::operator*(const Affine& o) const {
    Affine r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
    // If this transform doubles and then moves by (1, 0, 0), an o.t of (3, 0, 0) becomes (7, 0,
    // 0).
    r.t = MultiplyPoint(o.t);
    return r;
}

// Leaves out the translation, as directions and offsets need.
Vector3 Affine::MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

Vector3 Affine::MultiplyPoint(Vector3 p) const {
    return MultiplyVector(p) + t;
}

Affine Affine::Inverse() const {
    const auto& a = m;
    float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    Affine r;
    if (std::fabs(det) < 1e-12f) {  // a zero scale: nothing sensible to invert, keep only the translation
        r.t = -t;
        return r;
    }
    float id = 1.f / det;
    // Each entry is a cofactor of the transposed matrix over the determinant, hence the swapped
    // indices.
    r.m[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * id;
    r.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * id;
    r.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * id;
    r.m[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * id;
    r.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * id;
    r.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * id;
    r.m[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * id;
    r.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * id;
    r.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * id;
    // Undoing q = M p + t gives p = M⁻¹ q - M⁻¹ t, so the matrix must be complete before this
    // line.
    r.t = -r.MultiplyVector(t);
    return r;
}

}  // namespace engine
