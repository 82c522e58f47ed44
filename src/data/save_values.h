#pragma once
// Reading the values of a save file: a value that does not parse is logged with the file and the field,
// and the field keeps what it held, so one bad value never costs the rest of the file.
#include <pugixml.hpp>
#include <string>

#include "platform/base/textfmt.h"

namespace savevalues {

// An attribute; a missing one leaves the field as it is without a word (older files lack newer fields).
bool ReadInt(pugi::xml_node node, const char* attr, int& out, const std::string& file);
bool ReadFloat(pugi::xml_node node, const char* attr, float& out, const std::string& file);
// The inner text of a child element.
bool ReadChildInt(pugi::xml_node node, const char* child, int& out, const std::string& file);
bool ReadChildBool(pugi::xml_node node, const char* child, bool& out, const std::string& file);
bool ReadChildText(pugi::xml_node node, const char* child, std::string& out);

void SetChildText(pugi::xml_node node, const char* child, const std::string& text);
inline void AddChild(pugi::xml_node node, const char* child, const std::string& text) {
    node.append_child(child).text().set(text.c_str());
}
inline void AddAttr(pugi::xml_node node, const char* attr, const std::string& text) {
    node.append_attribute(attr).set_value(text.c_str());
}
inline void AddAttr(pugi::xml_node node, const char* attr, int value) {
    AddAttr(node, attr, engine::FormatInt(value));
}

}  // namespace savevalues
