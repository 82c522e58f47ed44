/*
 * Reads, writes, moves and removes files and folders through POSIX calls, turning errno into
 * readable text. Reads go through ReadChecked, which sorts the outcome into ok, missing or failed;
 * ReadFile adds the logging. An atomic write runs WriteTempFile, ReplaceFile and SyncFolder in
 * that order, so the target's name points at the new bytes only after those are synced. A caller
 * using the halves itself must keep that order, and must unlink the temporary file when
 * ReplaceFile fails.
 */
#include "platform/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "platform/base/log.h"

namespace engine {
namespace {

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

void LogFailure(const char* what, const std::string& path, int err) {
    LogError(std::string(what) + " " + path + ": " + ErrnoText(err));
}

// Writes everything, retrying on short writes and signals.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            // A signal that arrives before any byte is written gives EINTR; nothing was consumed,
            // so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool SyncFolder(const std::string& folder) {
    // ParentPath gives "" for a bare file name, which here means the current folder.
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    int rc = ::fsync(dfd);
    ::close(dfd);
    return rc == 0;
}

namespace {

// The part after the last slash: "saves/a.json" -> "a.json". A path that ends in a slash gives an
// empty name.
std::string_view FileName(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts and a dangling link does
    // not.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {
// Reads at most HEAD bytes from the start (all of it for SIZE_MAX), failing past MAXBYTES, straight into
// the result (no second copy through a buffer).
FileRead ReadChecked(const std::string& path, size_t maxBytes, size_t head) {
    FileRead r;
    auto fail = [&](const char* what, int err) {
        r.status = FileRead::Status::Failed;
        r.error = std::string(what) + " " + path + ": " + ErrnoText(err);
        r.bytes.clear();
        return r;
    };
    // Non-blocking, so a pipe in a file's place cannot stall the open; only regular files are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // The status starts as Missing, so returning the untouched result reports a missing file.
        // Any other open error counts as Failed.
        if (errno == ENOENT) return r;
        return fail("cannot open", errno);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may overwrite errno, so the cause is kept first.
        int err = errno;
        ::close(fd);
        return fail("cannot read", err);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        r.status = FileRead::Status::Failed;
        r.error = "cannot read " + path + ": not a regular file";
        return r;
    }
    r.size = static_cast<uint64_t>(st.st_size);
    // Turns an oversized file away before any memory is reserved for it. The check inside the read
    // loop is still needed, as the file can grow after fstat.
    if (r.size > maxBytes) {
        ::close(fd);
        r.status = FileRead::Status::Failed;
        r.error = "cannot read " + path + ": " + std::to_string(st.st_size) + " bytes, more than the " +
                  std::to_string(maxBytes) + " allowed";
        return r;
    }
    // One byte more than the file holds, so the read that finds the end needs no growing.
    r.bytes.resize(static_cast<size_t>(std::min<uint64_t>(r.size + 1, head)));
    size_t got = 0;
    while (got < head) {
        // Reached when the file holds more than fstat said, as with /proc files that report size
        // 0. The buffer must have room here, since a read of zero bytes returns 0 and would pass
        // for the end of the file.
        if (got == r.bytes.size()) r.bytes.resize(std::min(head, got + 65536));  // it grows while read
        ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            return fail("cannot read", err);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
        if (got > maxBytes) {
            ::close(fd);
            r.status = FileRead::Status::Failed;
            r.error =
                "cannot read " + path + ": more than the " + std::to_string(maxBytes) + " bytes allowed";
            r.bytes.clear();
            return r;
        }
    }
    ::close(fd);
    // Cuts off the spare room, so that the result holds just the bytes that were read.
    r.bytes.resize(got);
    // A whole read knows the true length even if the file changed after fstat. A head read keeps
    // the size from fstat.
    if (head == SIZE_MAX) r.size = got;
    r.status = FileRead::Status::Ok;
    return r;
}
}  // namespace

FileRead ReadFileChecked(const std::string& path, size_t maxBytes) {
    return ReadChecked(path, maxBytes, SIZE_MAX);
}

FileRead ReadFileHead(const std::string& path, size_t headBytes) {
    // No size limit applies, because a large file is fine when only its start is read. Zero head
    // bytes give Ok with no bytes and the size filled in.
    return ReadChecked(path, SIZE_MAX, headBytes);
}

std::optional<std::string> ReadFile(const std::string& path) {
    FileRead r = ReadFileChecked(path);
    if (r.status == FileRead::Status::Ok) return std::move(r.bytes);
    if (r.status == FileRead::Status::Failed) LogError(r.error);
    return std::nullopt;
}

std::optional<std::string> WriteTempFile(const std::string& path, std::string_view bytes,
                                         std::string* error) {
    auto report = [&](const char* what, int err) {
        *error = std::string(what) + " " + path + ": " + ErrnoText(err);
    };
    // The temporary file must share the target's folder, since rename cannot cross file systems.
    // "saves/a.json" gives "saves/.a.json.tmp-XXXXXX".
    std::string tmpl = JoinPath(ParentPath(path), "." + std::string(FileName(path)) + ".tmp-XXXXXX");
    // mkostemp writes the chosen name over the six X's, so it needs a writable, null-terminated
    // copy.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        report("cannot create a temporary file for", errno);
        return std::nullopt;
    }
    const std::string tmp(name.data());
    auto fail = [&](const char* what) -> std::optional<std::string> {
        // Taken before close and unlink, either of which may change errno.
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        report(what, err);
        return std::nullopt;
    };
    // mkstemp makes the file private; keep the target's bits, else the usual ones for a user file. The owner
    // can always read and write it: a save the game cannot read back would reset it at every start.
    struct stat st {};
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    // For a target with mode 0400 the new file gets 0600. This goes through the descriptor, so the
    // umask does not apply.
    if (::fchmod(fd, mode | S_IRUSR | S_IWUSR) != 0) return fail("cannot set permissions for");
    if (!WriteAll(fd, bytes)) return fail("cannot write");
    // The bytes must be on disk before the rename; otherwise a power cut could leave the new name
    // on an empty or partial file.
    if (::fsync(fd) != 0) return fail("cannot sync");
    // Does not use fail(), which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        report("cannot close", err);
        return std::nullopt;
    }
    return tmp;
}

bool ReplaceFile(const std::string& tmp, const std::string& path, std::string* error) {
#ifdef TM_TEST_HOOKS
    // The kill test's switch: TM_KILL_AT_REPLACE=K stops the process just before its K-th replacement.
    static const long killAt = [] {
        const char* v = std::getenv("TM_KILL_AT_REPLACE");
        return v ? std::strtol(v, nullptr, 10) : 0L;
    }();
    static long replacements = 0;
    // SIGKILL cannot be caught, so no cleanup runs: the target keeps its old bytes and the
    // temporary file stays behind. An unset or non-numeric variable gives 0, which turns the
    // switch off.
    if (killAt > 0 && ++replacements == killAt) ::raise(SIGKILL);
#endif
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        *error = "cannot replace " + path + ": " + ErrnoText(errno);
        return false;
    }
    return true;
}

bool IsTempFileName(std::string_view name) {
    constexpr std::string_view kMark = ".tmp-";
    // The shortest name is a dot, one character, the mark and six random characters, 13 in all.
    // The length check also keeps the subtraction below from wrapping around.
    if (name.size() < 1 + 1 + kMark.size() + 6 || name.front() != '.') return false;
    // In ".save.tmp-Ab12Cd", 16 characters long, the mark is looked for at 16 - 6 - 5 = 5.
    return name.substr(name.size() - 6 - kMark.size(), kMark.size()) == kMark;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    std::string why;
    std::optional<std::string> tmp = WriteTempFile(path, bytes, &why);
    bool ok = tmp.has_value();
    // ReplaceFile leaves the temporary file in place when it fails, so it is removed here.
    if (ok && !ReplaceFile(*tmp, path, &why)) {
        ::unlink(tmp->c_str());
        ok = false;
    }
    if (!ok) {
        if (error)
            *error = std::move(why);
        else
            LogError(why);
        return false;
    }
    // The new name must reach the disk too, or a power cut could bring back the old file.
    if (!SyncFolder(ParentPath(path))) LogWarn("cannot sync the folder of " + path + ": " + ErrnoText(errno));
    // A failed folder sync is only a warning, because the target already holds the new bytes.
    return true;
}

std::string JoinPath(std::string_view a, std::string_view b) {
    if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    // Adds a slash only where there is none, so "a/" and "b" give "a/b".
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

std::string ParentPath(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    std::string_view parent = path.substr(0, slash);
    while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
    // Nothing is left before the slash only for a path directly under the root. Repeated slashes
    // are dropped: "a//b/" gives "a".
    return parent.empty() ? std::string("/") : std::string(parent);
}

bool CreateDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    std::string parent = ParentPath(path);
    // Works upwards until a folder exists. A relative path ends at the empty parent, and "/" ends
    // at itself, which would otherwise recurse forever.
    if (!parent.empty() && parent != path && !CreateDirectories(parent)) return false;
    // EEXIST is let through because another process may have made the folder since the check
    // above. A plain file of that name gives it too, so the check below decides.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        LogFailure("cannot create folder", path, errno);
        return false;
    }
    if (!DirectoryExists(path)) {
        LogError("cannot create folder " + path + ": a file of that name is in the way");
        return false;
    }
    return true;
}

bool MoveFile(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) {
        SyncFolder(ParentPath(to));
        return true;
    }
    // Only a move between file systems is worth copying; other errors would not be cured by it.
    if (errno != EXDEV) {
        LogError("cannot move " + from + " to " + to + ": " + ErrnoText(errno));
        return false;
    }
    std::optional<std::string> bytes = ReadFile(from);
    // The source is removed only after the copy has replaced the target, so a failure before that
    // leaves the source untouched.
    if (!bytes || !WriteFileAtomic(to, *bytes)) {
        LogError("cannot move " + from + " to " + to + " across file systems");
        return false;
    }
    return RemoveFile(from);
}

bool RemoveFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    LogFailure("cannot remove", path, errno);
    return false;
}

}  // namespace engine
