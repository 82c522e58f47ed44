#pragma once
// A fast reader for the content's JSON. The general parser spends most of a start-up in its lexer (it
// keeps every character of every token for its error messages); content is read at every start, and is
// almost always plain: objects, arrays, short strings, numbers, line comments. This reader takes that
// plain form and builds the very value the general parser would. Anything it is not sure of (an error,
// a \u escape, an integer out of 64 bits, very deep nesting) it declines, and the caller asks the general
// parser, which then gives its own value or its precise error.
#include <optional>
#include <string_view>

#include "platform/core/reflect.h"

namespace engine {

// TEXT as JSON with comments allowed, or nullopt when it declines.
std::optional<Json> ReadPlainJson(std::string_view text);

}  // namespace engine
