#pragma once
// World sprites and the masks that clip them. Both are drawn (or applied) by the world pass, see
// world_renderer.h.
#include <cstdint>
#include <string>

#include "platform/core/colored.h"
#include "platform/core/renderer.h"
#include "platform/render/graphics.h"
#include "platform/render/sprite_target.h"

namespace engine {

// How a sprite meets the sprite mask that applies to it (see SpriteMask::For).
enum class SpriteMaskInteraction { None = 0, VisibleInsideMask = 1, VisibleOutsideMask = 2 };

// The four corners of a w x h rectangle centred on `t`'s origin, in world space: top-left, top-right,
// bottom-right, bottom-left as seen unrotated. The transform's scale and rotation apply.
void CentredWorldQuad(const Transform& t, Vector2 size, Vector3 out[4]);
// Axis-aligned world rectangle around four corners (x, y only).
Rect BoundsOf(const Vector3 corners[4]);

// A sprite drawn centred on its object at 100 pixels per unit times the object's world scale,
// rotated with it.
class SpriteRenderer : public Renderer, public IColored, public ISpriteTarget {
    TM_OBJECT(SpriteRenderer, Renderer)
    SpriteRenderer() = default;
    ~SpriteRenderer() override;

    Sprite sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

    void SetSprite(const Sprite& s) override { sprite = s; }
    const Sprite& GetSprite() const override { return sprite; }
    // By path under content/sprites; a sprite that does not load is logged (naming the file and this
    // object) and the current one is kept.
    void SetSprite(const std::string& path);

    Color GetColor() const override { return color; }
    void SetColor(Color c) override { color = c; }

    // Size of the drawn quad in the object's local units (the sprite's world size at scale 1).
    Vector2 localSize() const { return sprite.worldSize(); }
    bool WorldBounds(Rect& out) const override;
    // False when there is no sprite.
    bool WorldCorners(Vector3 out[4]) const;

    // The sprite's texture for a screen of `pixelsPerUnit` pixels a world unit: an SVG rasterized at
    // that density (once per density), else the sprite's own. Needs a sprite.
    const SpriteTexture& TextureFor(float pixelsPerUnit);

    // True while the world pass last found it inside the main camera's view.
    bool isVisible() const { return visible_; }

    static void Describe(TypeBuilder<SpriteRenderer>& t);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class WorldRenderer;
    bool visible_ = false;
    // The sprite rasterized at the screen's density (see WorldRenderer), made for `screenFor_`.
    const SpriteTexture* screenTexture_ = nullptr;
    const SpriteTexture* screenFor_ = nullptr;
    float screenScale_ = 0;
    std::size_t slot_ = kNoSlot;  // index in the live registry
    std::uint64_t enabledSeq_ = 0;
    // What visible_ was last decided from (the pass's view, the transform's world version, the size):
    // a pass that only decides visibility skips a sprite none of them moved.
    std::uint64_t seenView_ = 0;
    std::uint64_t seenWorld_ = 0;
    Vector2 seenSize_;
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
};

// Clips the sprites that ask for it (maskInteraction) to its rectangle: the world bounds of its
// sprite, or of `size` (local units, centred on the object) when it has no sprite. A mask draws
// nothing itself.
//
// Which mask applies to a sprite: the nearest enabled SpriteMask on the sprite's own object or one
// of its parents; when there is none, the first enabled SpriteMask of the scene (in the order the
// masks were enabled). With no mask at all, VisibleInsideMask shows nothing and VisibleOutsideMask
// shows everything.
class SpriteMask : public Renderer {
    TM_OBJECT(SpriteMask, Renderer)
    SpriteMask() = default;
    ~SpriteMask() override;

    Sprite sprite;
    Vector2 size = {1, 1};

    bool WorldBounds(Rect& out) const override;
    bool WorldCorners(Vector3 out[4]) const;

    // The mask that applies to `r` under the rule above, or null.
    static SpriteMask* For(const SpriteRenderer& r);

    static void Describe(TypeBuilder<SpriteMask>& t);

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
