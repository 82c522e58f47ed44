/*
 * Checks the path and file helpers against a real folder. The fixture makes a temporary folder for
 * each test and redirects the log into a list, so a test can tell which failures are reported and
 * whether the message names the path. The functions report failure through their return value, and
 * a missing file is treated as a normal answer where that makes sense. Path joining and splitting
 * work on strings alone and need no fixture.
 */
#include "platform/base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "tm-files-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place with a unique ending, so it needs the
        // string's own writable buffer.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The sink captures this fixture, so TearDown must put the old one back before the object
        // goes away.
        oldSink_ = SetLogSink([this](LogLevel, const std::string& line) { logs_.push_back(line); });
    }
    void TearDown() override {
        SetLogSink(oldSink_);
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return JoinPath(dir_, name); }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        return names;
    }

    std::string dir_;
    std::vector<std::string> logs_;
    LogSink oldSink_;
};

TEST(Paths, JoinAndParent) {
    // An absolute second part replaces the first, an empty part leaves the other unchanged, and an
    // existing slash is not doubled.
    const std::tuple<const char*, const char*, const char*> joins[] = {
        {"a", "b", "a/b"},     {"a/", "b", "a/b"}, {"", "b", "b"},
        {"a", "/abs", "/abs"}, {"a", "", "a"},     {"/data/x", "Currency.dat", "/data/x/Currency.dat"},
    };
    for (const auto& [a, b, want] : joins) EXPECT_EQ(JoinPath(a, b), want) << a << " + " << b;

    // Trailing and repeated slashes are ignored, a bare name has no parent, and the root is its
    // own parent.
    const std::pair<const char*, const char*> parents[] = {
        {"/data/x/files", "/data/x"}, {"a/b/", "a"}, {"/a", "/"}, {"name", ""}, {"/", "/"}, {"a//b", "a"},
    };
    for (const auto& [path, want] : parents) EXPECT_EQ(ParentPath(path), want) << path;
}

TEST_F(FilesTest, AtomicWriteReplacesWholeAndLeavesNothingBehind) {
    const std::string path = Path("save.dat");
    // The length is given explicitly because the text contains a zero byte, where a plain C string
    // would end after "a".
    const std::string binary("a\0b\xff", 4);
    ASSERT_TRUE(WriteFileAtomic(path, "first version, longer than the second"));
    // The second content is shorter than the first, so writing over the old file without cutting
    // it would leave a visible tail.
    ASSERT_TRUE(WriteFileAtomic(path, binary));
    EXPECT_EQ(ReadFile(path), binary);
    EXPECT_EQ(Entries(), std::vector<std::string>{"save.dat"});

    // Replacing a file must keep its permissions: 0600 is set here and must still be there after
    // the next write, which also covers empty content.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(WriteFileAtomic(path, ""));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_TRUE(logs_.empty());
}

TEST_F(FilesTest, FailuresAreLoggedWithThePath) {
    const std::string missingFolder = Path("nope/save.dat");
    EXPECT_FALSE(WriteFileAtomic(missingFolder, "x"));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(missingFolder), std::string::npos) << logs_[0];

    logs_.clear();
    EXPECT_EQ(ReadFile(Path("missing")), std::nullopt);
    EXPECT_TRUE(logs_.empty()) << "a missing file is an answer, not an error";
    // A folder exists but cannot be read as a file, so unlike a missing file this one is logged.
    EXPECT_EQ(ReadFile(dir_), std::nullopt);
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(dir_), std::string::npos);

    logs_.clear();
    EXPECT_FALSE(MoveFile(Path("missing"), Path("other")));
    ASSERT_EQ(logs_.size(), 1u);
    EXPECT_NE(logs_[0].find(Path("missing")), std::string::npos);
}

TEST_F(FilesTest, FoldersAndMoves) {
    const std::string nested = Path("a/b/c");
    EXPECT_TRUE(CreateDirectories(nested));
    // The second call finds the folders in place and still reports success.
    EXPECT_TRUE(CreateDirectories(nested));
    EXPECT_TRUE(DirectoryExists(nested));
    EXPECT_FALSE(FileExists(nested));

    ASSERT_TRUE(WriteFileAtomic(Path("file"), "x"));
    EXPECT_TRUE(FileExists(Path("file")));
    // A path below a regular file cannot become a folder, so this fails and is logged.
    EXPECT_FALSE(CreateDirectories(Path("file/sub")));
    EXPECT_FALSE(logs_.empty());

    ASSERT_TRUE(WriteFileAtomic(Path("target"), "old"));
    // Moving onto an existing file replaces its content.
    EXPECT_TRUE(MoveFile(Path("file"), Path("target")));
    EXPECT_FALSE(FileExists(Path("file")));
    EXPECT_EQ(ReadFile(Path("target")), "x");

    EXPECT_TRUE(RemoveFile(Path("target")));
    // Removing a file that is already gone counts as success, because the wanted state is reached.
    EXPECT_TRUE(RemoveFile(Path("target")));
    EXPECT_FALSE(FileExists(Path("target")));
}

}  // namespace
}  // namespace engine
