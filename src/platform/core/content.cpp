/*
 * Turns names and relative paths into files under the content folder, and their text into JSON.
 * Scene and prefab names pass RefusedName before a lookup on disk; relative paths pass
 * IsSafeContentPath and then a second check on the resolved path. ReadContentText returns nullopt
 * with a reason, the JSON readers throw ContentError, and ProjectLink catches that and logs it.
 * ContentLoader gathers field errors instead, so ThrowIfFailed has to run after loading or they go
 * unnoticed. Content::dir and sceneDirs are shared static state read at each call, so set them
 * before the first lookup.
 */
#include "platform/core/content.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/core/json_reader.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
std::string Join(const std::vector<std::string>& lines) {
    std::string r;
    for (auto& l : lines) r += (r.empty() ? "" : "\n") + l;
    return r;
}

// A scene or template name is one plain file name; say why another is refused rather than name a file.
std::string RefusedName(const std::string& name) {
    // An empty result means the name is accepted; callers test for that and use the text only in
    // messages.
    if (name.empty()) return "an empty name";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return "it holds a separator";
    // The two dots are refused anywhere, so "level..2" fails as well as "..".
    if (name.find("..") != std::string::npos) return "it holds \"..\"";
    // A std::string can hold a NUL, but a C file call would end the path there and open a
    // different name.
    if (name.find('\0') != std::string::npos) return "it holds a NUL";
    return {};
}
}  // namespace

// what() gives all problems as one text, while `lines` keeps them apart for callers that add to
// them or show them singly.
ContentError::ContentError(const std::vector<std::string>& l) : std::runtime_error(Join(l)), lines(l) {}

std::string Content::ScenePath(const std::string& name) {
    if (!RefusedName(name).empty()) return "";
    // Extra folders (tests) come first, so a test scene can stand in for a game scene of the same name.
    std::vector<std::string> dirs = sceneDirs;
    // The list is a copy, so the shared sceneDirs does not grow with each lookup; the content
    // folder goes last and is the fallback.
    dirs.push_back(dir + "/scenes");
    for (auto& d : dirs) {
        std::string p = d + "/" + name + ".json";
        if (FileExists(p)) return p;
    }
    return "";
}

std::string Content::PrefabPath(const std::string& name) {
    if (!RefusedName(name).empty()) return "";
    std::string p = dir + "/prefabs/" + name + ".json";
    return FileExists(p) ? p : "";
}

std::string Content::WhyNoFile(const std::string& kind, const std::string& name, const std::string& folder) {
    // The disk is not looked at here, so call this only after a lookup has returned "".
    if (std::string why = RefusedName(name); !why.empty())
        return kind + " '" + name + "': refused, a name must be a plain file name (" + why + ")";
    return kind + " '" + name + "': no file " + dir + "/" + folder + "/" + name + ".json";
}

bool IsSafeContentPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // The length 2 is spelled out because a view built from the bare literal would stop at its NUL
    // and search for the backslash alone.
    if (path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        // Parts are tested one at a time: "ui/../a.json" fails at its second part. "a//b" and "a/"
        // fail too, as each yields an empty part.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> ReadContentText(std::string_view relativePath, const std::string& contentDir,
                                           std::string* error) {
    // Every refusal leaves through here, so a reason goes either to the caller or to the log, not
    // to both.
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error)
            *error = why;
        else
            LogError(why);
        return std::nullopt;
    };
    const std::string shown = JoinPath(contentDir, relativePath);
    if (!IsSafeContentPath(relativePath))
        return fail("refused content path \"" + std::string(relativePath) +
                    "\": it must stay in the content folder");
    std::error_code ec;
    // The folder's own path is resolved once per folder: start-up reads a hundred files from it.
    static std::string lastDir;
    static fs::path lastRoot;
    // The empty test covers the first call and a failed one. On failure lastDir is cleared too, so
    // an error is not cached and the next call resolves the folder again.
    if (lastDir != contentDir || lastRoot.empty()) {
        lastRoot = fs::weakly_canonical(fs::path(contentDir), ec);
        lastDir = ec ? std::string() : contentDir;
    }
    const fs::path root = lastRoot;
    // An error from resolving the folder is kept in `ec` and reported below. weakly_canonical
    // accepts a path whose last parts do not exist, so an absent file still gets the "file not
    // found" message.
    const fs::path file = ec ? fs::path() : fs::weakly_canonical(fs::path(shown), ec);
    if (ec) return fail(shown + ": " + ec.message());
    // A link inside the folder must not lead out of it either.
    auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // The paths are compared part by part, and the whole root has to be matched. With root
    // /g/content, the file /g/content2/a.json differs at the second name, where a plain text
    // prefix test would let it through.
    if (rootEnd != root.end()) return fail(shown + ": refused, it leads outside the content folder");
    FileRead read = ReadFileChecked(file.string());
    if (read.status == FileRead::Status::Missing) return fail(shown + ": file not found");
    if (read.status == FileRead::Status::Failed) return fail(shown + ": " + read.error);
    return std::move(read.bytes);
}

Json ParseContentJson(const std::string& text, const std::string& file) {
    // When this reader returns nothing, the full parser below decides: it accepts comments and
    // supplies the error text.
    if (std::optional<Json> plain = ReadPlainJson(text)) return std::move(*plain);
    try {
        return Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {  // parse errors and numbers out of range alike
        // Callers then have one exception type to catch, whatever the parser threw.
        throw ContentError({file + ": not valid JSON: " + e.what()});
    }
}

Json ReadContentJson(const std::string& path) {
    FileRead read = ReadFileChecked(path);
    if (read.status == FileRead::Status::Missing) throw ContentError({path + ": no such file"});
    if (read.status == FileRead::Status::Failed) throw ContentError({path + ": " + read.error});
    return ParseContentJson(read.bytes, path);
}

Json ReadContentJsonIn(std::string_view relativePath) {
    std::string error;
    // Passing `error` keeps the reason out of the log; it travels in the exception instead.
    std::optional<std::string> text = ReadContentText(relativePath, Content::dir, &error);
    if (!text) throw ContentError({error});
    return ParseContentJson(*text, JoinPath(Content::dir, relativePath));
}

void ContentLoader::Fail(const std::string& message) {
    // At the top level there is no field path and its part is left out: "a.json: message" instead
    // of "a.json: hero.speed: message".
    std::string where = fieldPath();
    errors.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
}

void ContentLoader::CheckKeys(const Json& j, std::initializer_list<const char*> known) {
    // `j` should be an object: key() throws for the elements of an array.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool ok = false;
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) Fail("unknown key '" + it.key() + "'");
    }
}

void ContentLoader::ThrowIfFailed() const {
    if (!errors.empty()) throw ContentError(errors);
}

std::optional<std::string> ProjectLink(std::string_view name, const std::string& contentDir) {
    const std::string file = JoinPath(contentDir, "project.json");
    std::string error;
    std::optional<std::string> text = ReadContentText("project.json", contentDir, &error);
    if (!text) {
        LogError(error);
        return std::nullopt;
    }
    try {
        const Json j = ParseContentJson(*text, file);
        // The order matters: `j` is const, so j["links"] may be read only once contains() has
        // shown that the key is there.
        if (!j.is_object() || !j.contains("links") || !j["links"].is_object()) {
            LogError(file + ": links: missing (an object of named addresses)");
            return std::nullopt;
        }
        const Json& links = j["links"];
        auto it = links.find(std::string(name));
        if (it == links.end() || !it->is_string()) {
            LogError(file + ": links." + std::string(name) + ": missing or not a string");
            return std::nullopt;
        }
        return it->get<std::string>();
    } catch (const ContentError& e) {
        // ParseContentJson throws, but callers of ProjectLink are promised nullopt, so the
        // exception ends here.
        LogError(e.what());
        return std::nullopt;
    }
}

}  // namespace engine
