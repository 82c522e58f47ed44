// The command line and a script's own "#! OPTIONS" line.
#include "app/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// The script lives in a scenarios subfolder of a folder named after the process id, so a relative
// path resolved from the script's place cannot be confused with one resolved from the working
// directory.
class ScriptOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tm_options_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenarios");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Script(const std::string& text) {
        const fs::path p = dir / "scenarios" / "play.txt";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is handed to the parser.
        std::ofstream(p) << text;
        return p.string();
    }
    // The arguments are taken by value because argv needs writable char pointers, and these
    // strings must outlive the ParseOptions call.
    std::optional<app::Options> Parse(std::vector<std::string> args) {
        std::vector<char*> argv{const_cast<char*>("tallowmere")};
        for (auto& a : args) argv.push_back(a.data());
        return app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
    }
    fs::path dir;
    std::string error;
};

TEST_F(ScriptOptions, TheFirstLineAddsOptionsWithPathsFromTheScriptsFolder) {
    const std::string s = Script("#! --level City1:3 --scenes ../scenes --seed 4\nwait 1\n");
    auto o = Parse({"--headless", "--script", s});
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->level, "City1:3");
    EXPECT_EQ(o->seed, 4u);
    // Starting from dir/scenarios, ../scenes comes to dir/scenes. Paths compare element by
    // element, so a result still holding the ".." would fail.
    EXPECT_EQ(fs::path(o->extraScenes), (dir / "scenes").lexically_normal());
}

TEST_F(ScriptOptions, TheCommandLineWins) {
    const std::string s = Script("#! --level City1:3 --seed 4\n");
    // One option stands before --script and one after it, so the result cannot depend on position.
    auto o = Parse({"--headless", "--seed", "9", "--script", s, "--level", "City1:5"});
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->level, "City1:5");
    EXPECT_EQ(o->seed, 9u);
}

TEST_F(ScriptOptions, ScriptsWithoutTheLineOrWithABadOneTable) {
    struct Case {
        const char* text;
        const char* error;  // "" when it parses
    };
    for (const Case& c :
         std::vector<Case>{{"# a comment\nwait 1\n", ""},
                           {"", ""},
                           {"#! --bogus\n", "play.txt:1: unknown option --bogus"},
                           {"#! --script other.txt\n", "play.txt:1: a script's options cannot name"}}) {
        SCOPED_TRACE(c.text);
        error.clear();
        auto o = Parse({"--headless", "--script", Script(c.text)});
        // An empty expected error means that parsing must succeed.
        EXPECT_EQ(o.has_value(), *c.error == '\0');
        if (*c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

}  // namespace
