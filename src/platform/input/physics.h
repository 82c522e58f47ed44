#pragma once
// 2D colliders and the ray casts and point queries over them.
#include <limits>
#include <vector>

#include "platform/core/gameobject.h"
#include "platform/input/layers.h"
#include "platform/input/ray.h"

namespace engine {

// A touch area in the object's XY plane, placed by the object's world transform (position, scale and
// rotation about z). Queries see colliders that are enabled on active objects; triggers count too.
class Collider2D : public Behaviour {
    TM_OBJECT(Collider2D, Behaviour)
    Collider2D();
    ~Collider2D() override;

    Vector2 offset;  // centre in the object's local units
    bool isTrigger = false;

    // Whether a world point lies inside (edges count).
    virtual bool OverlapPoint(Vector2 point) const = 0;
    // Distance along a ray (direction normalised) to where it enters the shape: 0 from inside, < 0 on a miss.
    virtual float RayEnter(Vector2 origin, Vector2 direction) const = 0;
    // The world-space box around the shape.
    virtual Rect bounds() const = 0;

    // Every collider, disabled ones and templates' included, in creation order.
    static const std::vector<Collider2D*>& All();

    static void Describe(TypeBuilder<Collider2D>& t);

  protected:
    // The object's transform in the XY plane: world = origin + axisX * local.x + axisY * local.y.
    struct Frame {
        Vector2 origin, axisX, axisY;
        Vector2 ToWorld(Vector2 l) const { return origin + axisX * l.x + axisY * l.y; }
    };
    Frame frame() const;
};

class BoxCollider2D : public Collider2D {
    TM_OBJECT(BoxCollider2D, Collider2D)
    Vector2 size{1, 1};

    bool OverlapPoint(Vector2 point) const override;
    float RayEnter(Vector2 origin, Vector2 direction) const override;
    Rect bounds() const override;

    static void Describe(TypeBuilder<BoxCollider2D>& t);
};

// Stays a circle under non-uniform scale: the radius grows with the larger of the x and y scales.
class CircleCollider2D : public Collider2D {
    TM_OBJECT(CircleCollider2D, Collider2D)
    float radius = 0.5f;

    Vector2 worldCenter() const;
    float worldRadius() const;
    bool OverlapPoint(Vector2 point) const override;
    float RayEnter(Vector2 origin, Vector2 direction) const override;
    Rect bounds() const override;

    static void Describe(TypeBuilder<CircleCollider2D>& t);
};

struct RaycastHit2D {
    Ref<Collider2D> collider;  // null when nothing was hit
    Vector2 point;
    float distance = 0;
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
    explicit operator bool() const { return collider.get() != nullptr; }
};

struct RaycastHit {
    Ref<Collider2D> collider;
    Vector3 point;
    float distance = 0;
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

class Physics2D {
  public:
    static constexpr int IgnoreRaycastLayer = 1 << 2;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
    static constexpr int AllLayers = ~0;

    // The first collider along the ray within `distance`. A ray that starts inside a collider hits it at
    // distance 0, a zero-length one too. Ties go to the smaller z.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int layerMask = DefaultRaycastLayers);
    // The colliders at a point, by rising z; OverlapPoint gives the first of them.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
};

// Ray casts in 3D for the components that use them: each 2D collider is a flat shape at its object's z.
class Physics {
  public:
    static constexpr int DefaultRaycastLayers = Physics2D::DefaultRaycastLayers;
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers);
};

// Whether a collider takes part in queries with this mask.
bool QueryableCollider(const Collider2D* c, int layerMask);

}  // namespace engine
