/*
 * Converts numbers and booleans to and from text with to_chars and from_chars, which ignore the
 * locale. The number parsers share ParseNumber, which trims, drops one plus sign and then insists
 * that the whole text was used.
 */
#include "platform/base/textfmt.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {
namespace {

std::string_view Trim(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes no '+'; allow one, but not "+-1".
bool StripPlus(std::string_view& s) {
    if (s.empty() || s.front() != '+') return true;
    s.remove_prefix(1);
    return !s.empty() && s.front() != '-';
}

template <typename T>
std::string FormatFloating(T value) {
    char buf[64];
    // The shortest form of a double takes at most 24 characters, as in "-1.7976931348623157e+308",
    // so the buffer cannot run out. to_chars adds no terminating null, so res.ptr marks the end.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    std::string_view s = Trim(text);
    if (!StripPlus(s) || s.empty()) return std::nullopt;
    T value{};
    auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops at the first character it cannot use, so "12abc" is caught by the pointer
    // check, as is "1.5" read as an int. "3000000000" as an int sets an out-of-range error.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return value;
}

// Only A is lowered, so B must be given in lower case. Letters outside ASCII are compared as they
// are.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

}  // namespace

std::string FormatFloat(float value) {
    return FormatFloating(value);
}
std::string FormatDouble(double value) {
    return FormatFloating(value);
}
std::string FormatInt(int64_t value) {
    return std::to_string(value);
}
std::string FormatBool(bool value) {
    return value ? "True" : "False";
}

std::optional<float> ParseFloat(std::string_view text) {
    return ParseNumber<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) {
    return ParseNumber<double>(text);
}
std::optional<int> ParseInt(std::string_view text) {
    return ParseNumber<int>(text);
}
std::optional<int64_t> ParseInt64(std::string_view text) {
    return ParseNumber<int64_t>(text);
}

std::optional<bool> ParseBool(std::string_view text) {
    std::string_view s = Trim(text);
    if (EqualsNoCase(s, "true")) return true;
    if (EqualsNoCase(s, "false")) return false;
    return std::nullopt;
}

}  // namespace engine
