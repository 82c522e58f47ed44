#include "platform/store/save_commit.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/store/savedoc.h"
#include "platform/store/settings.h"
#include "platform/store/store_fixture.h"

namespace engine {
namespace {

using SaveCommitTest = testing::StoreTest;

std::string Doc(const char* body) {
    return std::string("<?xml version=\"1.0\"?>\n<item>") + body + "</item>\n";
}

TEST_F(SaveCommitTest, AFrameWritesEachFileOnceAndReadersSeeWhatIsStaged) {
    SaveCommit::Stage(Path("Currency.dat"), Doc("<Currency TotalCurrency=\"1\"/>"));
    SaveCommit::Stage(Path("Currency.dat"), Doc("<Currency TotalCurrency=\"2\"/>"));
    SaveCommit::Stage(Path("GamePlayData.dat"), Doc("<Burger/>"));
    EXPECT_TRUE(Entries().empty()) << "nothing reaches the disk before the frame ends";
    std::optional<pugi::xml_document> staged = LoadSaveDocument(Path("Currency.dat"));
    ASSERT_TRUE(staged);
    EXPECT_STREQ(staged->document_element().child("Currency").attribute("TotalCurrency").value(), "2");

    ASSERT_TRUE(SaveCommit::Commit());
    EXPECT_FALSE(SaveCommit::HasStaged());
    EXPECT_EQ(ReadFile(Path("Currency.dat")), Doc("<Currency TotalCurrency=\"2\"/>"));
    EXPECT_EQ(ReadFile(Path("GamePlayData.dat")), Doc("<Burger/>"));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Currency.dat", "GamePlayData.dat"}));
    EXPECT_TRUE(logs_.empty());
}

TEST_F(SaveCommitTest, AFailedCommitStaysStagedAndIsSaidOnce) {
    const std::string gone = Path("gone");
    SaveCommit::Stage(JoinPath(gone, "Task.dat"), "new tasks");
    logs_.clear();
    EXPECT_FALSE(SaveCommit::Commit());
    EXPECT_FALSE(SaveCommit::Commit());
    EXPECT_EQ(logs_.size(), 1u) << "a failure that lasts is said once";
    ASSERT_TRUE(CreateDirectories(gone));
    EXPECT_TRUE(SaveCommit::Commit());
    EXPECT_EQ(ReadFile(JoinPath(gone, "Task.dat")), "new tasks");
}

// What a kill leaves in the folder, and what the next start makes of it.
TEST_F(SaveCommitTest, RecoveryFinishesARecordedCommitAndRollsBackTheRest) {
    Write("Currency.dat", "old currency");
    Write("settings.json", "old settings");
    Write(".Currency.dat.tmp-AAAAAA", "new currency");
    Write(".settings.json.tmp-BBBBBB", "new settings");
    Write(".Task.dat.tmp-CCCCCC", "never recorded");
    Write(SaveCommit::kIntentName,
          "tallowmere save commit 1\n.Currency.dat.tmp-AAAAAA\tCurrency.dat\n"
          ".GamePlayData.dat.tmp-DDDDDD\tGamePlayData.dat\n.settings.json.tmp-BBBBBB\tsettings.json\nend\n");
    SaveCommit::Recover(dir_);
    EXPECT_EQ(Read("Currency.dat"), "new currency");
    EXPECT_EQ(Read("settings.json"), "new settings");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"Currency.dat", "settings.json"}))
        << "the record and every stray temporary are gone";

    // Records this game did not write are dropped, never followed.
    const char* foreign[] = {
        "tallowmere save commit 1\n.Currency.dat.tmp-AAAAAA\tCurrency.dat\n",  // no end
        "tallowmere save commit 1\n.Currency.dat.tmp-AAAAAA\t../Currency.dat\nend\n",
        "tallowmere save commit 1\n.Currency.dat.tmp-AAAAAA\tsettings.json\nend\n",
        "something else\n",
    };
    for (const char* record : foreign) {
        SCOPED_TRACE(record);
        Write(".Currency.dat.tmp-AAAAAA", "newer currency");
        Write(SaveCommit::kIntentName, record);
        SaveCommit::Recover(dir_);
        EXPECT_EQ(Read("Currency.dat"), "new currency");
        EXPECT_EQ(Read("settings.json"), "new settings");
        EXPECT_EQ(Entries(), (std::vector<std::string>{"Currency.dat", "settings.json"}));
    }
}

TEST_F(SaveCommitTest, SettingsCommitWithTheSaveFilesOfTheirFrame) {
    SettingsStore& settings = Settings::Store();
    ASSERT_TRUE(settings.Open(dir_));
    settings.SetInt("TotalXp", 11);
    SaveCommit::Stage(Path("Currency.dat"), Doc("<Currency CurrentExperienceLevel=\"2\"/>"));
    ASSERT_TRUE(SaveCommit::Commit());
    EXPECT_FALSE(settings.IsDirty());
    EXPECT_NE(Read("settings.json").find("11"), std::string::npos);
    EXPECT_NE(Read("Currency.dat").find("CurrentExperienceLevel=\"2\""), std::string::npos);
    settings = SettingsStore();
}

// Bytes this run last committed are not written again while the file stands as that commit left it;
// anything else happening to the file since makes the next commit write them.
TEST_F(SaveCommitTest, BytesTheDiskAlreadyHoldsAreNotWrittenAgain) {
    const std::string path = Path("Currency.dat");
    const std::string bytes = Doc("<Currency TotalCurrency=\"1\"/>");
    auto inode = [&] {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    struct Case {
        const char* between;
        std::function<void()> act;
        std::string staged;
        bool written;
    };
    const Case cases[] = {
        {"nothing", [] {}, bytes, false},
        {"other bytes staged", [] {}, Doc("<Currency TotalCurrency=\"2\"/>"), true},
        {"the file rewritten by someone else", [&] { Write("Currency.dat", "edited"); }, bytes, true},
        {"the file removed", [&] { RemoveFile(path); }, bytes, true},
        {"the file set aside", [&] { SaveCommit::SetAside(path); }, bytes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        SaveCommit::Stage(path, bytes);
        ASSERT_TRUE(SaveCommit::Commit());
        const ino_t before = inode();
        c.act();
        SaveCommit::Stage(path, c.staged);
        ASSERT_TRUE(SaveCommit::Commit());
        EXPECT_EQ(Read("Currency.dat"), c.staged);
        // A write renames a new file into place; for the others the bytes prove it.
        if (!c.written) {
            EXPECT_EQ(inode(), before);
        }
    }
}

// Files that are there but cannot be used are never written over.
TEST_F(SaveCommitTest, AFileThatCannotBeReadGoesAsideNumberedOrIsLeftAlone) {
    const std::string path = Path("Currency.dat");
    // Not regular files: a pipe must not stall the game, a folder must not pass for a file.
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    EXPECT_EQ(LoadSaveDocument(path), std::nullopt);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Currency.dat.corrupt"});
    ASSERT_TRUE(CreateDirectories(path));
    EXPECT_EQ(LoadSaveDocument(path), std::nullopt);
    // Damaged copies are kept, numbered; the last number is reused once all are taken.
    for (int i = 0; i < 4; ++i) {
        Write("Currency.dat", "damaged " + std::to_string(i));
        EXPECT_EQ(LoadSaveDocument(path), std::nullopt);
    }
    EXPECT_EQ(Read("Currency.dat.corrupt.3"), "damaged 0");
    EXPECT_EQ(Read("Currency.dat.corrupt.5"), "damaged 3");
    Write("Currency.dat", "damaged 4");
    EXPECT_EQ(LoadSaveDocument(path), std::nullopt);
    EXPECT_EQ(Read("Currency.dat.corrupt.5"), "damaged 4");

    // When even setting aside fails (here the last name is a folder in the way), the file is left as it is
    // and nothing is written over it this run.
    RemoveFile(Path("Currency.dat.corrupt.5"));
    ASSERT_TRUE(CreateDirectories(Path("Currency.dat.corrupt.5/x")));
    Write("Currency.dat", "<item><Currency TotalCurrency=\"608\"");
    logs_.clear();
    EXPECT_EQ(LoadSaveDocument(path), std::nullopt);
    EXPECT_TRUE(SaveCommit::Blocked(path));
    SaveSaveDocument(path, NewSaveDocument());
    EXPECT_EQ(LoadSaveDocument(path), std::nullopt);
    EXPECT_TRUE(SaveCommit::Commit());
    EXPECT_EQ(Read("Currency.dat"), "<item><Currency TotalCurrency=\"608\"");
    EXPECT_EQ(logs_.size(), 1u) << "said once";

    // A file its owner cannot read (not testable as root, who reads everything).
    if (geteuid() != 0) {
        SaveCommit::Discard();
        const std::string locked = Path("Task.dat");
        Write("Task.dat", "<item/>");
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        EXPECT_EQ(LoadSaveDocument(locked), std::nullopt);
        EXPECT_TRUE(FileExists(locked + ".corrupt"));
        SaveSaveDocument(locked, NewSaveDocument());
        EXPECT_TRUE(SaveCommit::Commit());
        struct stat st {};
        ASSERT_EQ(stat(locked.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0600, 0600u) << "the new file can be read back";
    }
}

}  // namespace
}  // namespace engine
