#pragma once
// Switches the C library to a decimal-comma locale (German) for a test. A machine that has not installed
// it gets it built with localedef into a folder of its own, found through LOCPATH, so the test runs
// everywhere (scripts/install-deps installs the locale sources, the "locales" package).
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace testing_support {

inline bool UseCommaLocale(std::string& why) {
    namespace fs = std::filesystem;
    const char* name = "de_DE.UTF-8";
    if (std::setlocale(LC_ALL, name)) return true;
    const fs::path dir = fs::temp_directory_path() / ("tm_locales_" + std::to_string(::getuid()));
    if (!fs::exists(dir / name / "LC_NUMERIC")) {
        // Built aside and moved in whole, so tests running at once never read a half-built locale.
        const fs::path work = dir / ("build_" + std::to_string(::getpid()));
        std::error_code ec;
        fs::create_directories(work, ec);
        const std::string cmd =
            "localedef -i de_DE -f UTF-8 '" + (work / name).string() + "' >/dev/null 2>&1";
        (void)std::system(cmd.c_str());  // warnings give a non-zero code; the files tell
        if (fs::exists(work / name / "LC_NUMERIC")) fs::rename(work / name, dir / name, ec);
        fs::remove_all(work, ec);
    }
    ::setenv("LOCPATH", dir.c_str(), 1);
    if (std::setlocale(LC_ALL, name)) return true;
    why =
        "cannot build the de_DE locale with localedef (are the locale sources of the \"locales\" package "
        "installed? scripts/install-deps installs them)";
    return false;
}

}  // namespace testing_support
