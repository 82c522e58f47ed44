#include "platform/text/arabic.h"

#include <gtest/gtest.h>

#include "platform/text/utf8.h"

namespace engine {
namespace {

std::u32string Shaped(const std::string& text, ArabicOptions options = {}) {
    return DecodeUtf8(ShapeArabic(text, options));
}

struct GoldenCase {
    const char* name;
    std::string input;
    ArabicOptions options;
    std::u32string expected;  // visual order, left to right
};

class ShapeArabicGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ShapeArabicGolden, ProducesPresentationFormsInVisualOrder) {
    EXPECT_EQ(Shaped(GetParam().input, GetParam().options), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Words, ShapeArabicGolden,
    testing::Values(
        // Initial seen, lam-alef final ligature (its filler removed), isolated meem.
        GoldenCase{"salaam", "سلام", {}, U"\uFEE1\uFEFC\uFEB3"},
        GoldenCase{"lamAlefAlone", "لا", {}, U"\uFEFB"},
        // Meem initial, reh final, hah initial, beh medial, alef final.
        GoldenCase{"marhaba", "مرحبا", {}, U"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        // The fatha stays after its letter so a left-to-right renderer puts it on the seen.
        GoldenCase{"harakatKept", "سَلام", {.keepHarakat = true}, U"\uFEE1\uFEFC\uFEB3\u064E"},
        GoldenCase{"harakatRemoved", "سَلام", {.keepHarakat = false}, U"\uFEE1\uFEFC\uFEB3"},
        // A shadda between lam and alef must not stop the ligature once it is removed.
        GoldenCase{"shaddaRemovedInsideLigature", "لّا", {.keepHarakat = false}, U"\uFEFB"},
        GoldenCase{"easternDigits", "123", {}, U"\u0661\u0662\u0663"},
        GoldenCase{"westernDigitsKept", "123", {.easternDigits = false}, U"123"},
        // Right-to-left line: the Arabic word is rightmost; Latin and digits read left to right.
        GoldenCase{"mixedLine", "مرحبا Ali 12", {}, U"\u0661\u0662 Ali \uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        // Brackets are mirrored inside the right-to-left line so they still enclose the word.
        GoldenCase{"mirroredBrackets", "(لا)", {}, U"(\uFEFB)"},
        GoldenCase{"twoLinesShapedApart", "لا\n12", {}, U"\uFEFB\n\u0661\u0662"}),
    [](const testing::TestParamInfo<GoldenCase>& param) { return std::string(param.param.name); });

TEST(ShapeArabic, LeavesEmptyAndLatinTextAlone) {
    EXPECT_EQ(ShapeArabic(""), "");
    EXPECT_EQ(ShapeArabic("Level Complete!"), "Level Complete!");
    EXPECT_EQ(ShapeArabic("Tap to start, chef.", {.keepHarakat = false}), "Tap to start, chef.");
}

TEST(ShapeArabic, LatinLineKeepsWesternDigitsOnlyWhenAsked) {
    EXPECT_EQ(ShapeArabic("Level 12", {.easternDigits = false}), "Level 12");
    EXPECT_EQ(Shaped("Level 12"), U"Level \u0661\u0662");
}

TEST(Utf8, RoundTripsEveryPlane) {
    const std::u32string text = U"a\u00E9\u0644\uFEFB\U0001F355";
    const std::string utf8 = EncodeUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xD9\x84\xEF\xBB\xBB\xF0\x9F\x8D\x95");
    EXPECT_EQ(DecodeUtf8(utf8), text);
}

TEST(Utf8, ReplacesMalformedInputByteByByte) {
    struct Case {
        std::string input;
        std::u32string expected;
    };
    const Case cases[] = {
        {"a\x80z", U"a\uFFFDz"},                            // stray continuation byte
        {"\xC3", U"\uFFFD"},                                // truncated at the end
        {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // encoded surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xC3x", U"\uFFFDx"},                              // lead byte without its continuation
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.input), c.expected) << testing::PrintToString(c.input);
}

TEST(Utf8, EncodesInvalidCodePointsAsReplacement) {
    EXPECT_EQ(EncodeUtf8(std::u32string{char32_t{0xD800}, char32_t{0x110000}}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace engine
