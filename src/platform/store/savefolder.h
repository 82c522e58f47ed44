#pragma once
#include <optional>
#include <string>
#include <string_view>

// Where save files live. Every save file is named by the game and passed through PathFor; a name that could
// leave the folder is refused.
namespace engine {

enum class RuntimePlatform { Android, IPhone, Other };

// The mobile builds' rule for a save file's full path, kept as a pure function so every platform's case is
// testable here:
//   Android: the parent of the persistent-data folder;
//   iPhone:  the data path less its last 5 characters ("/Data"), its parent, then "Documents";
//   other:   the parent of the data path.
// Gives "" (and logs) for an unsafe file name or a path with no folder to take the parent of.
std::string PathForDocumentsFile(RuntimePlatform platform, std::string_view persistentDataPath,
                                 std::string_view dataPath, std::string_view fileName);

// A plain file name: not empty, not "." or "..", no '/', '\\', NUL or "..".
bool IsSafeFileName(std::string_view fileName);

class SaveFolder {
  public:
    // Picks the folder (--data-dir, else $XDG_DATA_HOME/tallowmere when that is an absolute path, else
    // ~/.local/share/tallowmere), creates it, finishes or rolls back a save commit interrupted there
    // (SaveCommit::Recover) and makes it the current one. nullopt, logged, when no folder
    // can be had.
    static std::optional<std::string> Resolve(std::optional<std::string> dataDirOverride);
    // The choice alone, without the environment or the disk. Empty when nothing is known.
    static std::string Choose(const std::optional<std::string>& dataDirOverride, const char* xdgDataHome,
                              const char* home);

    // The current folder ("" before Resolve or Set).
    static const std::string& Path();
    // Uses a folder as it is, for tests and tools; does not create it.
    static void Set(std::string folder);

    // The current folder joined with a save file's name; "" (logged) for an unsafe name or no folder.
    static std::string PathFor(std::string_view fileName);
};

}  // namespace engine
