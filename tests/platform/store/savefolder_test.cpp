/*
 * Checks where save files go and that a file name cannot lead out of that folder.
 * PathForDocumentsFile and SaveFolder::Choose work from their arguments alone, so plain tables
 * cover them. SaveFolder::Resolve creates the folder and remembers it for the whole process, and
 * Path and PathFor then answer from it, so those tests run in a temporary folder and clear the
 * remembered value afterwards.
 */
#include "platform/store/savefolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/store/store_fixture.h"

namespace engine {
namespace {

// Each row passes both folders although a platform uses just one of them, and an empty want means
// the path is refused.
struct PlatformCase {
    RuntimePlatform platform;
    const char* persistent;
    const char* data;
    const char* file;
    const char* want;
};

TEST(PathForDocumentsFile, FollowsEachPlatformsRule) {
    // Android and Other drop the last part of their folder. IPhone drops two and adds Documents,
    // so /var/app/Game.app/Data becomes /var/app/Documents.
    const PlatformCase cases[] = {
        {RuntimePlatform::Android, "/data/x/files", "/ignored/Data", "Currency.dat", "/data/x/Currency.dat"},
        {RuntimePlatform::IPhone, "/ignored", "/var/app/Game.app/Data", "Currency.dat",
         "/var/app/Documents/Currency.dat"},
        {RuntimePlatform::Other, "/ignored", "/opt/tallowmere/Game_Data", "Task.dat",
         "/opt/tallowmere/Task.dat"},
        {RuntimePlatform::Android, "/files", "", "Task.dat", "/Task.dat"},
        // Degenerate paths and unsafe names give no path at all.
        {RuntimePlatform::Android, "files", "", "Task.dat", ""},
        {RuntimePlatform::IPhone, "", "Data", "Task.dat", ""},
        {RuntimePlatform::Other, "", "/opt/game/Data", "../Task.dat", ""},
        {RuntimePlatform::Other, "", "/opt/game/Data", "sub/Task.dat", ""},
        {RuntimePlatform::Android, "/data/x/files", "", "..", ""},
        {RuntimePlatform::Android, "/data/x/files", "", "", ""},
    };
    SetLogSink([](LogLevel, const std::string&) {});
    for (const PlatformCase& c : cases) {
        EXPECT_EQ(PathForDocumentsFile(c.platform, c.persistent, c.data, c.file), c.want)
            << c.persistent << " | " << c.data << " | " << c.file;
    }
    // The sink is shared by the process, so it is reset here or later tests would stay silent.
    SetLogSink(nullptr);
}

TEST(SaveFolder, ChoosesOverrideThenXdgThenHome) {
    EXPECT_EQ(SaveFolder::Choose(std::string("/tmp/mine"), "/xdg", "/home/u"), "/tmp/mine");
    EXPECT_EQ(SaveFolder::Choose(std::nullopt, "/xdg", "/home/u"), "/xdg/tallowmere");
    // An empty override counts as none. A relative or empty XDG value is passed over in the same
    // way below, and with no home either the result is empty.
    EXPECT_EQ(SaveFolder::Choose(std::string(), "/xdg", "/home/u"), "/xdg/tallowmere");
    EXPECT_EQ(SaveFolder::Choose(std::nullopt, "relative/xdg", "/home/u"), "/home/u/.local/share/tallowmere");
    EXPECT_EQ(SaveFolder::Choose(std::nullopt, "", "/home/u"), "/home/u/.local/share/tallowmere");
    EXPECT_EQ(SaveFolder::Choose(std::nullopt, nullptr, "/home/u"), "/home/u/.local/share/tallowmere");
    EXPECT_EQ(SaveFolder::Choose(std::nullopt, nullptr, nullptr), "");
}

class SaveFolderTest : public testing::StoreTest {
  protected:
    void TearDown() override {
        // The folder is process-wide state and would otherwise still point into this test's
        // directory during the next test.
        SaveFolder::Set("");
        StoreTest::TearDown();
    }
};

TEST_F(SaveFolderTest, ResolveCreatesTheFolderAndPathForStaysInside) {
    const std::string folder = Path("deep/data");
    ASSERT_EQ(SaveFolder::Resolve(folder), folder);
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_EQ(SaveFolder::Path(), folder);
    EXPECT_EQ(SaveFolder::PathFor("Currency.dat"), folder + "/Currency.dat");

    // The name must be a single plain component. Even x..y is refused, since two dots anywhere in
    // it are enough.
    for (const char* bad : {"../Currency.dat", "/etc/passwd", "a/b", "..", ".", "", "a\\b", "x..y"}) {
        logs_.clear();
        EXPECT_EQ(SaveFolder::PathFor(bad), "") << bad;
        EXPECT_EQ(logs_.size(), 1u) << bad;
    }
}

TEST_F(SaveFolderTest, ResolveUsesXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    std::optional<std::string> folder = SaveFolder::Resolve(std::nullopt);
    // The variable is restored before the assertions, which may leave the test early, and an unset
    // variable goes back to unset instead of empty.
    if (old) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    ASSERT_EQ(folder, Path("tallowmere"));
    EXPECT_TRUE(DirectoryExists(*folder));
}

TEST_F(SaveFolderTest, ResolveFailsWhenAFileIsInTheWay) {
    Write("blocker", "x");
    // A regular file cannot have a child folder, so creation fails and PathFor has no folder to
    // build on.
    EXPECT_EQ(SaveFolder::Resolve(Path("blocker/data")), std::nullopt);
    EXPECT_FALSE(logs_.empty());
    EXPECT_EQ(SaveFolder::PathFor("Currency.dat"), "");
}

}  // namespace
}  // namespace engine
