#pragma once
// Scene data may give the presentation components' enumerations by number or by name.
#include <array>
#include <string>

#include "data/game.h"

namespace shell_enums {

// A number is taken as it stands (values outside the names do nothing where they are used); a name must
// be one of `names`.
template <class E, std::size_t N>
void Load(E& v, const engine::Json& j, engine::LoadContext& c, const std::array<const char*, N>& names,
          const char* what) {
    if (j.is_number_integer()) {
        v = static_cast<E>(j.get<int>());
        return;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (std::size_t i = 0; i < N; ++i)
            if (s == names[i]) {
                v = static_cast<E>(i);
                return;
            }
        c.Fail("unknown " + std::string(what) + " '" + s + "'");
        return;
    }
    c.Fail("expected " + std::string(what) + " (a name or a number)");
}

template <class E, std::size_t N>
std::string Text(E v, const std::array<const char*, N>& names) {
    const int i = static_cast<int>(v);
    return i >= 0 && static_cast<std::size_t>(i) < N ? names[static_cast<std::size_t>(i)] : std::to_string(i);
}

}  // namespace shell_enums
