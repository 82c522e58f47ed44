/*
 * Works out where save files live and turns a plain file name into a full path there. Resolve
 * reads the environment, lets Choose pick the folder, prepares it on disk and stores it in
 * g_folder, which PathFor then joins with each name it accepts. Until Resolve or Set has run,
 * PathFor has no folder and gives "". PathForDocumentsFile stands apart: it works from its
 * arguments alone and never reads g_folder.
 */
#include "platform/store/savefolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/store/save_commit.h"

namespace engine {
namespace {

std::string g_folder;

// The text up to, not including, the last '/'; nullopt when there is none. A file in the root has "/" as
// its folder, so the result never turns into a relative path.
std::optional<std::string_view> UpToLastSlash(std::string_view path) {
    // "/data/app" gives "/data", and "/app" gives "/". A trailing slash counts as the last one, so
    // "/data/app/" gives "/data/app".
    size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return std::nullopt;
    return slash == 0 ? std::string_view("/") : path.substr(0, slash);
}

std::string HomeFromPasswd() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit, hence the fallback size.
    std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) != 0 || !found || !found->pw_dir) return {};
    // pw_dir points into buf, so the text has to be copied into the returned string before buf
    // goes away.
    return found->pw_dir;
}

}  // namespace

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == ".") return false;
    if (name.find("..") != std::string_view::npos) return false;
    // The explicit length 3 keeps the NUL in the searched set; built from the bare literal, the
    // view would end before it.
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string PathForDocumentsFile(RuntimePlatform platform, std::string_view persistentDataPath,
                                 std::string_view dataPath, std::string_view fileName) {
    if (!IsSafeFileName(fileName)) {
        LogError("refused save file name \"" + std::string(fileName) + "\": it must be a plain file name");
        return {};
    }
    std::optional<std::string_view> folder;
    switch (platform) {
        case RuntimePlatform::Android:
            folder = UpToLastSlash(persistentDataPath);
            break;
        case RuntimePlatform::IPhone: {
            // "/var/App.app/Data" becomes "/var/App.app", whose parent "/var" gives
            // "/var/Documents". A path shorter than five characters becomes empty, has no slash
            // and falls through to the shared error below.
            std::string_view app = dataPath.substr(0, dataPath.size() >= 5 ? dataPath.size() - 5 : 0);
            if (std::optional<std::string_view> parent = UpToLastSlash(app))
                return JoinPath(JoinPath(*parent, "Documents"), fileName);
            break;
        }
        case RuntimePlatform::Other:
            folder = UpToLastSlash(dataPath);
            break;
    }
    if (!folder) {
        LogError("no save folder for \"" + std::string(fileName) + "\": data path \"" +
                 std::string(platform == RuntimePlatform::Android ? persistentDataPath : dataPath) +
                 "\" has no parent");
        return {};
    }
    return JoinPath(*folder, fileName);
}

std::string SaveFolder::Choose(const std::optional<std::string>& dataDirOverride, const char* xdgDataHome,
                               const char* home) {
    // An empty override counts as none given. One that is set is used as it stands, without the
    // "tallowmere" subfolder the other two choices add.
    if (dataDirOverride && !dataDirOverride->empty()) return *dataDirOverride;
    // The XDG rules say a relative value is to be ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return JoinPath(xdgDataHome, "tallowmere");
    if (home && home[0] != '\0') return JoinPath(JoinPath(home, ".local/share"), "tallowmere");
    return {};
}

std::optional<std::string> SaveFolder::Resolve(std::optional<std::string> dataDirOverride) {
    const char* home = std::getenv("HOME");
    // Declared outside the block because home may point into it until Choose has returned.
    std::string passwdHome;
    if (!home || !*home) {
        passwdHome = HomeFromPasswd();
        home = passwdHome.c_str();
    }
    std::string folder = Choose(dataDirOverride, std::getenv("XDG_DATA_HOME"), home);
    if (folder.empty()) {
        LogError("no save folder: neither --data-dir, $XDG_DATA_HOME nor a home folder is known");
        return std::nullopt;
    }
    if (!CreateDirectories(folder)) {
        LogError("cannot use save folder " + folder);
        return std::nullopt;
    }
    // Recovery comes before g_folder is set, so PathFor hands out no path in this folder while an
    // interrupted commit there is still unsettled. The failures above return early and leave the
    // earlier folder in place.
    SaveCommit::Recover(folder);
    g_folder = folder;
    LogInfo("save folder: " + folder);
    return folder;
}

const std::string& SaveFolder::Path() {
    return g_folder;
}

void SaveFolder::Set(std::string folder) {
    g_folder = std::move(folder);
}

std::string SaveFolder::PathFor(std::string_view fileName) {
    if (!IsSafeFileName(fileName)) {
        LogError("refused save file name \"" + std::string(fileName) + "\": it must be a plain file name");
        return {};
    }
    if (g_folder.empty()) {
        LogError("no save folder yet for \"" + std::string(fileName) + "\"");
        return {};
    }
    return JoinPath(g_folder, fileName);
}

}  // namespace engine
