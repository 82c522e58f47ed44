/*
 * Checks how content files are read: JSON into typed records, raw text, the rules for paths, and
 * the links in project.json. Each test gets a temporary tree with a content folder and a
 * secret.txt beside it that path tests try to reach. Failures show in three ways: the record and
 * JSON readers throw ContentError, ReadContentText returns nothing and fills an error string, and
 * ProjectLink returns nothing and logs a line.
 */
#include "platform/core/content.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/base/files.h"
#include "platform/base/log.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

class ContentTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string, and
        // dir_ is taken only after the call.
        std::string tmpl = (fs::temp_directory_path() / "tm-content-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The sink captures this fixture, so TearDown has to put the previous one back before the
        // fixture is gone.
        oldSink_ = SetLogSink([this](LogLevel, const std::string& line) { logs_.push_back(line); });
        oldDir_ = Content::dir;
        Content::dir = Path("content");
        fs::create_directories(Path("content/lang"));
        Write("content/lang/localizedText_en.json", "{\"items\": []}");
        Write("secret.txt", "not for the game");
    }
    void TearDown() override {
        Content::dir = oldDir_;
        SetLogSink(oldSink_);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return JoinPath(dir_, name); }
    void Write(const std::string& name, const std::string& bytes) {
        // A failed assertion returns from this helper only; the calling test goes on.
        ASSERT_TRUE(WriteFileAtomic(Path(name), bytes));
    }
    // Shares its name with the engine's Content. In Content::dir the lookup before the colons
    // ignores functions, so both work inside the fixture.
    std::string Content() const { return Path("content"); }

    std::string dir_, oldDir_;
    std::vector<std::string> logs_;
    LogSink oldSink_;
};

// A record the way level tables and language files are described.
struct Level {
    TM_RECORD(Level)
    int TargetCoins = 0;
    float Time = 0;
    std::string Name;
    static void Describe(TypeBuilder<Level>& t) {
        // The names given here are the accepted JSON keys, which is why "Target" is reported below
        // as an unknown field.
        t.field("TargetCoins", &Level::TargetCoins).field("Time", &Level::Time).field("Name", &Level::Name);
    }
};
struct Table {
    TM_RECORD(Table)
    std::vector<Level> levels;
    static void Describe(TypeBuilder<Table>& t) { t.field("levels", &Table::levels); }
};
TM_REGISTER(Level)
TM_REGISTER(Table)

TEST_F(ContentTextTest, OneReaderForEveryContentFileNamesTheFileAndTheField) {
    // The leading comment line must be accepted, and leaving out Name is no error.
    Write("content/levels.json", "// forty levels\n{\"levels\": [{\"TargetCoins\": 40, \"Time\": 92.5}]}");
    Table t = LoadContentRecordIn<Table>("levels.json");
    ASSERT_EQ(t.levels.size(), 1u);
    EXPECT_EQ(t.levels[0].TargetCoins, 40);
    EXPECT_EQ(t.levels[0].Time, 92.5f);

    // The three number cases fail at different limits: 1e309 is too large for a double, so the
    // JSON itself is refused; 3000000000 is valid JSON but above the int limit of 2147483647;
    // -1e39 fits a double but not a float, whose limit is about 3.4e38.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"levels": [{"TargetCoins": 1e309}]})", "levels.json: not valid JSON"},
        {R"({"levels": [{"TargetCoins": 3000000000}]})",
         "levels.json: levels[0].TargetCoins: integer out of range"},
        {R"({"levels": [{"Time": -1e39}]})", "levels.json: levels[0].Time: number out of range"},
        {R"({"levels": [{"Target": 4}]})", "levels.json: levels[0].Target: unknown field"},
        {R"({"levels": [{"Name": 4}]})", "levels.json: levels[0].Name: expected a string"},
        {R"({"levels": {}})", "levels.json: levels: expected a list"},
        {R"({"levels": [)", "levels.json: not valid JSON"},
    };
    for (const auto& [text, want] : bad) {
        SCOPED_TRACE(text);
        Write("content/levels.json", text);
        try {
            LoadContentRecordIn<Table>("levels.json");
            // Reached only when nothing was thrown, which would otherwise pass silently.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(Content::dir, 0), 0u) << "the file leads: " << e.what();
        }
    }
    EXPECT_THROW(ReadContentJson(Path("content/none.json")), ContentError);
    EXPECT_THROW(ReadContentJsonIn("../secret.txt"), ContentError);
}

TEST_F(ContentTextTest, ReadsFilesInsideTheContentFolder) {
    EXPECT_EQ(ReadContentText("lang/localizedText_en.json", Content()), "{\"items\": []}");
    std::string error;
    EXPECT_FALSE(ReadContentText("lang/localizedText_fr.json", Content(), &error));
    EXPECT_NE(error.find("localizedText_fr.json: file not found"), std::string::npos) << error;
}

TEST_F(ContentTextTest, RefusesPathsThatLeaveTheFolder) {
    // A path is judged by its form, not by whether the file exists: "./lang/localizedText_en.json"
    // names a real file and is still refused, as are backslashes, empty segments and a trailing
    // slash.
    for (const char* path : {"../secret.txt", "lang/../../secret.txt", "/etc/passwd", "", "lang//x.json",
                             "./lang/localizedText_en.json", "lang\\localizedText_en.json", "lang/"}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(IsSafeContentPath(path));
        EXPECT_FALSE(ReadContentText(path, Content(), &error));
        EXPECT_NE(error.find("refused"), std::string::npos) << error;
    }
    // The explicit length of 8 keeps the embedded null and the b after it; a plain C string would
    // end at "lang/a".
    EXPECT_FALSE(IsSafeContentPath(std::string_view("lang/a\0b", 8)));
    // A link inside the folder that points out of it is refused as well.
    fs::create_symlink(Path("secret.txt"), Path("content/lang/escape.json"));
    std::string error;
    // Nothing in the path text gives the link away, so the refusal depends on where it resolves
    // to.
    EXPECT_FALSE(ReadContentText("lang/escape.json", Content(), &error));
    EXPECT_NE(error.find("outside the content folder"), std::string::npos) << error;
}

TEST_F(ContentTextTest, ProjectLinks) {
    Write("content/project.json", R"({
        // comments are allowed
        "fonts": {"normal": "DejaVuSans.ttf"},
        "links": {"privacy": "https://example.org/privacy.html", "count": 3}})");
    EXPECT_EQ(ProjectLink("privacy", Content()), "https://example.org/privacy.html");
    EXPECT_FALSE(ProjectLink("support", Content()));
    EXPECT_NE(logs_.back().find("project.json: links.support: missing"), std::string::npos) << logs_.back();
    // A link that is present but not a string is treated like a missing one: no value and a log
    // line naming it.
    EXPECT_FALSE(ProjectLink("count", Content()));
    EXPECT_NE(logs_.back().find("links.count"), std::string::npos) << logs_.back();

    // The next call must see the rewritten file, so ProjectLink cannot hold on to an earlier read.
    Write("content/project.json", R"({"fonts": {}})");
    EXPECT_FALSE(ProjectLink("privacy", Content()));
    EXPECT_NE(logs_.back().find("project.json: links: missing"), std::string::npos) << logs_.back();

    Write("content/project.json", "{ not json");
    EXPECT_FALSE(ProjectLink("privacy", Content()));
    EXPECT_NE(logs_.back().find("project.json"), std::string::npos) << logs_.back();
}

}  // namespace
}  // namespace engine::testing
