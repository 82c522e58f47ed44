#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Value texts of save files and settings, the same on every machine whatever its locale: a decimal point,
// never a comma. Parsers ignore surrounding spaces, accept a leading '+' and want the whole text to be the
// value; anything else gives nullopt.
namespace engine {

// Shortest text that reads back to the same value: 0.5 -> "0.5", 1.0 -> "1", 1e+20, "inf", "-inf", "nan".
std::string FormatFloat(float value);
std::string FormatDouble(double value);
std::string FormatInt(int64_t value);
std::string FormatBool(bool value);  // "True" or "False"

// Also reads "inf", "infinity" and "nan" in any case. Out-of-range values fail.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
// "True" or "False" in any case.
std::optional<bool> ParseBool(std::string_view text);

}  // namespace engine
