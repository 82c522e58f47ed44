#pragma once
// The content checker's rules for the texts a player reads: every text element is localized, set by
// code, or free of words, and every key it looks up is in every language file.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/gameobject.h"
#include "platform/render/graphics.h"

class LocalizationManager;
namespace engine {
class Text;
}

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
// A button binding that calls a method described with takesTextKey() must pass a key every language has.
// Each problem names FILE, the object path and the field.
void CheckTexts(const std::string& file, const std::vector<engine::GameObject*>& roots,
                const std::vector<LanguageTable>& languages, std::vector<std::string>& problems);

// The screens every text must fit: the smallest window the game opens and the design size.
struct ScreenSize {
    int width, height;
};
inline constexpr ScreenSize kFitScreens[] = {{1280, 720}, {1920, 1080}};

// Why SHOWN, drawn in FONT by TEXT, does not fit TEXT's box on SCREEN (a word wider than the box, or more
// lines than its height holds); empty when it fits. Texts outside an interface canvas are not judged.
std::string FitProblem(const engine::Text& text, const std::string& shown, engine::FontKind font,
                       ScreenSize screen);

// Every localized Text in the trees of FILE, in every language and on every screen of kFitScreens,
// fits its box: the longest language sets the box. FONTS gives each language's fonts.
void CheckTextFit(const std::string& file, const std::vector<engine::GameObject*>& roots,
                  const std::vector<LanguageTable>& languages, const LocalizationManager& fonts,
                  std::vector<std::string>& problems);

}  // namespace content_check
