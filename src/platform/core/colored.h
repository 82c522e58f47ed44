#pragma once
#include "platform/core/math.h"

namespace engine {

// Anything drawn with a tint colour (sprites, images). Fades and colour effects go through it, so they
// need not know the drawing components.
class IColored {
  public:
    virtual ~IColored() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(Color c) = 0;
};

}  // namespace engine
