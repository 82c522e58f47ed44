#pragma once
// The content checker's rules for the texts a player reads: every text element is localized, set by
// code, or free of words, and every key it looks up is in every language file.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/gameobject.h"

namespace content_check {

struct LanguageTable {
    std::string name;  // "localizedText_en"
    std::string file;  // for messages
    std::map<std::string, std::string> values;
};

// Reads every language file of CONTENTDIR/lang. A file that does not parse, a packaged language without
// its file, and a key that some files have and others lack are added to PROBLEMS.
std::vector<LanguageTable> LoadLanguages(const std::string& contentDir, std::vector<std::string>& problems);

// True when TEXT holds a letter of any script (digits, signs and spaces are no words).
bool HasWords(std::string_view text);

// Checks every Text in the trees of FILE (inactive objects included). A Text is accepted when
//  - its object has a LocalizedText whose key every language has, and no component writes it too;
//  - it is marked setByCode and a component field described with setsText() points to it (or to its
//    object) in the same trees;
//  - or its literal holds no words.
// Each problem names FILE, the object path and the field.
void CheckTexts(const std::string& file, const std::vector<engine::GameObject*>& roots,
                const std::vector<LanguageTable>& languages, std::vector<std::string>& problems);

}  // namespace content_check
