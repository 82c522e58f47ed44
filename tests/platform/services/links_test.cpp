/*
 * Checks which links may be opened, what happens to the refused ones, and how text is encoded into
 * a mailto link. The fixture switches the application to headless, where accepted links are
 * recorded in Links::Opened, and collects log messages above Info so that refusals can be counted.
 * The encoding tests feed back into the first rule: a link built by Mailto must itself pass
 * IsAllowed.
 */
#include "platform/services/links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/application.h"

namespace engine {
namespace {

class LinksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wasHeadless = Application::headless;
        Application::headless = true;
        // The list of opened links is static and outlives a test, so it is cleared on both sides.
        Links::ClearOpened();
        SetLogSink([this](LogLevel l, const std::string& m) {
            if (l != LogLevel::Info) warnings.push_back(m);
        });
    }
    void TearDown() override {
        // The sink captures this, so it must be removed before the fixture is destroyed.
        SetLogSink({});
        Links::ClearOpened();
        Application::headless = wasHeadless;
    }
    bool wasHeadless = false;
    std::vector<std::string> warnings;
};

struct LinkCase {
    const char* url;
    bool allowed;
};

TEST_F(LinksTest, OnlyWellFormedWebAndMailLinksAreAllowed) {
    const LinkCase cases[] = {
        {"http://example.com", true},
        {"https://example.com/privacy.html", true},
        {"HTTPS://Example.com/a?b=c#top", true},
        {"https://example.com:8443/path%20with%20spaces", true},
        {"mailto:help@example.com", true},
        {"MailTo:help@example.com?subject=Hi%20there&body=x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/file", false},
        {"data:text/html,hello", false},
        {"privacy.html", false},
        {"/privacy.html", false},
        {"//example.com/privacy.html", false},
        {"", false},
        {"https://example.com/\nSet-Cookie", false},
        {"https://example.com/\x7f", false},
        {"https://example.com/a b", false},
        {"https://example.com/\xc3\xa9", false},
        {"https://example.com/\"onclick", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"http:example.com", false},
        {"http://", false},
        {"http://:80/", false},
        {"https://bank.example@evil.example/", false},
        {"mailto:", false},
        {"mailto:?subject=x", false},
        {"1http://example.com", false},
    };
    for (const LinkCase& c : cases) {
        std::string reason;
        EXPECT_EQ(Links::IsAllowed(c.url, &reason), c.allowed) << c.url << " " << reason;
        // The reason is filled exactly when the link is refused; callers can count on it being
        // empty after success.
        EXPECT_EQ(reason.empty(), c.allowed) << c.url;
    }
}

TEST_F(LinksTest, HeadlessRecordsAcceptedLinksInOrderAndRefusesTheRestWithALogLine) {
    EXPECT_TRUE(Links::Open("https://example.com/privacy.html"));
    EXPECT_FALSE(Links::Open("javascript:alert(1)"));
    EXPECT_FALSE(Links::Open("https://example.com/\r\nx"));
    EXPECT_TRUE(Links::Open("mailto:help@example.com?subject=x"));

    EXPECT_EQ(Links::Opened(), (std::vector<std::string>{"https://example.com/privacy.html",
                                                         "mailto:help@example.com?subject=x"}));
    // Two refusals give two messages, so the accepted links logged nothing above Info.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("javascript:alert(1)"), std::string::npos);
    // The refused link is named on one line, its control bytes spelled out.
    EXPECT_NE(warnings[1].find("https://example.com/\\x0D\\x0Ax"), std::string::npos) << warnings[1];
    EXPECT_EQ(warnings[1].find('\n'), std::string::npos);
}

// Encoding works byte by byte: the two UTF-8 bytes C3 A9 of one letter become "%C3%A9". A space
// becomes "%20" and not "+", and line breaks are kept as they are, so "\n" gives "%0A" and "\r\n"
// gives "%0D%0A".
TEST_F(LinksTest, PercentEncodingKeepsOnlyTheUnreservedSet) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b", "a%20b"},
        {"1+1", "1%2B1"},
        {"line\nbreak\r\n", "line%0Abreak%0D%0A"},
        {"&=?#%/:@!*'()", "%26%3D%3F%23%25%2F%3A%40%21%2A%27%28%29"},
        {"caf\xc3\xa9 \xe4\xb8\xad", "caf%C3%A9%20%E4%B8%AD"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Links::PercentEncode(in), out) << in;
}

TEST_F(LinksTest, MailtoEncodesSubjectAndBodyAndMakesAnOpenableLink) {
    const std::string body = "It crashed & burned\n\n\n\n________\n\nVersion: 1.2";
    // The address follows a looser rule than PercentEncode: its '+' and '@' stay as they are,
    // while in the subject and body '&' becomes "%26" so that it cannot begin another parameter.
    const std::string link = Links::Mailto("support+game@example.com", "Tallowmere-Bug Report", body);
    EXPECT_EQ(link,
              "mailto:support+game@example.com?subject=Tallowmere-Bug%20Report"
              "&body=It%20crashed%20%26%20burned%0A%0A%0A%0A________%0A%0AVersion%3A%201.2");
    EXPECT_TRUE(Links::IsAllowed(link));

    // A stray '?' or '&' in the address cannot start a query of its own.
    EXPECT_EQ(Links::Mailto("a?b&c@example.com", "", ""), "mailto:a%3Fb%26c@example.com?subject=&body=");
}

}  // namespace
}  // namespace engine
