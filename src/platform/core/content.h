#pragma once
// The game's content files, read one way: scenes, templates, clips, animators, the project file, language
// files and level tables are JSON with comments allowed, and every problem is a ContentError whose lines
// name the file (then the object path and the field, where there is one). A path that came from scene
// data or a setting is relative to the content folder and can never reach another file.
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect.h"

namespace engine {

// Bad content: every line names the file, the object path and the field.
class ContentError : public std::runtime_error {
  public:
    explicit ContentError(const std::vector<std::string>& lines);
    std::vector<std::string> lines;
};

// Where the game's content lives.
struct Content {
    static inline std::string dir = "content";
    static inline std::string generatedDir;            // build-time content (sounds)
    static inline std::vector<std::string> sceneDirs;  // folders searched for scenes before content (tests)
    static std::string ScenePath(const std::string& name);  // "" when not found
    static std::string PrefabPath(const std::string& name);
    // Why a scene or template of that name cannot be had: a refused name, or the file it would be.
    static std::string WhyNoFile(const std::string& kind, const std::string& name, const std::string& folder);
};

// A relative path of plain names joined by '/': no empty or "." or ".." part, no '\\', NUL or leading '/'.
bool IsSafeContentPath(std::string_view relativePath);

// The whole text of CONTENTDIR/RELATIVEPATH. nullopt for a refused path, a missing file or a file that
// resolves (through links) outside CONTENTDIR; the reason goes to ERROR when given, else to the log.
std::optional<std::string> ReadContentText(std::string_view relativePath, const std::string& contentDir,
                                           std::string* error = nullptr);

// TEXT as JSON with comments allowed; throws ContentError "FILE: why" for anything that is not JSON,
// numbers out of range included.
Json ParseContentJson(const std::string& text, const std::string& file);
// The JSON of the file at PATH (as given, for files the engine names itself). Throws ContentError naming
// the file when it is missing, unreadable or not JSON.
Json ReadContentJson(const std::string& path);
// The JSON of Content::dir/RELATIVEPATH, refused like ReadContentText. Throws ContentError.
Json ReadContentJsonIn(std::string_view relativePath);

// Loading described values from a content file that holds no object references: every problem is kept as
// "FILE: field.path: message".
class ContentLoader : public LoadContext {
  public:
    explicit ContentLoader(std::string file) : file_(std::move(file)) {}

    RefTarget Resolve(const Json&) override {
        Fail("references to objects are not allowed here");
        return {};
    }
    void Fail(const std::string& message) override;
    void Push(const std::string& field) { fieldStack.push_back(field); }
    void Pop() { fieldStack.pop_back(); }
    // Fails once for every key of `j` not in `known`.
    void CheckKeys(const Json& j, std::initializer_list<const char*> known);
    // Throws ContentError with every problem found, if any.
    void ThrowIfFailed() const;

    const std::string& file() const { return file_; }
    std::vector<std::string> errors;

  private:
    std::string file_;
};

// A described record (TM_RECORD) filled from JSON by its field names; unknown and mistyped fields are
// errors. Throws ContentError naming FILE and each field.
template <class T>
T LoadContentRecord(const Json& j, const std::string& file) {
    T record{};
    ContentLoader loader(file);
    FieldCodec<T>::Load(record, j, loader);
    loader.ThrowIfFailed();
    return record;
}
// The same from Content::dir/RELATIVEPATH.
template <class T>
T LoadContentRecordIn(std::string_view relativePath) {
    return LoadContentRecord<T>(ReadContentJsonIn(relativePath),
                                Content::dir + "/" + std::string(relativePath));
}

// A build setting from CONTENTDIR/project.json: the string under "links" -> NAME (for example the privacy
// page). nullopt, logged with the file and the field, when the file, the member or a string is missing.
std::optional<std::string> ProjectLink(std::string_view name, const std::string& contentDir);

}  // namespace engine
