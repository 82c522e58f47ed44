#pragma once
// Object layers (GameObject::layer, 0..31) and masks of them for ray casts.
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/reflect.h"

namespace engine {

// A bit per layer. Layers 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are
// built in; the others are named by the content (SetLayerName) before its scenes load.
struct LayerMask {
    int value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(int v) : value(v) {}  // NOLINT: masks and ints mix freely, as the game expects
    constexpr operator int() const { return value; }  // NOLINT

    static constexpr int kLayerCount = 32;
    // The layer of a name, or -1.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" for an unnamed or out-of-range one.
    static std::string LayerToName(int layer);
    // The mask of the named layers. Unknown names add nothing (logged once each).
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    template <class... S>
    requires(sizeof...(S) > 0 && (std::is_convertible_v<const S&, std::string_view> &&
                                  ...)) static int GetMask(const S&... names) {
        return GetMask({std::string_view(names)...});
    }
    // Names a user layer (3, 6..31); an empty name clears it. Throws std::invalid_argument for a built-in
    // or out-of-range layer and for a name another layer already has.
    static void SetLayerName(int layer, const std::string& name);
    // Back to the built-in names only.
    static void ResetLayerNames();
};

// In scene files a mask is an integer, a layer name or a list of layer names.
template <>
struct FieldCodec<LayerMask> {
    static void Load(LayerMask& v, const Json& j, LoadContext& c);
    static void Copy(LayerMask& d, const LayerMask& s, CloneContext&) { d = s; }
    static std::string Text(const LayerMask& v) { return std::to_string(v.value); }
};

}  // namespace engine
