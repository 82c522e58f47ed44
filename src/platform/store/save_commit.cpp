/*
 * Holds new file contents in memory and writes them out as a group, so that an interrupted write
 * can be finished or undone at the next start. Stage fills a map that Commit first thins out with
 * DropUnchanged and then hands to WriteAll, which moves the entries it has written over to the
 * memory of what is on disk. Recover works from the intent record that WriteAll leaves behind when
 * it is stopped midway. SetAside and Block deal with files that could not be read. All of it
 * shares the one Data object from State, without locks.
 */
#include "platform/store/save_commit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/store/settings.h"

namespace engine {
namespace {

constexpr const char* kIntentHeader = "tallowmere save commit 1";
constexpr size_t kMaxIntentBytes = 64 * 1024;
constexpr int kCorruptCopies = 5;

std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The pairs of a record, or nullopt when it is not one this game wrote: each temporary must be the
// temporary of its own file, and no name may leave the folder.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseIntent(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kIntentHeader) return std::nullopt;
    std::vector<std::pair<std::string, std::string>> pairs;
    while (std::getline(in, line)) {
        if (line == "end") return pairs;
        size_t tab = line.find('\t');
        if (tab == std::string::npos) return std::nullopt;
        std::string tmp = line.substr(0, tab), file = line.substr(tab + 1);
        // For the file a.xml a temporary starting with .a.xml.tmp- passes and one for b.xml does
        // not. One bad pair rejects the whole record, even if earlier pairs were good.
        if (file.empty() || file.find('/') != std::string::npos || file == "." || file == ".." ||
            !IsTempFileName(tmp) || tmp.find('/') != std::string::npos ||
            tmp.rfind("." + file + ".tmp-", 0) != 0)
            return std::nullopt;
        pairs.emplace_back(std::move(tmp), std::move(file));
    }
    return std::nullopt;  // no "end": not a whole record
}

// The file as it stands on disk (inode, size, change time), or false when it is not there.
bool Stat(const std::string& path, std::uint64_t& inode, std::uint64_t& size, std::int64_t& changedNs) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    inode = static_cast<std::uint64_t>(st.st_ino);
    size = static_cast<std::uint64_t>(st.st_size);
    // Whole nanoseconds in one number: 2 s and 5 ns become 2000000005. The change time may move on
    // a rename as well as on a write, so it must be read after the file is in place.
    changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return true;
}

}  // namespace

SaveCommit::Data& SaveCommit::State() {
    static Data d;
    return d;
}

void SaveCommit::Stage(const std::string& path, std::string bytes) {
    Data& d = State();
    if (d.blocked.count(path)) return;
    d.staged[path] = std::move(bytes);
}

// The pointer leads into the staged map: it ends when that entry is committed, blocked or
// discarded, and a new staging changes the text behind it.
const std::string* SaveCommit::Staged(const std::string& path) {
    Data& d = State();
    auto it = d.staged.find(path);
    return it == d.staged.end() ? nullptr : &it->second;
}

void SaveCommit::Discard() {
    Data& d = State();
    d.staged.clear();
    d.blocked.clear();
    d.written.clear();
    d.failing = false;
}

void SaveCommit::Block(const std::string& path, const std::string& why) {
    Data& d = State();
    // insert reports false for a path that is already blocked, which keeps the log to one line per
    // file.
    if (!d.blocked.insert(path).second) return;
    // Bytes staged before the block must go too, or the next Commit would still write them.
    d.staged.erase(path);
    d.written.erase(path);
    LogError("save file " + path + " cannot be read or set aside (" + why +
             "); the game goes on without saving it, so nothing is written over it");
}

std::optional<std::string> SaveCommit::SetAside(const std::string& path) {
    std::string aside = path + ".corrupt";
    // The loop stops at the first free name. With .corrupt and .corrupt.2 taken it ends on
    // .corrupt.3; with .corrupt to .corrupt.4 taken it ends on .corrupt.5 without testing it, and
    // the rename replaces what is there. symlink_status looks at a link itself, so a dangling link
    // counts as taken.
    for (int n = 2; n <= kCorruptCopies &&
                    std::filesystem::symlink_status(aside).type() != std::filesystem::file_type::not_found;
         ++n)
        aside = path + ".corrupt." + std::to_string(n);
    State().written.erase(path);
    if (::rename(path.c_str(), aside.c_str()) != 0) return std::nullopt;
    SyncFolder(ParentPath(path));
    return aside;
}

void SaveCommit::DropUnchanged() {
    Data& d = State();
    for (auto it = d.staged.begin(); it != d.staged.end();) {
        auto w = d.written.find(it->first);
        std::uint64_t inode = 0, size = 0;
        std::int64_t changed = 0;
        // The bytes are compared first, and the disk is asked just when they match. A file changed
        // or removed from outside fails the test and stays staged.
        if (w != d.written.end() && w->second.bytes == it->second && Stat(it->first, inode, size, changed) &&
            inode == w->second.inode && size == w->second.size && changed == w->second.changedNs)
            it = d.staged.erase(it);
        else
            ++it;
    }
}

void SaveCommit::Remember(const std::string& path, std::string bytes) {
    Data& d = State();
    Written w;
    // Without a known disk state the old entry must go, so that the next staging of this file is
    // written.
    if (!Stat(path, w.inode, w.size, w.changedNs)) {
        d.written.erase(path);
        return;
    }
    w.bytes = std::move(bytes);
    d.written[path] = std::move(w);
}

bool SaveCommit::Commit() {
    // Settings are staged before the empty check, so a change in them alone still leads to a
    // commit, and otherwise they share the one of the save files.
    Settings::Store().StageIfDirty();
    Data& d = State();
    DropUnchanged();
    if (d.staged.empty()) return true;
    const bool ok = WriteAll();
    if (ok) {
        if (d.failing) LogInfo("saves are written again");
        d.failing = false;
    } else {
        d.failing = true;
    }
    return ok;
}

// One commit per folder (the game keeps every save in one; tests may use two).
bool SaveCommit::WriteAll() {
    Data& d = State();
    std::map<std::string, std::vector<std::string>> byFolder;
    // The paths are copied, which lets the loop below erase entries from staged as it goes.
    for (const auto& [path, bytes] : d.staged) byFolder[ParentPath(path)].push_back(path);

    bool allOk = true;
    for (const auto& [folder, paths] : byFolder) {
        std::string error;
        std::vector<std::string> temps;
        // Used for failures before the folder's first save file is renamed, so the old files are
        // untouched. The staged bytes are kept for the next Commit.
        auto abandon = [&] {
            for (const std::string& t : temps) ::unlink(t.c_str());
            if (!d.failing) LogError("saves not written (" + error + "); will retry");
            allOk = false;
        };
        for (const std::string& path : paths) {
            std::optional<std::string> tmp = WriteTempFile(path, d.staged[path], &error);
            if (!tmp) break;
            temps.push_back(*tmp);
        }
        if (temps.size() != paths.size()) {
            abandon();
            continue;
        }
        const std::string intent = JoinPath(folder, kIntentName);
        if (paths.size() > 1) {
            // A single rename is atomic by itself; several need the record.
            std::string record = std::string(kIntentHeader) + "\n";
            // One line per pair, the temporary first, then a tab and the file; ParseIntent takes a
            // record without the closing end line as incomplete.
            for (size_t i = 0; i < paths.size(); ++i)
                record += FileNameOf(temps[i]) + "\t" + FileNameOf(paths[i]) + "\n";
            record += "end\n";
            std::optional<std::string> recordTmp = WriteTempFile(intent, record, &error);
            if (!recordTmp || !ReplaceFile(*recordTmp, intent, &error)) {
                if (recordTmp) ::unlink(recordTmp->c_str());
                abandon();
                continue;
            }
            // The record must be on disk before any file is replaced.
            SyncFolder(folder);
        }
        size_t renamed = 0;
        for (; renamed < paths.size(); ++renamed)
            if (!ReplaceFile(temps[renamed], paths[renamed], &error)) break;
        // The renames must reach the disk before the record is removed, or a power loss could keep
        // some of them with nothing left to finish the rest.
        SyncFolder(folder);
        if (renamed < paths.size()) {
            // The record stays: the next start finishes what is left. This run retries the rest.
            for (size_t i = 0; i < renamed; ++i) {
                Remember(paths[i], std::move(d.staged[paths[i]]));
                d.staged.erase(paths[i]);
            }
            if (!d.failing) LogError("saves only partly written (" + error + "); will retry");
            allOk = false;
            continue;
        }
        if (paths.size() > 1) ::unlink(intent.c_str());
        for (const std::string& path : paths) {
            Remember(path, std::move(d.staged[path]));
            d.staged.erase(path);
        }
    }
    return allOk;
}

void SaveCommit::Recover(const std::string& folder) {
    State().written.clear();  // the folder is read anew
    const std::string intent = JoinPath(folder, kIntentName);
    FileRead r = ReadFileChecked(intent, kMaxIntentBytes);
    if (r.status == FileRead::Status::Failed) {
        LogWarn("unfinished save record " + intent + " cannot be read (" + r.error + "); removed");
        RemoveFile(intent);
    } else if (r.status == FileRead::Status::Ok) {
        if (auto pairs = ParseIntent(r.bytes)) {
            int finished = 0;
            std::string error;
            for (const auto& [tmp, file] : *pairs) {
                const std::string tmpPath = JoinPath(folder, tmp);
                if (!FileExists(tmpPath)) continue;  // replaced before the stop
                if (ReplaceFile(tmpPath, JoinPath(folder, file), &error))
                    ++finished;
                else
                    LogError(error);
            }
            // Same order as in WriteAll: the renames are synced first and the record is removed
            // after.
            SyncFolder(folder);
            LogInfo("finished an interrupted save in " + folder + ": " + std::to_string(finished) + " of " +
                    std::to_string(pairs->size()) + " files were still to be replaced");
        } else {
            LogWarn("unfinished save record " + intent + " is not one this game writes; removed");
        }
        RemoveFile(intent);
    }
    // Temporaries without a record belong to a commit that never started replacing: rolling back is
    // removing them.
    std::error_code ec;
    int removed = 0;
    // With an error code, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (IsTempFileName(name) && RemoveFile(e.path().string())) ++removed;
    }
    if (removed > 0)
        LogInfo("removed " + std::to_string(removed) + " unfinished temporary files in " + folder);
}

}  // namespace engine
