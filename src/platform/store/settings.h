#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The settings store: typed int, float and string values under string keys. Reads and writes work on memory
// and are visible at once; the file, settings.json in the save folder, is rewritten by the save commit
// (save_commit.h) with the save files of the same frame, at its end and on pause and quit. Main thread only.
namespace engine {

class SettingsStore {
  public:
    enum class Type { Int, Float, String };

    // Loads FOLDER/settings.json, replacing what is in memory (a dirty store is staged for its old file
    // first). A missing file gives an empty store. A key without a valid typed value is dropped with a log
    // line and the rest is kept. A file that cannot be read or is not a JSON object is moved aside (see
    // SaveCommit::SetAside) and the store starts empty, or, when even that fails, is left alone and never
    // written this run; the call then returns false.
    bool Open(const std::string& folder);
    // The file in use, "" before Open.
    const std::string& FilePath() const { return path_; }

    // A key of another type reads as the default, as an absent one does.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view def = "") const;
    // Writing a value of another type changes the key's type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::optional<Type> TypeOf(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Changes not yet on disk.
    bool IsDirty() const;
    // Hands the file's new text to the save commit when something changed.
    void StageIfDirty();
    // Writes the file now, with everything else staged. False, logged, when no folder is open or the write
    // fails (the text stays staged and the next commit tries again).
    bool Save();

    // The file's text for the current values.
    std::string ToJson() const;

  private:
    using Value = std::variant<int, float, std::string>;
    void Put(std::string_view key, Value value);

    std::map<std::string, Value, std::less<>> values_;
    std::string path_;
    bool dirty_ = false;
};

// The process's settings store, in the shape the game calls it.
class Settings {
  public:
    static SettingsStore& Store();

    static bool Open(const std::string& folder) { return Store().Open(folder); }
    static int GetInt(std::string_view key, int def = 0) { return Store().GetInt(key, def); }
    static float GetFloat(std::string_view key, float def = 0.0f) { return Store().GetFloat(key, def); }
    static std::string GetString(std::string_view key, std::string_view def = "") {
        return Store().GetString(key, def);
    }
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }
};

}  // namespace engine
