#include "platform/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool SyncFolder(const std::string& folder) {
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return false;
    int rc = ::fsync(dfd);
    ::close(dfd);
    return rc == 0;
}

std::string_view FileName(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> ReadFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) LogFailure("cannot open", path, errno);
        return std::nullopt;
    }
    std::string out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            LogFailure("cannot read", path, err);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    auto report = [&](const char* what, int err) {
        std::string line = std::string(what) + " " + path + ": " + ErrnoText(err);
        if (error) {
            *error = std::move(line);
        } else {
            LogError(line);
        }
    };
    const std::string folder = ParentPath(path);
    std::string tmpl = JoinPath(folder, "." + std::string(FileName(path)) + ".tmp-XXXXXX");
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        report("cannot create a temporary file for", errno);
        return false;
    }
    const std::string tmp(name.data());
    auto fail = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        report(what, err);
        return false;
    };

    // mkstemp makes the file private; keep the target's bits, else the usual ones for a user file.
    struct stat st {};
    mode_t mode = ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    if (::fchmod(fd, mode) != 0) return fail("cannot set permissions for");
    if (!WriteAll(fd, bytes)) return fail("cannot write");
    if (::fsync(fd) != 0) return fail("cannot sync");
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        report("cannot close", err);
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        report("cannot replace", err);
        return false;
    }
    // The new name must reach the disk too, or a power cut could bring back the old file.
    if (!SyncFolder(folder)) LogWarn("cannot sync the folder of " + path + ": " + ErrnoText(errno));
    return true;
}

std::string JoinPath(std::string_view a, std::string_view b) {
    if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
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
    return parent.empty() ? std::string("/") : std::string(parent);
}

bool CreateDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (DirectoryExists(path)) return true;
    std::string parent = ParentPath(path);
    if (!parent.empty() && parent != path && !CreateDirectories(parent)) return false;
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
    if (errno != EXDEV) {
        LogError("cannot move " + from + " to " + to + ": " + ErrnoText(errno));
        return false;
    }
    std::optional<std::string> bytes = ReadFile(from);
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
