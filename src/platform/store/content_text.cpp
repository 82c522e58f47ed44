/*
 * Reads text files below a content folder and looks up named strings in its project file.
 * ReadContentText first checks the path as text with IsSafeContentPath, then resolves links in
 * both folder and file and compares the results, and opens the file last. ProjectLink goes through
 * the same reader and parses what it returns as JSON. Failures come back as nullopt with a reason
 * logged or handed to the caller.
 */
#include "platform/store/content_text.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "platform/base/log.h"

namespace engine {
namespace fs = std::filesystem;

bool IsSafeContentPath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    // The length 2 is given because the second character is a NUL, at which a plain literal would
    // end.
    if (path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos) return false;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        // An empty part comes from a doubled or trailing slash, as in "a//b" or "lang/".
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<std::string> ReadContentText(std::string_view relativePath, const std::string& contentDir,
                                           std::string* error) {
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
    // weakly_canonical accepts a path whose last parts do not exist, so a missing file gets as far
    // as ReadFile and its own message.
    const fs::path root = fs::weakly_canonical(fs::path(contentDir), ec);
    const fs::path file = ec ? fs::path() : fs::weakly_canonical(fs::path(shown), ec);
    if (ec) return fail(shown + ": " + ec.message());
    // A link inside the folder must not lead out of it either.
    auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    // Compared part by part, not as characters: /game/content2 does not count as inside
    // /game/content.
    if (rootEnd != root.end()) return fail(shown + ": refused, it leads outside the content folder");
    std::optional<std::string> text = ReadFile(file.string());
    if (!text) return fail(shown + ": file not found");
    return text;
}

std::optional<std::string> ProjectLink(std::string_view name, const std::string& contentDir) {
    const std::string file = JoinPath(contentDir, "project.json");
    std::string error;
    std::optional<std::string> text = ReadContentText("project.json", contentDir, &error);
    if (!text) {
        LogError(error);
        return std::nullopt;
    }
    const std::string field = "links." + std::string(name);
    try {
        // The flags make syntax errors throw, for the catch below, and let the file hold comments.
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, true, true);
        // Checked before indexing, as operator[] on a non-const object would insert a missing key.
        if (!j.is_object() || !j.contains("links") || !j["links"].is_object()) {
            LogError(file + ": links: missing (an object of named addresses)");
            return std::nullopt;
        }
        const nlohmann::json& links = j["links"];
        auto it = links.find(std::string(name));
        if (it == links.end() || !it->is_string()) {
            LogError(file + ": " + field + ": missing or not a string");
            return std::nullopt;
        }
        return it->get<std::string>();
    } catch (const nlohmann::json::exception& e) {
        LogError(file + ": " + e.what());
        return std::nullopt;
    }
}

}  // namespace engine
