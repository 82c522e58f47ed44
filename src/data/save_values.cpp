/*
 * Turns the text of save file attributes and child elements into typed values, and writes child
 * text back. The readers of numbers and flags share one path: a missing entry returns false
 * silently, text that does not parse goes to Bad and returns false, and a parsed number passes
 * through Clamped before it is stored. The target is assigned only on success, so callers preset
 * it with the default they want. A clamped value still counts as success.
 */
#include "data/save_values.h"

#include <cmath>

#include "platform/base/log.h"

namespace savevalues {
namespace {

void Bad(const std::string& file, const pugi::xml_node node, const char* field, const char* value) {
    engine::LogError(file + ": " + node.name() + ": " + field + ": \"" + value +
                     "\" is not a valid value, kept " + "the previous one");
}

// Both bounds are inclusive: with lo 0 and hi 10, 10 passes unchanged, -3 becomes 0 and 12 becomes
// 10. A NaN would fail both comparisons and come out as hi, so ReadFloat has to stop it before the
// call.
template <typename T>
T Clamped(const std::string& file, const pugi::xml_node node, const char* field, T v, T lo, T hi) {
    if (v >= lo && v <= hi) return v;
    const T kept = v < lo ? lo : hi;
    engine::LogWarn(file + ": " + node.name() + ": " + field + ": " + engine::FormatDouble(v) +
                    " is outside " + engine::FormatDouble(lo) + " to " + engine::FormatDouble(hi) +
                    ", read as " + engine::FormatDouble(kept));
    return kept;
}

}  // namespace

bool ReadInt(pugi::xml_node node, const char* attr, int& out, const std::string& file, int lo, int hi) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return false;
    if (auto v = engine::ParseInt(a.value())) {
        out = Clamped(file, node, attr, *v, lo, hi);
        return true;
    }
    Bad(file, node, attr, a.value());
    return false;
}

bool ReadFloat(pugi::xml_node node, const char* attr, float& out, const std::string& file, float lo,
               float hi) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return false;
    // Infinity is refused like unreadable text instead of being clamped to a bound.
    if (auto v = engine::ParseFloat(a.value()); v && std::isfinite(*v)) {
        out = Clamped(file, node, attr, *v, lo, hi);
        return true;
    }
    Bad(file, node, attr, a.value());
    return false;
}

bool ReadBool(pugi::xml_node node, const char* attr, bool& out, const std::string& file) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return false;
    if (auto v = engine::ParseBool(a.value())) {
        out = *v;
        return true;
    }
    Bad(file, node, attr, a.value());
    return false;
}

bool ReadChildInt(pugi::xml_node node, const char* child, int& out, const std::string& file, int lo, int hi) {
    pugi::xml_node c = node.child(child);
    if (!c) return false;
    if (auto v = engine::ParseInt(c.text().get())) {
        out = Clamped(file, node, child, *v, lo, hi);
        return true;
    }
    Bad(file, node, child, c.text().get());
    return false;
}

bool ReadChildBool(pugi::xml_node node, const char* child, bool& out, const std::string& file) {
    pugi::xml_node c = node.child(child);
    if (!c) return false;
    if (auto v = engine::ParseBool(c.text().get())) {
        out = *v;
        return true;
    }
    Bad(file, node, child, c.text().get());
    return false;
}

// An element that is present but empty counts as read and empties the string; only a missing one
// keeps the old text.
bool ReadChildText(pugi::xml_node node, const char* child, std::string& out) {
    pugi::xml_node c = node.child(child);
    if (!c) return false;
    out = c.text().get();
    return true;
}

pugi::xml_node FirstOnly(pugi::xml_node parent, const char* name, const std::string& file) {
    pugi::xml_node first = parent.child(name);
    if (!first) {
        engine::LogInfo(file + ": no " + name + " record; starting from the values in memory");
        return first;
    }
    // Counts the records after the first, so the message adds one: two extra records are reported
    // as 3.
    int extra = 0;
    for (pugi::xml_node n = first.next_sibling(name); n; n = n.next_sibling(name)) ++extra;
    if (extra > 0)
        engine::LogWarn(file + ": " + std::to_string(extra + 1) + " " + name +
                        " records; the first is used, the rest are ignored");
    return first;
}

void SetChildText(pugi::xml_node node, const char* child, const std::string& text) {
    // Reuses a child that is already there, so repeated calls do not pile up elements of the same
    // name.
    pugi::xml_node c = node.child(child);
    if (!c) c = node.append_child(child);
    c.text().set(text.c_str());
}

}  // namespace savevalues
