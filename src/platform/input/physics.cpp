/*
 * Answers point and ray queries by walking a registry of colliders. Each collider enters the
 * registry in its constructor and leaves it in its destructor; queries filter by state and layer,
 * then ask the shape through OverlapPoint or RayEnter. Shapes derive their world placement from
 * the transform on each call, so nothing needs refreshing when an object moves. The cost of a
 * query grows with the number of colliders, disabled ones included.
 */
#include "platform/input/physics.h"

#include <algorithm>
#include <cmath>

namespace engine {

TM_REGISTER(Collider2D)
TM_REGISTER(BoxCollider2D)
TM_REGISTER(CircleCollider2D)

namespace {
constexpr float kEdge = 1e-5f;  // slack on edges, so a point on a box's border is inside

std::vector<Collider2D*>& Registry() {
    static std::vector<Collider2D*> all;
    return all;
}

float Dot2(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}

// Solves axisX * l.x + axisY * l.y = v; false when the frame is flat (a zero scale).
bool Solve(Vector2 ax, Vector2 ay, Vector2 v, Vector2& l) {
    // Cramer's rule. For axes (2, 0) and (0, 4) and v = (2, 2), det is 8 and l is (1, 0.5). A
    // near-zero det means the axes are parallel or one has collapsed, so no unique answer exists.
    float det = ax.x * ay.y - ay.x * ax.y;
    if (std::fabs(det) < 1e-12f) return false;
    l = {(v.x * ay.y - ay.x * v.y) / det, (ax.x * v.y - v.x * ax.y) / det};
    return true;
}

Vector2 Normalized(Vector2 v) {
    float m = v.magnitude();
    // A zero vector stays zero instead of dividing by zero; Raycast relies on this for rays
    // without a direction.
    return m > 1e-9f ? v / m : Vector2{};
}

float WorldZ(const Collider2D* c) {
    return c->transform()->position().z;
}
}  // namespace

// ---------------- Collider2D ----------------

Collider2D::Collider2D() {
    SetWantsUpdate(false);
    Registry().push_back(this);
}

Collider2D::~Collider2D() {
    auto& all = Registry();
    // std::remove keeps the others in order, which the tie-breaking in the queries depends on.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::vector<Collider2D*>& Collider2D::All() {
    // The live vector, not a copy: creating or destroying a collider while looping over it
    // invalidates the loop's iterators.
    return Registry();
}

void Collider2D::Describe(TypeBuilder<Collider2D>& t) {
    t.field("offset", &Collider2D::offset).field("isTrigger", &Collider2D::isTrigger);
}

Collider2D::Frame Collider2D::frame() const {
    Affine a = transform()->localToWorld();
    return {{a.t.x, a.t.y}, {a.m[0][0], a.m[1][0]}, {a.m[0][1], a.m[1][1]}};
}

bool QueryableCollider(const Collider2D* c, int layerMask) {
    if (!c->alive() || !c->isActiveAndEnabled()) return false;
    int layer = c->gameObject()->layer;
    // The range test must come before the shift, which is undefined for counts outside 0..31.
    // Layer 2 gives bit 4, the one bit DefaultRaycastLayers lacks.
    return layer >= 0 && layer < LayerMask::kLayerCount && (layerMask & static_cast<int>(1u << layer)) != 0;
}

// ---------------- BoxCollider2D ----------------

void BoxCollider2D::Describe(TypeBuilder<BoxCollider2D>& t) {
    t.field("size", &BoxCollider2D::size);
}

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    Frame f = frame();
    Vector2 l;
    if (!Solve(f.axisX, f.axisY, p - f.origin, l)) return false;
    Vector2 d = l - offset;
    return std::fabs(d.x) <= std::fabs(size.x) / 2 + kEdge && std::fabs(d.y) <= std::fabs(size.y) / 2 + kEdge;
}

float BoxCollider2D::RayEnter(Vector2 origin, Vector2 direction) const {
    // In the box's own frame the ray keeps its parameter, so the slab distances are world distances.
    Frame f = frame();
    Vector2 o, d;
    if (!Solve(f.axisX, f.axisY, origin - f.origin, o)) return -1;
    Solve(f.axisX, f.axisY, direction, d);  // same frame: solvable too
    float lo[2] = {offset.x - std::fabs(size.x) / 2 - kEdge, offset.y - std::fabs(size.y) / 2 - kEdge};
    float hi[2] = {offset.x + std::fabs(size.x) / 2 + kEdge, offset.y + std::fabs(size.y) / 2 + kEdge};
    float os[2] = {o.x, o.y}, ds[2] = {d.x, d.y};
    // Starting tmin at 0 makes a ray from inside return 0, and makes a box behind the origin miss
    // because its tmax is negative.
    float tmin = 0, tmax = kInfinity;
    for (int i = 0; i < 2; ++i) {
        // The ray runs parallel to this pair of sides, so dividing would fail; it can hit just
        // when the origin already lies between them. A zero direction takes this path on both axes
        // and so becomes a point test.
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < lo[i] || os[i] > hi[i]) return -1;
            continue;
        }
        // Where the ray crosses the two sides. For a 2 by 2 box at the world origin and a ray from
        // (-5, 0) along (1, 0), x gives about 4 to 6 and y is parallel, so the result is about 4.
        float t1 = (lo[i] - os[i]) / ds[i], t2 = (hi[i] - os[i]) / ds[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return -1;
    }
    return tmin;
}

Rect BoxCollider2D::bounds() const {
    Frame f = frame();
    Vector2 h{size.x / 2, size.y / 2};
    // All four corners are needed, since under rotation any of them can be the extreme one.
    Vector2 c[4] = {f.ToWorld(offset + Vector2{-h.x, -h.y}), f.ToWorld(offset + Vector2{h.x, -h.y}),
                    f.ToWorld(offset + Vector2{h.x, h.y}), f.ToWorld(offset + Vector2{-h.x, h.y})};
    return BoundsOfPoints(c, 4);
}

// ---------------- CircleCollider2D ----------------

void CircleCollider2D::Describe(TypeBuilder<CircleCollider2D>& t) {
    t.field("radius", &CircleCollider2D::radius);
}

Vector2 CircleCollider2D::worldCenter() const {
    return frame().ToWorld(offset);
}

float CircleCollider2D::worldRadius() const {
    Frame f = frame();
    // Radius 0.5 under scales 2 and 3 gives 1.5. The offset is not evened out this way:
    // worldCenter applies each axis's own scale.
    return std::fabs(radius) * std::max(f.axisX.magnitude(), f.axisY.magnitude());
}

bool CircleCollider2D::OverlapPoint(Vector2 p) const {
    float r = worldRadius();
    // Without this the edge slack would leave a zero-radius circle with a tiny area that can be
    // hit.
    if (r <= 0) return false;
    Vector2 d = p - worldCenter();
    return Dot2(d, d) <= (r + kEdge) * (r + kEdge);
}

float CircleCollider2D::RayEnter(Vector2 origin, Vector2 direction) const {
    float r = worldRadius();
    if (r <= 0) return -1;
    Vector2 f = origin - worldCenter();
    // Solves t * t + 2 * b * t + c = 0 for the nearer root; the form holds just for a unit
    // direction. From (-5, 0) along (1, 0) to a circle of radius 1 at the world origin, slack
    // aside, c = 24, b = -5 and disc = 1, so it enters at 4.
    float c = Dot2(f, f) - (r + kEdge) * (r + kEdge);
    if (c <= 0) return 0;  // starts inside
    float b = Dot2(f, direction);
    float disc = b * b - c;
    if (b >= 0 || disc < 0) return -1;  // pointing away, or passing by
    return -b - std::sqrt(disc);
}

Rect CircleCollider2D::bounds() const {
    Vector2 c = worldCenter();
    float r = worldRadius();
    return {c.x - r, c.y - r, 2 * r, 2 * r};
}

// ---------------- Queries ----------------

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    Vector2 dir = Normalized(direction);
    // A negative distance is treated as 0, which still finds colliders containing the origin.
    float maxD = std::max(distance, 0.f);
    RaycastHit2D best;
    float bestZ = 0;
    for (Collider2D* c : Collider2D::All()) {
        if (!QueryableCollider(c, layerMask)) continue;
        float t = c->RayEnter(origin, dir);
        if (t < 0 || t > maxD) continue;
        float z = WorldZ(c);
        // Nearest first, then smaller z; on a full tie the collider created earlier stays.
        if (best.collider && (t > best.distance || (t == best.distance && z >= bestZ))) continue;
        best.collider = c;
        best.distance = t;
        best.point = origin + dir * t;
        bestZ = z;
    }
    return best;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<std::pair<float, Collider2D*>> hits;
    for (Collider2D* c : Collider2D::All())
        if (QueryableCollider(c, layerMask) && c->OverlapPoint(point)) hits.emplace_back(WorldZ(c), c);
    // Stable, so colliders at equal z keep creation order and the first one agrees with what
    // OverlapPoint returns.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Collider2D*> r;
    r.reserve(hits.size());
    for (auto& h : hits) r.push_back(h.second);
    return r;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    Collider2D* best = nullptr;
    float bestZ = 0;
    for (Collider2D* c : Collider2D::All()) {
        if (!QueryableCollider(c, layerMask) || !c->OverlapPoint(point)) continue;
        float z = WorldZ(c);
        if (!best || z < bestZ) {
            best = c;
            bestZ = z;
        }
    }
    return best;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    bool found = false;
    for (Collider2D* c : Collider2D::All()) {
        if (!QueryableCollider(c, layerMask)) continue;
        if (std::fabs(ray.direction.z) < 1e-7f) continue;  // edge-on to every flat collider
        // Where the ray meets the collider's z plane: from z = -10 with direction.z = 1, a
        // collider at z = 0 gives t = 10. Here t counts multiples of ray.direction, so it is a
        // true distance when that has length 1.
        float t = (WorldZ(c) - ray.origin.z) / ray.direction.z;
        // Checking found first matters, as hit may hold the caller's old values until a hit is
        // stored. Equal distances keep the earlier collider.
        if (t < 0 || t > maxDistance || (found && t >= hit.distance)) continue;
        Vector3 p = ray.GetPoint(t);
        if (!c->OverlapPoint({p.x, p.y})) continue;
        hit.collider = c;
        hit.point = p;
        hit.distance = t;
        found = true;
    }
    // Clears results left from an earlier cast, so a reused hit does not keep its old collider
    // after a miss.
    if (!found) hit = RaycastHit{};
    return found;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    RaycastHit h;
    return Raycast(ray, h, maxDistance, layerMask);
}

}  // namespace engine
