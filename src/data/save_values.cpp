#include "data/save_values.h"

#include "platform/base/log.h"

namespace savevalues {
namespace {

void Bad(const std::string& file, const pugi::xml_node node, const char* field, const char* value) {
    engine::LogError(file + ": " + node.name() + ": " + field + ": \"" + value +
                     "\" is not a valid value, kept " + "the previous one");
}

}  // namespace

bool ReadInt(pugi::xml_node node, const char* attr, int& out, const std::string& file) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return false;
    if (auto v = engine::ParseInt(a.value())) {
        out = *v;
        return true;
    }
    Bad(file, node, attr, a.value());
    return false;
}

bool ReadFloat(pugi::xml_node node, const char* attr, float& out, const std::string& file) {
    pugi::xml_attribute a = node.attribute(attr);
    if (!a) return false;
    if (auto v = engine::ParseFloat(a.value())) {
        out = *v;
        return true;
    }
    Bad(file, node, attr, a.value());
    return false;
}

bool ReadChildInt(pugi::xml_node node, const char* child, int& out, const std::string& file) {
    pugi::xml_node c = node.child(child);
    if (!c) return false;
    if (auto v = engine::ParseInt(c.text().get())) {
        out = *v;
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

bool ReadChildText(pugi::xml_node node, const char* child, std::string& out) {
    pugi::xml_node c = node.child(child);
    if (!c) return false;
    out = c.text().get();
    return true;
}

void SetChildText(pugi::xml_node node, const char* child, const std::string& text) {
    pugi::xml_node c = node.child(child);
    if (!c) c = node.append_child(child);
    c.text().set(text.c_str());
}

}  // namespace savevalues
