/*
 * Checks that game content is read from inside one folder and nowhere else, and that links are
 * looked up in that folder's project.json. The fixture builds a small content folder with a file
 * next to it that must stay out of reach. Failed reads return an empty result with the cause in
 * the error string, whereas failed link lookups put the cause in the log, so those tests look at
 * the last log line.
 */
#include "platform/store/content_text.h"

#include <filesystem>

#include "store_fixture.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

class ContentTextTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        fs::create_directories(Path("content/lang"));
        Write("content/lang/localizedText_en.json", "{\"items\": []}");
        // A real file just outside the folder: a path that escaped would find something, so a
        // refusal cannot be confused with a missing file.
        Write("secret.txt", "not for the game");
    }
    std::string Content() const { return Path("content"); }
};

TEST_F(ContentTextTest, ReadsFilesInsideTheContentFolder) {
    EXPECT_EQ(ReadContentText("lang/localizedText_en.json", Content()), "{\"items\": []}");
    std::string error;
    // A well-formed path to an absent file gets its own message, distinct from a refusal.
    EXPECT_FALSE(ReadContentText("lang/localizedText_fr.json", Content(), &error));
    EXPECT_NE(error.find("localizedText_fr.json: file not found"), std::string::npos) << error;
}

TEST_F(ContentTextTest, RefusesPathsThatLeaveTheFolder) {
    // The form of the path is judged, not just where it ends up: "lang//x.json" and
    // "./lang/localizedText_en.json" stay inside the folder and are still refused for their empty
    // or dot part.
    for (const char* path : {"../secret.txt", "lang/../../secret.txt", "/etc/passwd", "", "lang//x.json",
                             "./lang/localizedText_en.json", "lang\\localizedText_en.json", "lang/"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(IsSafeContentPath(path));
        EXPECT_FALSE(ReadContentText(path, Content(), &error));
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
    }
    // The length is given because a plain C string would end at the zero byte; "lang/a", the zero
    // and "b" make 8 bytes.
    EXPECT_FALSE(IsSafeContentPath(std::string_view("lang/a\0b", 8)));
    // A link inside the folder that points out of it is refused as well.
    fs::create_symlink(Path("secret.txt"), Path("content/lang/escape.json"));
    std::string error;
    // The path itself is well formed, so its text gives no ground for refusal; the reader has to
    // check where the link leads.
    EXPECT_FALSE(ReadContentText("lang/escape.json", Content(), &error));
    EXPECT_NE(error.find("outside the content folder"), std::string::npos) << error;
}

TEST_F(ContentTextTest, ProjectLinks) {
    // Holds a comment, which the parser must skip, and a link that is a number, which must be
    // rejected as not being text.
    Write("content/project.json", R"({
        // comments are allowed
        "fonts": {"normal": "DejaVuSans.ttf"},
        "links": {"privacy": "https://example.org/privacy.html", "count": 3}})");
    EXPECT_EQ(ProjectLink("privacy", Content()), "https://example.org/privacy.html");
    EXPECT_FALSE(ProjectLink("support", Content()));
    EXPECT_NE(logs_.back().find("project.json: links.support: missing"), std::string::npos) << logs_.back();
    EXPECT_FALSE(ProjectLink("count", Content()));
    EXPECT_NE(logs_.back().find("links.count"), std::string::npos) << logs_.back();

    // Rewriting the file between calls changes the answer, so project.json has to be read again
    // for each lookup.
    Write("content/project.json", R"({"fonts": {}})");
    EXPECT_FALSE(ProjectLink("privacy", Content()));
    EXPECT_NE(logs_.back().find("project.json: links: missing"), std::string::npos) << logs_.back();

    // Text that does not parse is handled like a missing link: an empty result and a log line
    // naming the file, with no exception.
    Write("content/project.json", "{ not json");
    EXPECT_FALSE(ProjectLink("privacy", Content()));
    EXPECT_NE(logs_.back().find("project.json"), std::string::npos) << logs_.back();
}

}  // namespace
}  // namespace engine::testing
