#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The file system as the game sees it. Every failure is logged once with the path and reported through the
// return value; nothing here throws.
namespace engine {

// True for an existing regular file (a folder of that name is not a file).
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// The whole file as bytes. A missing file gives nullopt without a log line (callers test for it); any other
// failure is logged. Only regular files are read: a pipe or a device in a file's place is a failure, never
// a wait.
std::optional<std::string> ReadFile(const std::string& path);

// The same read, telling a missing file from one that is there but cannot be used (no permission, an I/O
// error, not a regular file, more than MAXBYTES). Nothing is logged: ERROR says why.
struct FileRead {
    enum class Status { Ok, Missing, Failed };
    Status status = Status::Missing;
    std::string bytes;
    std::string error;
    uint64_t size = 0;  // the whole file's size (more than `bytes` holds after ReadFileHead)
};
FileRead ReadFileChecked(const std::string& path, size_t maxBytes = SIZE_MAX);
// The same read of the first HEADBYTES bytes only (all of a shorter file), for formats whose header says
// what a caller needs; `size` tells the whole file's size.
FileRead ReadFileHead(const std::string& path, size_t headBytes);

// Replaces the file so that, whenever the process dies, the target holds either the old or the new bytes in
// full: a temporary file in the same folder is written and synced, renamed over the target, and the folder is
// synced. An existing target keeps its permission bits. With ERROR given, a failure is described there
// instead of being logged, for callers that retry and log once.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// The two halves of an atomic write, for writers that replace several files together. WriteTempFile writes
// and syncs a temporary file beside PATH (with PATH's permission bits, always readable and writable by
// its owner) and gives its path; ReplaceFile renames it over its target. Failures are described in ERROR.
std::optional<std::string> WriteTempFile(const std::string& path, std::string_view bytes, std::string* error);
bool ReplaceFile(const std::string& tmp, const std::string& path, std::string* error);
// Makes the names in a folder durable. False when the folder cannot be synced.
bool SyncFolder(const std::string& folder);
// True for the name of a temporary file that WriteTempFile makes (".NAME.tmp-XXXXXX").
bool IsTempFileName(std::string_view fileName);

// "a" + "b" -> "a/b". An empty first part gives the second; an absolute second part wins, as the usual path
// joins do.
std::string JoinPath(std::string_view a, std::string_view b);

// The path up to, not including, its last separator, ignoring trailing separators: "a/b/c" -> "a/b",
// "/a" -> "/", "name" -> "".
std::string ParentPath(std::string_view path);

// Creates the folder and its missing parents; true when the folder exists afterwards.
bool CreateDirectories(const std::string& path);

// Renames, replacing an existing target. Falls back to copy and remove across file systems.
bool MoveFile(const std::string& from, const std::string& to);

// Removes a file; a missing file counts as removed.
bool RemoveFile(const std::string& path);

}  // namespace engine
