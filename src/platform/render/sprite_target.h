#pragma once
// Anything that shows one sprite (world sprites, interface images). Sprite animations go through it, so
// they need not know the drawing components.
#include "platform/render/graphics.h"

namespace engine {

class ISpriteTarget {
  public:
    virtual ~ISpriteTarget() = default;
    virtual void SetSprite(const Sprite&) = 0;
    virtual const Sprite& GetSprite() const = 0;
};

}  // namespace engine
