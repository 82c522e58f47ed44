/*
 * Checks the facts DeviceFacts gathers about the machine, first on the real system and then
 * against a made-up root folder. FakeRoot supplies that folder: a test writes the system files it
 * wants, passes the path to DeviceFacts::Read and compares the result, so the outcome does not
 * depend on the host's own files. Screen size and app version are not part of that snapshot and
 * are fetched anew on each call.
 */
#include "platform/services/device_facts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/application.h"
#include "platform/input/camera.h"

namespace engine {
namespace {

// A stand-in system root with only the files a test writes.
class FakeRoot {
  public:
    FakeRoot() {
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folder.
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("tm_device_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~FakeRoot() {
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would hold the same path, and whichever object died first would delete the folder
    // under the other.
    FakeRoot(const FakeRoot&) = delete;
    FakeRoot& operator=(const FakeRoot&) = delete;
    // The relative path must not start with a slash: joining an absolute path replaces path_, and
    // the file would land in the real system.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Read opens the file.
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

TEST(DeviceFacts, ThisMachineHasEveryFact) {
    const DeviceFacts& f = DeviceFacts::Get();
    EXPECT_FALSE(f.deviceModel.empty());
    EXPECT_FALSE(f.deviceName.empty());
    EXPECT_NE(f.deviceName, "unknown");
    EXPECT_EQ(f.operatingSystem.rfind("Linux ", 0), 0u) << f.operatingSystem;
    EXPECT_GT(f.systemMemorySize, 0);
    EXPECT_EQ(f.systemMemoryText(), std::to_string(f.systemMemorySize));
    EXPECT_EQ(&DeviceFacts::Get(), &f);
}

TEST(DeviceFacts, ModelAndSystemNameComeFromTheSystemFiles) {
    FakeRoot root;
    // Spaces, the tab and the line break around the name must go, while those between its words
    // stay.
    root.Write("sys/devices/virtual/dmi/id/product_name", "  ThinkPad X1 Carbon\t\n");
    root.Write("etc/os-release",
               "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 \\\"bookworm\\\"\"\n");
    const DeviceFacts f = DeviceFacts::Read(root.path());
    EXPECT_EQ(f.deviceModel, "ThinkPad X1 Carbon");
    const std::string os = f.operatingSystem;
    // Compares the tail alone, because the text in front of it comes from the running kernel and
    // differs between machines.
    EXPECT_EQ(os.substr(os.size() - std::string("Debian GNU/Linux 12 \"bookworm\"").size()),
              "Debian GNU/Linux 12 \"bookworm\"")
        << os;
}

TEST(DeviceFacts, MissingOrPlaceholderFilesFallBack) {
    FakeRoot empty;
    const DeviceFacts none = DeviceFacts::Read(empty.path());
    EXPECT_EQ(none.deviceModel, "Desktop");
    EXPECT_FALSE(none.operatingSystem.empty());  // the kernel still names itself
    EXPECT_FALSE(none.deviceName.empty());

    FakeRoot filler;
    filler.Write("sys/devices/virtual/dmi/id/product_name", "To Be Filled By O.E.M.\n");
    // This root has no etc/os-release, so the name must come from the second location, and single
    // quotes are stripped like double ones.
    filler.Write("usr/lib/os-release", "PRETTY_NAME='Arch Linux'\n");
    const DeviceFacts f = DeviceFacts::Read(filler.path());
    EXPECT_EQ(f.deviceModel, "Desktop");
    EXPECT_NE(f.operatingSystem.find(", Arch Linux"), std::string::npos) << f.operatingSystem;
}

TEST(DeviceFacts, ScreenAndAppFactsAreReadLive) {
    // These are globals shared with the other tests, so their values are saved here and put back
    // at the end.
    const int w = Screen::width, h = Screen::height;
    const std::string version = Application::version;
    Screen::width = 800;
    Screen::height = 600;
    Application::version = "9.8.7";
    EXPECT_EQ(DeviceFacts::screenResolution().rfind("800 x 600", 0), 0u);
    EXPECT_EQ(DeviceFacts::appVersion(), "9.8.7");
    EXPECT_EQ(DeviceFacts::productName(), Application::productName);
    Screen::width = w;
    Screen::height = h;
    Application::version = version;
}

}  // namespace
}  // namespace engine
