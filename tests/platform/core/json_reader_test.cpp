// The fast reader of plain content JSON: whatever it reads is exactly the general parser's value (the same
// kinds of numbers included), and whatever it declines is left to the general parser.
#include "platform/core/json_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/content.h"

namespace engine::testing {
namespace {

// Equal values of the same kinds all the way down (the library's == calls 1 and 1.0 equal).
bool Same(const Json& a, const Json& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Json::value_t::object: {
            if (a.size() != b.size()) return false;
            for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
                if (ia.key() != ib.key() || !Same(*ia, *ib)) return false;
            return true;
        }
        case Json::value_t::array: {
            if (a.size() != b.size()) return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!Same(a[i], b[i])) return false;
            return true;
        }
        case Json::value_t::number_float:
            return a.get<double>() == b.get<double>() &&
                   std::signbit(a.get<double>()) == std::signbit(b.get<double>());
        default:
            return a == b;
    }
}

std::optional<Json> General(const std::string& text) {
    try {
        return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

struct Case {
    std::string text;
    bool plain;  // the fast reader must take it (else it may decline)
};

TEST(JsonReader, ReadsWhatTheGeneralParserReadsAndDeclinesTheRest) {
    using namespace std::string_literals;
    const Case cases[] = {
        // Plain content: what every scene and template is made of.
        {R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}})", true},
        {"// a note\n{\"name\": \"x\", /* inline */ \"n\": -3}\n// the end", true},
        {"\xEF\xBB\xBF[1]", true},
        {R"([0, -0, 18446744073709551615, -9223372036854775808, 1.5, -0.0, 2e3, 1E-2, 0.1])", true},
        {R"(["tab\tquote\"slash\/back\\", "مرحبا", "中文", "😀"])", true},
        {"{\"k\": 1, \"k\": 2}", true},  // the last of a repeated key
        {"[]", true},
        {"{ }", true},
        {"\"alone\"", true},
        {"1 //x\rtrue", false},
        // Left to the general parser: its values or its errors.
        {R"(["\u00e9", "\ud83d\ude00"])", false},
        {"[18446744073709551616, -9223372036854775809]", false},  // doubles there
        {"[1e-400]", false},
        {"1\0 junk"s, false},
        {"1 // note\0 2"s, false},
        {"/* unclosed\0 */ 1"s, false},
        {std::string(300, '[') + std::string(300, ']'), false},
        // Errors.
        {"", false},
        {"[1,]", false},
        {R"({"a":1,})", false},
        {"[01]", false},
        {"[1.]", false},
        {"[.5]", false},
        {"[+1]", false},
        {"[1e]", false},
        {"[1e400]", false},
        {"tru", false},
        {"truex", false},
        {"[\"a\nb\"]", false},
        {"[\"\xC0\xAF\"]", false},      // an overlong form
        {"[\"\xED\xA0\x80\"]", false},  // a surrogate
        {"[\"\xF4\x90\x80\x80\"]", false},
        {"[\"\xE2\x82\"]", false},
        {"/ 1", false},
        {"/* never closed", false},
        {"{\"a\" 1}", false},
        {"[1] [2]", false},
        {"{\"a\": 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Json> fast = ReadPlainJson(c.text);
        const std::optional<Json> general = General(c.text);
        if (c.plain) {
            EXPECT_TRUE(fast.has_value());
        }
        if (fast) {
            ASSERT_TRUE(general.has_value()) << "read what the general parser refuses";
            EXPECT_TRUE(Same(*fast, *general)) << fast->dump() << " vs " << general->dump();
        }
    }
}

// Every scene, template, clip, level table and language file takes the fast path, with the general
// parser's value: the start-up's reading is what this is for.
TEST(JsonReader, ReadsEveryContentFileAsTheGeneralParserDoes) {
    namespace fs = std::filesystem;
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(TM_TEST_DIR "/../content")) {
        if (e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().string());
        std::ifstream in(e.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::optional<Json> fast = ReadPlainJson(text.str());
        const std::optional<Json> general = General(text.str());
        ASSERT_TRUE(general.has_value());
        ASSERT_TRUE(fast.has_value());
        EXPECT_TRUE(Same(*fast, *general));
        ++files;
    }
    EXPECT_GT(files, 100);
}

TEST(JsonReader, BadContentStillNamesTheFileAndThePlace) {
    try {
        ParseContentJson("{\"a\": [1,]}", "scenes/X.json");
        FAIL() << "no error";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("scenes/X.json: not valid JSON"), std::string::npos) << what;
        EXPECT_NE(what.find("line 1, column 10"), std::string::npos) << what;
    }
}

}  // namespace
}  // namespace engine::testing
