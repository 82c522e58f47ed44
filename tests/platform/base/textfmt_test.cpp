/*
 * Checks conversion of numbers and booleans to text and back. Formatting gives short text that
 * reads back to the same value, and parsing returns an optional that is empty unless the whole
 * text, apart from surrounding spaces, is a value in range. Neither direction may follow the
 * process locale.
 */
#include "platform/base/textfmt.h"

#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

#include "support/comma_locale.h"

namespace engine {
namespace {

TEST(TextFormat, FloatsUseShortestCLocaleText) {
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0.5"},     {1.0f, "1"},      {0.1f, "0.1"},
        {-2.25f, "-2.25"}, {1e20f, "1e+20"}, {std::numeric_limits<float>::infinity(), "inf"},
        {0.0f, "0"},       {-0.0f, "-0"},    {123456.7f, "123456.7"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FormatFloat(value), text);
        // Zero equals negative zero here, so only the text comparison above tells the signs apart.
        EXPECT_EQ(ParseFloat(text), value) << text;
    }
    EXPECT_EQ(FormatFloat(std::nanf("")), "nan");
    EXPECT_TRUE(std::isnan(*ParseFloat("nan")));
    EXPECT_EQ(FormatDouble(0.1), "0.1");
}

TEST(TextFormat, EveryKindOfFloatRoundTripsBitForBit) {
    // A stride through all bit patterns: normals, subnormals, both signs, huge and tiny.
    for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 40009) {
        // The counter is 64 bits wide so that it can step past UINT32_MAX and end the loop; a
        // 32-bit one would wrap around.
        float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        // NaN patterns differ in bits that the text "nan" cannot carry.
        if (std::isnan(f)) continue;
        std::optional<float> back = ParseFloat(FormatFloat(f));
        ASSERT_TRUE(back) << FormatFloat(f);
        ASSERT_EQ(std::bit_cast<uint32_t>(*back), bits) << FormatFloat(f);
    }
    const float smallest = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(ParseFloat(FormatFloat(smallest)), smallest);
}

TEST(TextFormat, ParsersWantTheWholeText) {
    // Empty braces mean refusal. 1e999 is refused for overflow although a spelled-out Infinity is
    // accepted, and one leading plus is allowed but not "+-1".
    const std::pair<const char*, std::optional<float>> floats[] = {
        {" 1.5 ", 1.5f}, {"+2", 2.0f}, {"-0.25", -0.25f}, {"1e3", 1000.0f}, {"Infinity", INFINITY},
        {"1,5", {}},     {"abc", {}},  {"", {}},          {"1.5x", {}},     {"+-1", {}},
        {"1e999", {}},   {"+", {}},    {"0x10", {}},
    };
    for (const auto& [text, want] : floats) EXPECT_EQ(ParseFloat(text), want) << '"' << text << '"';

    // 2147483647 is the largest int; one more must be refused, not wrapped.
    const std::pair<const char*, std::optional<int>> ints[] = {
        {"42", 42},         {"-7", -7},   {" 12 ", 12}, {"+3", 3}, {"2147483647", 2147483647},
        {"2147483648", {}}, {"12.0", {}}, {"0x10", {}}, {"", {}},  {"1 2", {}},
    };
    for (const auto& [text, want] : ints) EXPECT_EQ(ParseInt(text), want) << '"' << text << '"';
    EXPECT_EQ(ParseInt64("639339784360000000"), int64_t{639339784360000000});
    EXPECT_EQ(FormatInt(-639339784360000000), "-639339784360000000");
}

TEST(TextFormat, Booleans) {
    EXPECT_EQ(FormatBool(true), "True");
    EXPECT_EQ(FormatBool(false), "False");
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"True", true}, {"False", false}, {"true", true}, {"FALSE", false}, {" True ", true},
        {"yes", {}},    {"1", {}},        {"", {}},       {"Truex", {}},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(ParseBool(text), want) << '"' << text << '"';
}

TEST(TextFormat, CommaLocaleDoesNotLeakIn) {
    std::string why;
    ASSERT_TRUE(testing_support::UseCommaLocale(why)) << why;
    // Read while the locale is in force but checked after the reset, so a locale without a decimal
    // comma cannot let the test pass unnoticed.
    const bool commaLocale = std::localeconv()->decimal_point[0] == ',';
    EXPECT_EQ(FormatFloat(1.5f), "1.5");
    EXPECT_EQ(ParseFloat("1.5"), 1.5f);
    EXPECT_EQ(ParseFloat("1,5"), std::nullopt);
    // The locale belongs to the whole process, so later tests would inherit it.
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(commaLocale) << "the test locale should use a decimal comma";
}

}  // namespace
}  // namespace engine
