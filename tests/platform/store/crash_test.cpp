// Kills a writer at random moments and checks that every file left behind, and every file a reader sees
// meanwhile, is one complete version, and that after recovery the two files of one commit agree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <set>

#include "platform/base/datetime.h"
#include "platform/store/save_commit.h"
#include "platform/store/savedoc.h"
#include "platform/store/settings.h"
#include "platform/store/store_fixture.h"

namespace engine {
namespace {

constexpr int kEntries = 3000;  // large enough that a torn write would be caught mid-file

void SetVersion(SettingsStore& settings, int version) {
    for (int i = 0; i < kEntries; ++i) settings.SetInt("key" + std::to_string(i), version);
}

pugi::xml_document DocVersion(int version) {
    pugi::xml_document doc = NewSaveDocument();
    AppendTime(doc);
    for (int i = 0; i < kEntries; ++i) {
        pugi::xml_node task = doc.document_element().append_child("Task");
        task.append_attribute("id").set_value(i);
        task.append_child("Count").text().set(version);
    }
    return doc;
}

// Both files in one commit, as one frame of the game writes them.
void WriteVersion(SettingsStore& settings, const std::string& docPath, int version) {
    SetVersion(settings, version);
    settings.StageIfDirty();
    SaveSaveDocument(docPath, DocVersion(version));
    SaveCommit::Commit();
}

// The version the file holds when it is whole, else -1.
int Version(const std::optional<std::string>& bytes, const std::string texts[3]) {
    if (bytes == texts[1]) return 1;
    if (bytes == texts[2]) return 2;
    return -1;
}

class CrashTest : public testing::StoreTest {
  protected:
    void TearDown() override {
        WallClock::UseSystem();
        StoreTest::TearDown();
    }
};

TEST_F(CrashTest, KilledWritersNeverLeaveATornFile) {
    WallClock::SetFixed(DateTime(2026, 12, 27, 14, 27, 16));  // the writer inherits it: its texts repeat
    const std::string settingsPath = Path("settings.json");
    const std::string docPath = Path("Task.dat");
    std::string settingsText[3], docText[3];
    for (int v = 1; v <= 2; ++v) {
        SettingsStore s;
        SetVersion(s, v);
        settingsText[v] = s.ToJson();
        docText[v] = SaveDocumentText(DocVersion(v));
    }

    // One write of both files, timed, sets the range of kill moments: up to a few writes after the writer's
    // first, whatever the speed of this machine and build.
    const auto start = std::chrono::steady_clock::now();
    {
        SettingsStore settings;
        ASSERT_TRUE(settings.Open(dir_));
        WriteVersion(settings, docPath, 1);
    }
    const auto oneWrite = std::chrono::steady_clock::now() - start;
    std::mt19937_64 rng(std::random_device{}());
    std::uniform_int_distribution<int64_t> killAfter(0, oneWrite.count() * 4);

    std::set<int> seen;
    for (int round = 0; round < 12; ++round) {
        {  // each round starts from version 1
            SettingsStore settings;
            ASSERT_TRUE(settings.Open(dir_));
            WriteVersion(settings, docPath, 1);
        }
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(30);  // never outlive a parent that went away
            SettingsStore settings;
            settings.Open(dir_);
            for (int version = 2;; version = 3 - version) WriteVersion(settings, docPath, version);
        }
        // Read while the writer works: a reader must never see a partial file either. The kill moment is
        // counted from the writer's first finished write, so a slow start (a loaded machine, a sanitizer
        // build) cannot leave every round killed before it wrote anything.
        int tornReads = 0;
        auto readBoth = [&] {
            if (Version(ReadFile(settingsPath), settingsText) < 0) ++tornReads;
            const int v = Version(ReadFile(docPath), docText);
            if (v < 0) ++tornReads;
            return v;
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (readBoth() != 2 && std::chrono::steady_clock::now() < giveUp) {
        }
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::steady_clock::duration(killAfter(rng));
        while (std::chrono::steady_clock::now() < deadline) readBoth();
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
        ASSERT_EQ(tornReads, 0) << "round " << round;
        ASSERT_NE(Version(ReadFile(settingsPath), settingsText), -1) << "round " << round << ": torn";
        ASSERT_NE(Version(ReadFile(docPath), docText), -1) << "round " << round << ": torn";

        // The next start finishes or rolls back the commit the kill cut: both files of it, or neither.
        SaveCommit::Recover(dir_);
        const int s = Version(ReadFile(settingsPath), settingsText);
        const int d = Version(ReadFile(docPath), docText);
        ASSERT_NE(s, -1) << "round " << round << ": settings.json is torn";
        ASSERT_EQ(s, d) << "round " << round << ": the files of one commit disagree";
        seen.insert(s);
        logs_.clear();
        // And the loaders take them as they are.
        SettingsStore settings;
        ASSERT_TRUE(settings.Open(dir_));
        EXPECT_EQ(settings.GetInt("key" + std::to_string(kEntries - 1)), s);
        std::optional<pugi::xml_document> doc = LoadSaveDocument(docPath);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->document_element().last_child().child("Count").text().as_int(), d);

        EXPECT_TRUE(logs_.empty()) << logs_.front();
        // Nothing a killed writer left is still there.
        ASSERT_EQ(Entries(), (std::vector<std::string>{"Task.dat", "settings.json"})) << "round " << round;
    }
    // Both versions turned up, so the kills did land while the writer was busy rewriting.
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

}  // namespace
}  // namespace engine
