#pragma once
// Reading the values of a save file: a value that does not parse is logged with the file and the field,
// and the field keeps what it held, so one bad value never costs the rest of the file. A value outside the
// range the game can reach is clamped into it, with a log line: save files can come from outside.
#include <climits>
#include <pugixml.hpp>
#include <string>

#include "platform/base/textfmt.h"

namespace savevalues {

// An attribute; a missing one leaves the field as it is without a word (older files lack newer fields).
bool ReadInt(pugi::xml_node node, const char* attr, int& out, const std::string& file, int lo = INT_MIN,
             int hi = INT_MAX);
// Floats are finite and within LO to HI.
bool ReadFloat(pugi::xml_node node, const char* attr, float& out, const std::string& file, float lo = 0,
               float hi = 1e6f);
// "True" or "False" in any case.
bool ReadBool(pugi::xml_node node, const char* attr, bool& out, const std::string& file);
// The inner text of a child element.
bool ReadChildInt(pugi::xml_node node, const char* child, int& out, const std::string& file, int lo = INT_MIN,
                  int hi = INT_MAX);
bool ReadChildBool(pugi::xml_node node, const char* child, bool& out, const std::string& file);
bool ReadChildText(pugi::xml_node node, const char* child, std::string& out);

// The first child element named NAME of PARENT; any later one is logged and ignored, so a file with two
// copies reads the same copy on every run. Null, logged, when there is none.
pugi::xml_node FirstOnly(pugi::xml_node parent, const char* name, const std::string& file);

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
