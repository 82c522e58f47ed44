#pragma once
#include <string>
#include <string_view>

namespace engine {

// The replacement character stands in for every malformed sequence and every invalid code point.
inline constexpr char32_t kReplacementChar = U'\uFFFD';

// Decodes UTF-8; each malformed byte (overlong forms, surrogates, truncated sequences) becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);

// Appends one code point; surrogates and values above U+10FFFF are written as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

std::string EncodeUtf8(std::u32string_view codePoints);

}  // namespace engine
