#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The settings store: typed int, float and string values under string keys. Reads and writes work on memory
// and are visible at once; the file, settings.json in the save folder, is rewritten atomically by
// FlushIfDirty, which the engine calls at the end of every frame and on pause and quit. Main thread only.
namespace engine {

class SettingsStore {
  public:
    enum class Type { Int, Float, String };

    // Loads FOLDER/settings.json, replacing what is in memory (a dirty store is written to its old file
    // first). A missing file gives an empty store. A file that is not valid JSON or holds a value of the
    // wrong type is moved aside to settings.json.corrupt with one log line, and the store starts empty; the
    // call then returns false.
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

    bool IsDirty() const { return dirty_; }
    // Writes the file now. False, logged, when no folder is open or the write fails (the store stays dirty
    // and a later flush tries again).
    bool Save();
    // Writes only when something changed since the last write. False only when a write was tried and failed;
    // repeated failures are logged once until a write succeeds again.
    bool FlushIfDirty();

    // The file's text for the current values.
    std::string ToJson() const;

  private:
    using Value = std::variant<int, float, std::string>;
    void Put(std::string_view key, Value value);
    bool Write(bool quietFailure);

    std::map<std::string, Value, std::less<>> values_;
    std::string path_;
    bool dirty_ = false;
    bool failing_ = false;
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
    static bool FlushIfDirty() { return Store().FlushIfDirty(); }
};

}  // namespace engine
