#pragma once
// Text assets packaged with the game (language files, the project file), read by a path relative to the
// content folder. A path that could leave the folder is refused, so a name that came from scene data or a
// setting can never reach another file.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A relative path of plain names joined by '/': no empty or "." or ".." part, no '\\', NUL or leading '/'.
bool IsSafeContentPath(std::string_view relativePath);

// The whole text of CONTENTDIR/RELATIVEPATH. nullopt for a refused path, a missing file or a file that
// resolves (through links) outside CONTENTDIR; the reason goes to ERROR when given, else to the log.
std::optional<std::string> ReadContentText(std::string_view relativePath, const std::string& contentDir,
                                           std::string* error = nullptr);

// A build setting from CONTENTDIR/project.json: the string under "links" -> NAME (for example the privacy
// page). nullopt, logged with the file and the field, when the file, the member or a string is missing.
std::optional<std::string> ProjectLink(std::string_view name, const std::string& contentDir);

}  // namespace engine
