#pragma once
// What every drawn thing shares: its place in the sorting layers. Hit testing reads it too, so it
// lives in the core rather than with the drawing code.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/gameobject.h"

namespace engine {

// The fixed list of sorting layers, back to front.
struct SortingLayers {
    static constexpr std::array<std::string_view, 10> names = {"Default", "L0", "L1",       "L2", "L3",
                                                               "L4",      "L5", "particle", "UI", "Top"};
    // Position in the list (higher draws on top), or -1 for a name not in it; such a renderer sorts
    // below "Default". Names are matched exactly.
    static constexpr int IndexOf(std::string_view name) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }
};

// Base of the components that draw in the world (sprites, particles, masks).
class Renderer : public Behaviour {
    TM_OBJECT(Renderer, Behaviour)
    Renderer();
    ~Renderer() override = 0;  // only derived renderers are ever made

    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    int sortingLayerIndex() const { return SortingLayers::IndexOf(sortingLayerName); }
    // The drawn area in world units; false when there is nothing to draw (no sprite, say).
    virtual bool WorldBounds(Rect& out) const {
        (void)out;
        return false;
    }

    static void Describe(TypeBuilder<Renderer>& t);
};

}  // namespace engine
