/*
 * Gives sprites and masks their place in the world: both turn a transform and a size into four
 * corners and a bounding rectangle, and enter or leave the world renderer's registry as they are
 * enabled and disabled. A sprite renderer also picks the texture that suits the current screen
 * scale and remembers its last choice. A mask lookup starts from a sprite renderer and walks up
 * its parents before it turns to the registry.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/render/world_renderer.h"

namespace engine {

TM_REGISTER(SpriteRenderer)
TM_REGISTER(SpriteMask)

void CentredWorldQuad(const Transform& t, Vector2 size, Vector3 out[4]) {
    // Centre plus and minus the two scaled half axes: cheaper than transforming four points.
    const Affine m = t.localToWorld();
    const float hw = size.x * 0.5f, hh = size.y * 0.5f;
    // The first two columns of the matrix are the world images of the local x and y axes, so
    // rotation and scale are already in them.
    const Vector3 ax{m.m[0][0] * hw, m.m[1][0] * hw, m.m[2][0] * hw};
    const Vector3 ay{m.m[0][1] * hh, m.m[1][1] * hh, m.m[2][1] * hh};
    // The corners go round from the upper left: a 2 by 1 quad at the origin, unrotated, gives (-1,
    // 0.5), (1, 0.5), (1, -0.5), (-1, -0.5).
    out[0] = m.t - ax + ay;
    out[1] = m.t + ax + ay;
    out[2] = m.t + ax - ay;
    out[3] = m.t - ax - ay;
}

// ---- SpriteRenderer ----

SpriteRenderer::~SpriteRenderer() {
    // The registry was given a bare `this`, so the object withdraws here as well as in OnDisable.
    WorldRenderer::Unregister(this);
}

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("maskInteraction", &SpriteRenderer::maskInteraction)
        .method("SetSprite",
                static_cast<void (SpriteRenderer::*)(const std::string&)>(&SpriteRenderer::SetSprite));
}

// An empty path clears the sprite. A path that does not load is logged and the present sprite
// stays.
void SpriteRenderer::SetSprite(const std::string& path) {
    if (path.empty()) {
        sprite = Sprite{};
        return;
    }
    std::string err;
    Sprite s = Sprite::Load(path, &err);
    if (!s) {
        LogError(this->path() +
                 ": SetSprite: " + (err.empty() ? "sprite '" + path + "' does not load" : err));
        return;
    }
    sprite = s;
}

bool SpriteRenderer::WorldCorners(Vector3 out[4]) const {
    if (!sprite) return false;
    CentredWorldQuad(*transform(), localSize(), out);
    return true;
}

bool SpriteRenderer::WorldBounds(Rect& out) const {
    Vector3 c[4];
    if (!WorldCorners(c)) return false;
    out = BoundsOfPoints(c, 4);
    return true;
}

// Needs a sprite with a texture, since it is dereferenced at once; WorldCorners returning true is
// one sign of that.
const SpriteTexture& SpriteRenderer::TextureFor(float pixelsPerUnit) {
    const SpriteTexture& own = *sprite.texture;
    // Hundredths, so a window size maps to one texture and float noise to none.
    const float scale = std::round(pixelsPerUnit / Graphics::kPixelsPerUnit * 100.f) / 100.f;
    // Written as a negation so that NaN is caught too. A scale that rounds to zero also falls back
    // to the sprite's own texture.
    if (!(scale > 0.f) || scale == 1.f) return own;
    // The remembered choice holds for one source texture at one scale, so changing the sprite or
    // the scale looks it up again.
    if (screenFor_ != &own || screenScale_ != scale) {
        const SpriteTexture& t = Graphics::textures().Load(sprite.path, scale);
        // The fallback is remembered as well, so a failed scaled load is not repeated at each
        // call.
        screenTexture_ = t.ok() ? &t : &own;
        screenFor_ = &own;
        screenScale_ = scale;
    }
    return *screenTexture_;
}

void SpriteRenderer::OnEnable() {
    WorldRenderer::Register(this);
}

void SpriteRenderer::OnDisable() {
    WorldRenderer::Unregister(this);
}

// ---- SpriteMask ----

SpriteMask::~SpriteMask() {
    WorldRenderer::UnregisterMask(this);
}

void SpriteMask::Describe(TypeBuilder<SpriteMask>& t) {
    t.field("sprite", &SpriteMask::sprite).field("size", &SpriteMask::size);
}

bool SpriteMask::WorldCorners(Vector3 out[4]) const {
    // A loaded sprite decides the size; the `size` field counts only without one. A mask therefore
    // has corners in either case.
    CentredWorldQuad(*transform(), sprite ? sprite.worldSize() : size, out);
    return true;
}

bool SpriteMask::WorldBounds(Rect& out) const {
    Vector3 c[4];
    WorldCorners(c);
    out = BoundsOfPoints(c, 4);
    return true;
}

SpriteMask* SpriteMask::For(const SpriteRenderer& r) {
    // Starts at the renderer's own object, so the nearest enabled mask wins over one further up.
    // If the chain has none, the mask enabled earliest is used, and null is returned when there is
    // none at all.
    for (const Transform* t = r.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (auto* m = dynamic_cast<SpriteMask*>(c.get()); m && m->isActiveAndEnabled()) return m;
    // The registry only holds enabled masks on active objects, in the order they were enabled.
    const auto& all = WorldRenderer::Masks();
    return all.empty() ? nullptr : all.front();
}

void SpriteMask::OnEnable() {
    WorldRenderer::RegisterMask(this);
}

void SpriteMask::OnDisable() {
    WorldRenderer::UnregisterMask(this);
}

}  // namespace engine
