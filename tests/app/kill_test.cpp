// Kills the real program just before its K-th file replacement (the test builds' TM_KILL_AT_REPLACE switch)
// while it plays level 1 to a first win with a level-up on the way, for every K in turn, restarts it, and
// checks that the files agree: every counter is before or after each event, never between, and the
// first-win bonus is never paid twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <random>
#include <string>
#include <vector>

#include "platform/base/files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStartPoints = 45;  // five points short of the first level-up

// What the saves hold, as the next start reads them.
struct State {
    int coins = 0, gems = 0, level = 0, levelCount = 1, points = 0;
    bool operator==(const State&) const = default;
};

std::string Show(const State& s) {
    return "coins " + std::to_string(s.coins) + ", gems " + std::to_string(s.gems) + ", level " +
           std::to_string(s.level) + ", open levels " + std::to_string(s.levelCount) + ", points " +
           std::to_string(s.points);
}

// Points gathered in all, whatever the level: the level-up targets passed plus the points towards the next.
int AllPoints(const State& s) {
    int total = s.points, target = 50;
    for (int l = 0; l < s.level; ++l) {
        total += target;
        target += 25 * l;
    }
    return total;
}
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

int LevelUpCoins(int level) {
    int coins = 0;
    for (int l = 0; l < level; ++l) coins += 50 * l;
    return coins;
}
int LevelUpGems(int level) {
    int gems = 0;
    for (int l = 0; l < level; ++l) gems += l > 19 ? 6 : l / 5 + 3;
    return gems;
}

class KillTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("tm_kill_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A new player's folder; with POINTSSHORT, one a few points short of a level-up (the balances of a new
    // player in the file, the points in their key).
    static void Fresh(const fs::path& dir, bool pointsShort) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (!pointsShort) return;
        ASSERT_TRUE(
            engine::WriteFileAtomic((dir / "Currency.dat").string(),
                                    R"(<item><Time value="12/27/2026 9:00:00 AM" /><Currency )"
                                    R"(TargetExperienceLevel="50" TotalCurrency="500" TotalGems="10" )"
                                    R"(CurrentExperienceLevel="0" /></item>)"));
        ASSERT_TRUE(engine::WriteFileAtomic(
            (dir / "settings.json").string(),
            R"({"TotalXp": {"type": "int", "value": )" + std::to_string(kStartPoints) + "}}\n"));
    }
    void Fresh(bool pointsShort = false) { Fresh(dir_, pointsShort); }

    // Starts the program on level 1 in DIR; KILLAT 0 lets it finish.
    static pid_t Start(const fs::path& dir, int killAt, const std::string& script) {
        pid_t child = fork();
        if (child == 0) {
            if (killAt > 0)
                setenv("TM_KILL_AT_REPLACE", std::to_string(killAt).c_str(), 1);
            else
                unsetenv("TM_KILL_AT_REPLACE");
            // A long soak may run a copy of the program, so a rebuild meanwhile cannot pull it away.
            const char* program =
                std::getenv("TM_KILL_PROGRAM") ? std::getenv("TM_KILL_PROGRAM") : TM_PROGRAM;
            const std::string data = dir.string();
            const char* argv[] = {program,      "--headless",   "--content", TM_SOURCE_CONTENT, "--data-dir",
                                  data.c_str(), "--level",      "City1:1",   "--seed",          "1",
                                  "--script",   script.c_str(), nullptr};
            if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(126);
            execv(program, const_cast<char* const*>(argv));
            _exit(127);
        }
        return child;
    }
    static int Wait(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }
    int Run(int killAt, const std::string& script) { return Wait(Start(dir_, killAt, script)); }
    static bool Killed(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

    // The level played to a win, and a start that only loads (the restart after a kill).
    static constexpr const char* kWin = TM_TEST_DIR "/scenarios/burger_level1_win.txt";
    static constexpr const char* kStartOnly = TM_TEST_DIR "/app/start_only.txt";
    static void Restart(const fs::path& dir) {
        const int status = Wait(Start(dir, 0, kStartOnly));
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restart failed";
    }
    void Restart() { Restart(dir_); }

    // The saves as they stand; every file must be whole and nothing may be left aside or half written.
    static State Read(const fs::path& dir) {
        State s;
        pugi::xml_document currency, data;
        EXPECT_TRUE(currency.load_file((dir / "Currency.dat").c_str())) << "Currency.dat";
        pugi::xml_node c = currency.child("item").child("Currency");
        s.coins = c.attribute("TotalCurrency").as_int();
        s.gems = c.attribute("TotalGems").as_int();
        s.level = c.attribute("CurrentExperienceLevel").as_int();
        if (fs::exists(dir / "GamePlayData.dat")) {
            EXPECT_TRUE(data.load_file((dir / "GamePlayData.dat").c_str())) << "GamePlayData.dat";
            s.levelCount = data.child("item").child("Burger").child("Data").attribute("LevelCount").as_int(1);
        }
        auto settings = nlohmann::json::parse(engine::ReadFile((dir / "settings.json").string()).value_or(""),
                                              nullptr, false);
        EXPECT_FALSE(settings.is_discarded()) << "settings.json";
        if (!settings.is_discarded()) s.points = settings["TotalXp"]["value"].get<int>();
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name << ": a file was damaged";
            EXPECT_FALSE(engine::IsTempFileName(name)) << name << ": left behind";
            EXPECT_NE(name, ".save-commit") << "an unfinished commit was left";
        }
        return s;
    }
    State Read() { return Read(dir_); }

    void KillEverywhere(bool pointsShort, const std::function<void(const State&, const State&)>& ends);

    fs::path dir_;
};

// Kills at every replacement of one play from a start state, checking each restart against the play's own
// start and end.
// Kills at every replacement of one play from a start state, checking each restart against the play's own
// start and end. The kills run several at a time, each in a folder of its own.
void KillTest::KillEverywhere(bool pointsShort, const std::function<void(const State&, const State&)>& ends) {
    Fresh(pointsShort);
    Restart();
    const State start = Read();
    Fresh(pointsShort);
    Run(0, kWin);
    const State end = Read();
    ends(start, end);
    // The coins a first win adds (bonus and level coins together), apart from the level-ups'.
    const int winCoins = end.coins - start.coins - LevelUpCoins(end.level);

    constexpr int kAtOnce = 8;
    State last = start;
    int k = 1;
    for (bool finished = false; !finished;) {
        ASSERT_LT(k, 2000) << "the program never finished";
        std::vector<std::pair<fs::path, pid_t>> batch;
        for (int i = 0; i < kAtOnce; ++i) {
            const fs::path dir = dir_ / std::to_string(k + i);
            Fresh(dir, pointsShort);
            batch.emplace_back(dir, Start(dir, k + i, kWin));
        }
        std::vector<int> status;
        for (auto& [dir, pid] : batch) status.push_back(Wait(pid));
        // Every killed folder restarts, all at once.
        std::vector<pid_t> restarts;
        for (size_t i = 0; i < batch.size(); ++i)
            restarts.push_back(Killed(status[i]) ? Start(batch[i].first, 0, kStartOnly) : 0);
        for (pid_t pid : restarts)
            if (pid > 0) {
                const int rs = Wait(pid);
                EXPECT_TRUE(WIFEXITED(rs) && WEXITSTATUS(rs) == 0) << "a restart failed";
            }
        for (int i = 0; i < kAtOnce && !finished; ++i, ++k) {
            if (!Killed(status[static_cast<size_t>(i)])) {
                finished = true;  // past the last replacement
                break;
            }
            const State s = Read(batch[static_cast<size_t>(i)].first);
            SCOPED_TRACE("killed before replacement " + std::to_string(k) + ": " + Show(s));
            // Each level-up whole: gems and coins of the levels reached, points counted once.
            EXPECT_EQ(s.gems, start.gems + LevelUpGems(s.level));
            EXPECT_GE(AllPoints(s), AllPoints(start));
            EXPECT_LE(AllPoints(s), AllPoints(end));
            // The win whole: its coins with its record, or neither.
            EXPECT_TRUE(s.levelCount == start.levelCount || s.levelCount == end.levelCount);
            EXPECT_EQ(s.coins, start.coins + LevelUpCoins(s.level) +
                                   (s.levelCount != start.levelCount ? winCoins : 0));
            // A later kill never finds less than an earlier one.
            EXPECT_GE(AllPoints(s), AllPoints(last));
            EXPECT_GE(s.levelCount, last.levelCount);
            last = s;
            if (HasFailure()) return;
        }
        for (auto& [dir, pid] : batch) fs::remove_all(dir);
    }
    EXPECT_GT(k, 10) << "the play replaces files many times";
    EXPECT_EQ(last, end) << "the last kills come after everything was written";
}

TEST_F(KillTest, AFirstWinIsBankedWholeOrNotAtAll) {
    KillEverywhere(false, [](const State& start, const State& end) {
        ASSERT_EQ(start.levelCount, 1);
        ASSERT_EQ(end.levelCount, 2) << "the script wins level 1";
        ASSERT_GT(end.coins, start.coins);
    });
}

TEST_F(KillTest, ALevelUpIsSavedWholeOrNotAtAll) {
    KillEverywhere(true, [](const State& start, const State& end) {
        ASSERT_EQ(start.level, 0);
        ASSERT_GE(end.level, 1) << "the play passes a level-up";
    });
}

// Many random kills on one save folder, played again and again: nothing is damaged, no counter goes back,
// and the first-win bonus is paid once. TM_KILL_ROUNDS sets the number of rounds (the long soak uses 1000).
TEST_F(KillTest, RandomKillsOnOneFolderNeverLoseOrRepeatProgress) {
    const char* rounds = std::getenv("TM_KILL_ROUNDS");
    const int n = rounds ? std::atoi(rounds) : 6;
    // The win's taps without its checks: after the first round the tutorial is done and the level plays
    // on as it will.
    const std::string script = (dir_.parent_path() / (dir_.filename().string() + "_play.txt")).string();
    {
        std::string taps;
        for (const std::string& line :
             Lines(engine::ReadFile(TM_TEST_DIR "/scenarios/burger_level1_win.txt").value_or("")))
            if (line.rfind("expect", 0) != 0) taps += line + "\n";
        ASSERT_TRUE(engine::WriteFileAtomic(script, taps));
    }
    Fresh();
    Restart();
    const State start = Read();
    std::mt19937 rng(std::random_device{}());
    std::uniform_int_distribution<int> killAt(1, 130);  // a won level replaces files about a hundred times
    State last = start;
    int wins = 0;
    for (int round = 0; round < n; ++round) {
        const int k = killAt(rng);
        const int status = Run(k, script);
        Restart();
        const State s = Read();
        SCOPED_TRACE("round " + std::to_string(round) + ", kill at " + std::to_string(k) + ": " + Show(s));
        EXPECT_GE(s.coins, last.coins);
        EXPECT_GE(s.gems, last.gems);
        EXPECT_GE(AllPoints(s), AllPoints(last));
        EXPECT_GE(s.levelCount, last.levelCount);
        EXPECT_EQ(s.gems, start.gems + LevelUpGems(s.level));
        if (!Killed(status)) ++wins;
        last = s;
        if (HasFailure()) break;
    }
    EXPECT_LE(last.levelCount, 2);
    RecordProperty("rounds", n);
    RecordProperty("finished", wins);
    fs::remove(script);
}

}  // namespace
