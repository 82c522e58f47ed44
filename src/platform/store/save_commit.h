#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

// How every save file and settings.json reaches the disk: the game stages new bytes during a frame and
// they are committed together at its end (and at once on pause and quit), so that after a kill at any
// instant the next start sees either all of a frame's changes or none, and each file is written at most
// once a frame. Readers of a save file see what was staged for it before what is on disk.
//
// A commit writes and syncs a temporary file per changed file, then a small intent record listing the
// pairs (temporary -> file), renames each over its file, and removes the record. At start, Recover
// finishes a commit whose record is there (its temporaries were all complete before the record was
// written; the ones already renamed cannot be undone, so the rest follow) and removes every other
// temporary file, which rolls back a commit that had not written its record yet.
//
// A file whose new bytes are exactly what this run last committed to it, and which nobody has touched
// since (same inode, size and change time), is not written again: the disk already holds them, so the
// sync it would cost buys nothing.
//
// Main thread only.
namespace engine {

class SaveCommit {
  public:
    // The name of the intent record in the save folder.
    static constexpr const char* kIntentName = ".save-commit";

    // New bytes for a file (an absolute path in the save folder), written by the next Commit. A second
    // staging of the same file in a frame replaces the first. A file that was blocked is not written.
    static void Stage(const std::string& path, std::string bytes);
    // What was staged for PATH and not yet committed, or null.
    static const std::string* Staged(const std::string& path);
    static bool HasStaged() { return !State().staged.empty(); }

    // Stages the process's settings when they changed, then writes everything staged as one commit. False
    // when a write failed: what was staged stays staged and the next Commit tries again (the failure is
    // logged once until a commit succeeds). Called at the end of every frame and on pause and quit.
    static bool Commit();
    // Forgets what was staged and which files were blocked (a test's or a tool's fresh start).
    static void Discard();

    // Finishes or rolls back a commit interrupted in FOLDER and removes stray temporary files. Run before
    // anything in the folder is read.
    static void Recover(const std::string& folder);

    // A file that is there but could not be read or set aside: the game plays on without writing it, so
    // the player's bytes are never replaced by defaults. Said once in the log.
    static void Block(const std::string& path, const std::string& why);
    static bool Blocked(const std::string& path) { return State().blocked.count(path) > 0; }

    // Moves a damaged or unreadable file out of the way as NAME.corrupt, or NAME.corrupt.2 to .5 when
    // earlier copies are kept (the fifth is replaced once all are taken). The path it went to, or nullopt
    // (logged by the caller) when it could not be moved.
    static std::optional<std::string> SetAside(const std::string& path);

  private:
    // What this run last committed to a file, and how the file stood right after.
    struct Written {
        std::string bytes;
        std::uint64_t inode = 0, size = 0;
        std::int64_t changedNs = 0;
    };
    struct Data {
        std::map<std::string, std::string> staged;  // path -> bytes, in path order
        std::set<std::string> blocked;
        std::map<std::string, Written> written;
        bool failing = false;
    };
    static void DropUnchanged();
    static void Remember(const std::string& path, std::string bytes);
    static Data& State();
    static bool WriteAll();
};

}  // namespace engine
