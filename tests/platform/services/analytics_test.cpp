/*
 * Sends events through Analytics and reads back the file it appends to in the save folder, one
 * JSON value per line. The fixture points SaveFolder at a scratch folder and freezes the clock, so
 * the text of an event can be predicted in full. The start-up check takes another path: its result
 * comes back through a callback while World steps, so that test has to run frames before it can
 * look at the answers.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/base/datetime.h"
#include "platform/core/world.h"
#include "platform/store/savefolder.h"
#include "platform/store/store_fixture.h"

namespace engine {
namespace {

using Json = nlohmann::json;

class AnalyticsTest : public testing::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        World::Reset();
        Analytics::Install();
        SaveFolder::Set(dir_);
        // With the clock frozen at a whole second, the time field is known to its last digit:
        // 14:27:16 becomes 14:27:16.0000000.
        WallClock::SetFixed(DateTime(2026, 12, 27, 14, 27, 16));
    }
    void TearDown() override {
        // The clock and the save folder are process-wide, so both are put back here or the next
        // test would inherit them.
        WallClock::UseSystem();
        SaveFolder::Set("");
        StoreTest::TearDown();
    }
    std::vector<Json> Lines() const {
        std::vector<Json> out;
        std::istringstream in(Read(Analytics::kFile));
        // Json::parse throws on a malformed line, so an unescaped line break inside an event's
        // text would fail the test here.
        for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
        return out;
    }
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineWithItsTextsAsSent) {
    Analytics::Event("Main Menu Complete : Play Button");
    Analytics::Event("LevelProgression", "Started", "City1-Level3");
    Analytics::CustomEvent("ON-FAIL-AD");
    Analytics::Event("quote \" and line\nbreak", "", "");
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    // The whole object is compared, so an event sent with just a name must not carry a parameter
    // or value key.
    EXPECT_EQ(lines[0], (Json{{"service", "events"},
                              {"name", "Main Menu Complete : Play Button"},
                              {"time", "2026-12-27T14:27:16.0000000"},
                              {"scene", ""}}));
    EXPECT_EQ(lines[1]["parameter"], "Started");
    EXPECT_EQ(lines[1]["value"], "City1-Level3");
    EXPECT_EQ(lines[2]["service"], "custom");
    EXPECT_FALSE(lines[2].contains("parameter"));
    EXPECT_EQ(lines[3]["name"], "quote \" and line\nbreak");
}

TEST_F(AnalyticsTest, AFailedWriteIsLoggedOnceAndChangesNothing) {
    SaveFolder::Set(Path("gone"));
    Analytics::Event("A");
    Analytics::CustomEvent("B");
    EXPECT_EQ(std::count_if(logs_.begin(), logs_.end(),
                            [](const std::string& l) { return l.find("analytics") != std::string::npos; }),
              1);
    // A and B are not kept for later: once the folder works again, the file holds C alone.
    SaveFolder::Set(dir_);
    Analytics::Event("C");
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0]["name"], "C");
}

TEST_F(AnalyticsTest, TheStartUpCheckReportsOnTheMainThreadInALaterFrame) {
    std::vector<std::string> reports;
    Analytics::StartupCheck([&](const std::string& p) { reports.push_back(p); });
    // The folder changes right after the first check was started. Each check must therefore keep
    // the folder that was set when it was called, giving one clean result and one that names gone.
    SaveFolder::Set(Path("gone"));
    Analytics::StartupCheck([&](const std::string& p) { reports.push_back(p); });
    // No frame has been stepped yet, so even a worker that has already finished must not have
    // called back.
    EXPECT_TRUE(reports.empty());
    // Frames go on while the workers run (up to 5 s of them).
    for (int i = 0; i < 5000 && reports.size() < 2; ++i) {
        World::Get().Step(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(reports.size(), 2u);
    // An empty string sorts before any other, so the successful check lands at index 0 whichever
    // worker finished first.
    std::sort(reports.begin(), reports.end());  // each arrives when its worker is done
    EXPECT_EQ(reports[0], "");
    EXPECT_NE(reports[1].find("gone"), std::string::npos) << reports[1];
}

}  // namespace
}  // namespace engine
