/*
 * Runs script commands against a tiny headless scene and checks their result, their error text and
 * their effect on the engine. The fixture writes the scene to a temporary folder, sets up the
 * platform on it, loads the scene and only then builds the runner, whose frame callback steps the
 * world by 1/60 s. Tests either pass a whole script to Run, which gives 0 on success and 1 on a
 * failed line, or a single command to RunLine, which gives a bool. Both leave their message in
 * error().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/platform_setup.h"
#include "app/script.h"
#include "app/script_env.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/input/physics.h"
#include "platform/net/reachability.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"

using namespace engine;
using app::ScriptRunner;

namespace {

// Counts the taps that reach the Board. Nothing but OnMouseUp raises the number, so a script that
// reads taps == 1 proves that the tap went through input handling. The scene JSON and the scripts
// refer to the type and its field by name, hence the description and the registration.
class TapCounter : public Behaviour {
    TM_OBJECT(TapCounter, Behaviour)
    int taps = 0;
    void OnMouseUp() override { ++taps; }
    static void Describe(TypeBuilder<TapCounter>& t) { t.field("taps", &TapCounter::taps); }
};
TM_REGISTER(TapCounter)

class ScriptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("tm_script_" + std::to_string(::getpid()));
        // Leftovers of an earlier run with the same process id would otherwise show up as settings
        // or save files.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "content/scenes");
        std::filesystem::create_directories(dir / "save");
        // The Board's 1x1 collider is centred on (2, 1). Its only child is inactive, which gives
        // the scripts something that exists but cannot be tapped.
        std::ofstream(dir / "content/scenes/Tiny.json") << R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "transform": {"localPosition": [0, 0, -10]},
             "components": [{"type": "Camera"}]},
            {"name": "Board", "transform": {"localPosition": [2, 1, 0]}, "components": [
                {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "TapCounter"}],
             "children": [{"name": "Hidden", "active": false}]}]})";
        app::SetUpHeadlessPlatform((dir / "content").string());
        SaveFolder::Set((dir / "save").string());
        Settings::Open((dir / "save").string());
        SceneManager::LoadNow("Tiny");
        // The step is given twice and both values must agree: one tells the script environment how
        // long a frame is, the other is how far the world really moves.
        runner = std::make_unique<ScriptRunner>(
            app::MakeEngineScriptEnv(1.0 / 60, [] { World::Get().Step(1.0 / 60); }));
    }
    void TearDown() override {
        World::Reset();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    std::unique_ptr<ScriptRunner> runner;
};

TEST_F(ScriptTest, CompareTable) {
    struct Case {
        const char *actual, *op, *expected;
        bool ok;
    };
    // Numbers are compared with a small tolerance, so 3 equals 3.00001, and vectors match with or
    // without brackets and spaces. Other text supports equality, but ordering it gives false even
    // where "abc" would sort before "abd".
    for (auto& c : std::vector<Case>{{"3", "==", "3", true},
                                     {"3", "==", "3.00001", true},
                                     {"2.5", "<", "3", true},
                                     {"3", "<", "3", false},
                                     {"3", "<=", "3", true},
                                     {"(1, 2, 0)", "==", "1,2,0", true},
                                     {"(1, 2, 0)", "!=", "1,2,1", true},
                                     {"true", "==", "true", true},
                                     {"Canvas/Won", "==", "Canvas/Lost", false},
                                     {"abc", "<", "abd", false}}) {
        std::string err;
        EXPECT_EQ(ScriptRunner::Compare(c.actual, c.op, c.expected, err), c.ok)
            << c.actual << c.op << c.expected << err;
    }
}

// The field is read once through the named component and once through the object alone. childCount
// is 1 although the child is inactive, and the tap at 10 10 misses the Board, so taps stays at 1.
TEST_F(ScriptTest, TapGoesThroughHitTestingAndExpectReadsFields) {
    const char* script = R"(# a comment
frames 2
tap Board
expect Board:TapCounter taps == 1
expect Board/Hidden active == false
expect Board childCount == 1
expect Board position == 2,1,0
tap-at 10 10
expect Board taps == 1
)";
    EXPECT_EQ(runner->Run(script, "ok.txt"), 0) << runner->error();
}

TEST_F(ScriptTest, FailedExpectNamesTheLine) {
    EXPECT_EQ(runner->Run("frames 1\n\nexpect Board:TapCounter taps == 5\nframes 1\n", "bad.txt"), 1);
    EXPECT_NE(runner->error().find("bad.txt:3:"), std::string::npos) << runner->error();
    EXPECT_NE(runner->error().find("got 0"), std::string::npos) << runner->error();
}

TEST_F(ScriptTest, ErrorsTable) {
    // Each line breaks in a different way: unknown object, unknown field, inactive target, unknown
    // key, malformed clock offset, unknown command, missing argument and unknown operator.
    for (const char* line :
         {"expect Nowhere active == true", "expect Board nosuchfield == 1", "tap Board/Hidden", "key notakey",
          "clock +abc", "bogus 1", "wait", "expect Board:TapCounter taps ~ 1"}) {
        EXPECT_FALSE(runner->RunLine(line)) << line;
        EXPECT_FALSE(runner->error().empty()) << line;
    }
}

TEST_F(ScriptTest, SettingsAndSaveFiles) {
    Settings::SetInt("ShowAdOnPlay", 2);
    Settings::SetString("Language", "localizedText_en");
    std::ofstream(dir / "save/Currency.dat")
        << R"(<item><Time value="x"/><Currency TotalCurrency="125"/></item>)";
    EXPECT_TRUE(runner->RunLine("expect-setting ShowAdOnPlay == 2")) << runner->error();
    EXPECT_TRUE(runner->RunLine("expect-setting Language == localizedText_en")) << runner->error();
    // A key that was never set compares equal to the literal text (absent).
    EXPECT_TRUE(runner->RunLine("expect-setting Missing == (absent)")) << runner->error();
    EXPECT_TRUE(runner->RunLine("expect-xml Currency.dat /item/Currency/@TotalCurrency == 125"))
        << runner->error();
    // A node that is not in the file fails the line, and so does a file name that climbs out of
    // the save folder.
    EXPECT_FALSE(runner->RunLine("expect-xml Currency.dat /item/Nope == 1"));
    EXPECT_FALSE(runner->RunLine("expect-xml ../x.dat /item == 1"));
}

TEST_F(ScriptTest, WaitAdvancesGameTime) {
    float before = Time::time;
    EXPECT_TRUE(runner->RunLine("wait 0.5"));
    // Half a second is 30 steps of 1/60 s, and the tolerance absorbs the float rounding of adding
    // them up.
    EXPECT_NEAR(Time::time - before, 0.5f, 1e-4f);
}

}  // namespace

TEST_F(ScriptTest, AdsNetworkAndAnalyticsCommandsReachTheServices) {
    EXPECT_TRUE(runner->RunLine("ads instant"));
    EXPECT_EQ(AdNetwork::mode(), AdNetwork::Mode::Instant);
    EXPECT_FALSE(runner->RunLine("ads sometimes"));
    EXPECT_FALSE(runner->RunLine("ads complete"));  // nothing on screen
    EXPECT_NE(runner->error().find("no advertisement on screen"), std::string::npos) << runner->error();
    EXPECT_TRUE(runner->RunLine("network unreachable"));
    EXPECT_EQ(Network::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_TRUE(runner->RunLine("network auto"));
    EXPECT_FALSE(runner->RunLine("network flaky"));

    Analytics::Event("LevelProgression", "Started", "City1-Level1");
    Analytics::CustomEvent("GameTimesUp");
    // The expected text is the kind and its parts joined by bars, and it must match a whole entry:
    // the wrong kind fails, and so does a mere beginning such as events|LevelProgression.
    EXPECT_TRUE(runner->RunLine("expect-analytics events|LevelProgression|Started|City1-Level1"));
    EXPECT_TRUE(runner->RunLine("expect-analytics custom|GameTimesUp"));
    EXPECT_FALSE(runner->RunLine("expect-analytics events|GameTimesUp"));
    EXPECT_FALSE(runner->RunLine("expect-analytics events|LevelProgression"));
    // TearDown does not touch the ad mode, so the test puts it back itself.
    AdNetwork::SetMode(AdNetwork::Mode::Normal);
}

TEST_F(ScriptTest, IncludeRunsAnotherScriptRelativeToThisOne) {
    std::filesystem::create_directories(dir / "scripts");
    std::ofstream(dir / "scripts/inner.txt")
        << "#! --level City1:1\nframes 1\nexpect Board:TapCounter taps == 5\n";
    std::ofstream(dir / "scripts/outer.txt") << "frames 1\ninclude inner.txt\nframes 1\n";
    const std::string outer = (dir / "scripts/outer.txt").string();
    // The full path is passed as the script's name because the include is looked up beside it. The
    // error then carries both places, outer.txt:2 and inner.txt:3.
    EXPECT_EQ(runner->Run(*ReadFile(outer), outer), 1);
    EXPECT_NE(runner->error().find("outer.txt:2: "), std::string::npos) << runner->error();
    EXPECT_NE(runner->error().find("inner.txt:3: "), std::string::npos) << runner->error();
    EXPECT_FALSE(runner->RunLine("include missing.txt"));
}
