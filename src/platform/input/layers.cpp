/*
 * Maps layer names to numbers and builds bit masks from them. All lookups go through one 32-slot
 * name table that starts with the built-in names, so a change by SetLayerName or ResetLayerNames
 * affects later lookups but not masks already computed. The scene-file codec resolves names
 * through the same table.
 */
#include "platform/input/layers.h"

#include <array>
#include <cstdint>
#include <set>
#include <stdexcept>

#include "platform/base/log.h"

namespace engine {

namespace {
using Names = std::array<std::string, LayerMask::kLayerCount>;

Names Builtin() {
    Names n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

Names& Table() {
    static Names t = Builtin();
    return t;
}

bool IsBuiltin(int layer) {
    // Negative numbers would pass as built in, so the caller checks the range first.
    return layer <= 2 || layer == 4 || layer == 5;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // unnamed layer, 3 by default.
    if (name.empty()) return -1;
    const Names& t = Table();
    for (int i = 0; i < kLayerCount; ++i)
        if (t[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return Table()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        if (l >= 0) {
            // "Default" and "UI" give 1 | 32 = 33; a name listed twice sets the same bit again.
            mask |= static_cast<int>(1u << l);
            continue;
        }
        // Shared by all calls and kept for the life of the process; insert reports true just the
        // first time a name is seen.
        static std::set<std::string, std::less<>> warned;
        if (warned.insert(std::string(n)).second)
            LogWarn("LayerMask.GetMask: no layer named '" + std::string(n) + "'");
    }
    return mask;
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& n : names) mask |= GetMask({std::string_view(n)});
    return mask;
}

void LayerMask::SetLayerName(int layer, const std::string& name) {
    if (layer < 0 || layer >= kLayerCount)
        throw std::invalid_argument("layer " + std::to_string(layer) + " is out of range 0..31");
    if (IsBuiltin(layer))
        throw std::invalid_argument("layer " + std::to_string(layer) + " is built in ('" +
                                    LayerToName(layer) + "') and cannot be renamed");
    // An empty name yields -1 here, so several layers can be cleared, and giving a layer its
    // present name again is accepted. All checks come before the write, so a throw leaves the
    // table as it was.
    int other = NameToLayer(name);
    if (other >= 0 && other != layer)
        throw std::invalid_argument("layer name '" + name + "' is already layer " + std::to_string(other));
    Table()[static_cast<std::size_t>(layer)] = name;
}

void LayerMask::ResetLayerNames() {
    Table() = Builtin();
}

void FieldCodec<LayerMask>::Load(LayerMask& v, const Json& j, LoadContext& c) {
    auto one = [&c](const Json& e, int& mask) {
        if (!e.is_string()) {
            c.Fail("expected a layer name");
            return;
        }
        int l = LayerMask::NameToLayer(e.get<std::string>());
        if (l < 0)
            c.Fail("unknown layer '" + e.get<std::string>() + "'");
        else
            mask |= static_cast<int>(1u << l);
    };
    int mask = 0;
    if (j.is_number_integer()) {
        // Masks with bit 31 set may be written unsigned: 4294967295 goes through uint32 and
        // becomes -1, all layers. Negative integers take the other branch.
        mask = j.is_number_unsigned() ? static_cast<int>(j.get<std::uint32_t>()) : j.get<int>();
    } else if (j.is_string()) {
        one(j, mask);
    } else if (j.is_array()) {
        // An empty list is valid and gives mask 0, which selects no layer.
        for (const Json& e : j) one(e, mask);
    } else {
        c.Fail("expected a layer mask: an integer, a layer name or a list of layer names");
        // Leaves v untouched, unlike the branches above, which go on to store the mask.
        return;
    }
    v.value = mask;
}

}  // namespace engine
