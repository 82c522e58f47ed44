/*
 * Turns loaded scene and template trees plus the language files into a list of problem messages,
 * without changing a text or a file. LoadLanguages comes first: its tables are what both checks
 * look keys up in. CheckTexts then gathers which component fields write texts across the given
 * trees, and walks the objects again to judge each text against those writers and tables.
 * CheckTextFit measures the localized texts, asking FitProblem about one language and one screen
 * size at a time. Problems are appended to the caller's vector, so one run collects them from many
 * files, and a key missing from a table is left to CheckTexts.
 */
#include "content_check/text_rules.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include "data/localization.h"
#include "platform/core/binding.h"
#include "platform/input/camera.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace content_check {

namespace fs = std::filesystem;
using engine::GameObject;

std::vector<LanguageTable> LoadLanguages(const std::string& contentDir, std::vector<std::string>& problems) {
    std::vector<LanguageTable> tables;
    const fs::path dir = fs::path(contentDir) / "lang";
    std::vector<fs::path> files;
    // With the error code, a missing lang folder gives an empty range instead of an exception; the
    // packaged languages are then reported as missing below.
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory order is unspecified. Sorting keeps the tables, and so the messages of every later
    // check, in the same order on each machine.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        std::optional<LocalizationData> data = ParseLocalizationData(text.str(), f.string(), error);
        // A file that fails to parse leaves no table, so later checks do not report each of its
        // keys; if it is a packaged language, the loop over the packaged names reports it too.
        if (!data) {
            problems.push_back(error);
            continue;
        }
        // The stem is the language's identity from here on: it is compared with the
        // LocalizationManager names and passed to its font and display functions, so renaming a
        // file renames the language.
        LanguageTable t{f.stem().string(), f.string(), {}};
        // emplace keeps the first value when a key occurs twice in a file. The items are moved
        // out, which is fine as data ends with this iteration.
        for (LocalizationItem& item : data->items)
            t.values.emplace(std::move(item.key), std::move(item.value));
        tables.push_back(std::move(t));
    }
    for (const char* name :
         {LocalizationManager::English, LocalizationManager::Arabic, LocalizationManager::Chinese})
        if (std::none_of(tables.begin(), tables.end(),
                         [&](const LanguageTable& t) { return t.name == name; }))
            problems.push_back((dir / (std::string(name) + ".json")).string() + ": missing language file");
    // Compares every ordered pair, so the message names a file that has the key. With three files,
    // a key that only one lacks is reported twice, once for each file holding it; a table paired
    // with itself reports nothing.
    for (const LanguageTable& a : tables)
        for (const LanguageTable& b : tables)
            for (const auto& [key, value] : a.values)
                if (!b.values.contains(key))
                    problems.push_back(b.file + ": key \"" + key + "\" is missing (" + a.name + " has it)");
    return tables;
}

namespace {

// ASCII is settled by the first test, the rest by inclusive ranges. The gaps matter: U+00D7 and
// U+00F7 (the multiplication and division signs) and the Arabic digits U+0660 to U+0669 and U+06F0
// to U+06F9 fall between ranges, so a text such as "3 × 4" counts as free of words.
bool IsLetter(char32_t c) {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    constexpr std::pair<char32_t, char32_t> kLetters[] = {
        {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x024F},  // Latin-1 and Latin Extended
        {0x0370, 0x03FF}, {0x0400, 0x052F},                    // Greek, Cyrillic
        {0x05D0, 0x05EA},                                      // Hebrew
        {0x0620, 0x064A}, {0x066E, 0x06D3}, {0x06FA, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF},  // Arabic
        {0x1E00, 0x1EFF},                                                                          // Latin
        {0x3040, 0x30FF}, {0x3100, 0x312F}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF},  // kana, bopomofo, CJK
        {0xAC00, 0xD7AF}, {0xF900, 0xFAFF},                                      // Hangul, CJK
        {0xFB50, 0xFDFF}, {0xFE70, 0xFEFC},                                      // Arabic presentation forms
        {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A},                                      // full-width Latin
    };
    for (auto [lo, hi] : kLetters)
        if (c >= lo && c <= hi) return true;
    return false;
}

// Visits a parent before its children, depth first, which fixes the order of the messages and
// which writer counts as the first.
void ForEachObject(GameObject* g, const std::function<void(GameObject*)>& fn) {
    fn(g);
    for (engine::Transform* c : g->transform()->children()) ForEachObject(c->gameObject(), fn);
}

// Every object a setsText() field points to, with the first writer found ("Path:Type.field").
std::map<const engine::Object*, std::string> TextWriters(const std::vector<GameObject*>& roots) {
    std::map<const engine::Object*, std::string> writers;
    std::vector<const engine::Object*> targets;
    for (GameObject* root : roots)
        ForEachObject(root, [&](GameObject* g) {
            // Climbs from the component's own type through its bases, so an inherited field counts
            // as well. fromObject adjusts the pointer to the type that declares the field before
            // its targets are read, while the message names the component's actual type.
            for (const auto& c : g->components())
                for (const engine::TypeInfo* t = &c->type(); t; t = t->base)
                    for (const engine::FieldInfo& f : t->fields) {
                        if (!f.setsText) continue;
                        targets.clear();
                        f.targets(t->fromObject(c.get()), targets);
                        for (const engine::Object* o : targets)
                            writers.emplace(o, g->path() + ":" + c->type().name + "." + f.name);
                    }
        });
    return writers;
}

// The method a binding calls, as the engine finds it: on the first behaviour of the target (of the named
// type, when one is named) that has it.
const engine::MethodInfo* BoundMethod(const engine::MethodBinding& b) {
    // A null result covers a binding without a target as well as one whose method no component
    // has; CheckTexts skips both. A component of the wrong type name is passed over, and the
    // search goes on to the next one.
    if (!b.target) return nullptr;
    for (const auto& c : b.target->components()) {
        if (!b.component.empty() && c->type().name != b.component) continue;
        if (const engine::MethodInfo* m = c->type().FindMethod(b.method)) return m;
    }
    return nullptr;
}

}  // namespace

bool HasWords(std::string_view text) {
    // The ranges in IsLetter are code points, so the UTF-8 bytes must be decoded first.
    const std::u32string cps = engine::DecodeUtf8(text);
    return std::any_of(cps.begin(), cps.end(), IsLetter);
}

void CheckTexts(const std::string& file, const std::vector<GameObject*>& roots,
                const std::vector<LanguageTable>& languages, std::vector<std::string>& problems) {
    // Collected over all roots before any text is judged, because the writer may sit in another
    // tree or come later in the walk than its text.
    const std::map<const engine::Object*, std::string> writers = TextWriters(roots);
    // A field may point to the Text itself or to its object; the direct pointer is looked up
    // first. Null means nothing writes the text.
    auto writerOf = [&](const engine::Text* t) -> const std::string* {
        auto it = writers.find(t);
        if (it == writers.end()) it = writers.find(t->gameObject());
        return it == writers.end() ? nullptr : &it->second;
    };
    for (GameObject* root : roots)
        ForEachObject(root, [&](GameObject* g) {
            const std::string at = file + ": " + g->path() + ": ";
            // Buttons that pass a text key (a hint) must pass one every language has.
            if (auto* button = g->GetComponent<engine::Button>())
                for (std::size_t i = 0; i < button->onClick.size(); ++i) {
                    const engine::MethodBinding& b = button->onClick[i];
                    const engine::MethodInfo* m = BoundMethod(b);
                    // Only methods marked as taking a text key are held to the tables; other
                    // string arguments may be anything.
                    if (!m || !m->textKeyArg) continue;
                    const auto* key = std::get_if<std::string>(&b.arg);
                    // An argument that is not a string has no key, so it is reported for every
                    // language with an empty key in the message.
                    for (const LanguageTable& l : languages)
                        if (!key || !l.values.contains(*key))
                            problems.push_back(at + "Button: onClick[" + std::to_string(i) +
                                               "]: " + b.method + " shows a key of the language files: \"" +
                                               (key ? *key : "") + "\" is missing from " + l.file);
                }
            auto* text = g->GetComponent<engine::Text>();
            auto* localized = g->GetComponent<LocalizedText>();
            if (localized && !text)
                problems.push_back(at + "LocalizedText: the object has no Text to localize");
            // Comes after the button check, so a button on an object without a Text still has its
            // bindings checked.
            if (!text) return;
            const std::string* writer = writerOf(text);
            // The cases are tried in this order: localized, set by code, literal. A localized or
            // code-set text may therefore keep a placeholder with words, while for a plain literal
            // "12/30" passes and "Level 3" is reported.
            if (localized) {
                if (localized->key.empty()) problems.push_back(at + "LocalizedText: key: empty");
                // An empty key is reported once above and skipped here, rather than repeated for
                // each language.
                for (const LanguageTable& l : languages)
                    if (!localized->key.empty() && !l.values.contains(localized->key))
                        problems.push_back(at + "LocalizedText: key: \"" + localized->key +
                                           "\" is missing from " + l.file);
                if (text->setByCode)
                    problems.push_back(at +
                                       "Text: setByCode: the text is localized too; keep one of the two");
                if (writer) problems.push_back(at + "Text: localized, but " + *writer + " writes it too");
            } else if (text->setByCode) {
                if (!writer)
                    problems.push_back(at +
                                       "Text: setByCode: no component field that writes texts points to it "
                                       "(a field described with setsText())");
            } else if (HasWords(text->text)) {
                problems.push_back(
                    at + "Text: text: \"" + text->text +
                    "\" is a literal with words: localize it (LocalizedText with a key), mark it "
                    "setByCode" +
                    (writer ? " (" + *writer + " writes it)" : std::string()) +
                    ", or keep only digits and signs");
            }
        });
}

std::string FitProblem(const engine::Text& text, const std::string& shown, engine::FontKind font,
                       ScreenSize screen) {
    engine::RectTransform* rt = text.rectTransform();
    if (!rt || shown.empty()) return {};
    const engine::Canvas* canvas = rt->canvas();
    if (canvas && !canvas->rootCanvas()->takesPointer()) return {};  // a world-space canvas
    // Screen's size is shared by the whole program, and the canvas scale and the rectangle are
    // derived from it. Both must be read between setting and restoring it, with no early return in
    // between, or later checks would run at the wrong size.
    const int savedWidth = engine::Screen::width, savedHeight = engine::Screen::height;
    engine::Screen::width = screen.width;
    engine::Screen::height = screen.height;
    // A template's tree without a canvas of its own is drawn under one with the default scaler.
    const float scale = canvas ? canvas->rootCanvas()->scaleFactor() : engine::Canvas().scaleFactor();
    const engine::Rect box = rt->rect();
    engine::Screen::width = savedWidth;
    engine::Screen::height = savedHeight;

    // A separate Text takes the size and alignment of the real one but the font of the language
    // being checked, so the scene's own text stays as it was.
    engine::Text probe;
    probe.fontSize = text.fontSize;
    probe.alignment = text.alignment;
    probe.font = font;
    engine::TextStyle style = probe.StyleAt(scale);
    const bool wraps = text.horizontalOverflow == engine::HorizontalWrapMode::Wrap;
    // The box is in canvas units and the measurement in pixels: a width of 200 at scale 1.5 wraps
    // at 300. At least 1 keeps a collapsed box from giving a zero or negative wrap width.
    if (wraps) style.wrapWidth = std::max(1, static_cast<int>(std::lround(box.width * scale)));
    const engine::IntSize size = engine::Graphics::text().MeasureText(shown, style);
    const int boxWidth = static_cast<int>(std::lround(box.width * scale));
    const int boxHeight = static_cast<int>(std::lround(box.height * scale));
    // At least 1, as it is the divisor below.
    const int lineHeight = std::max(1, engine::Graphics::text().LineHeight(style.font, style.pixelSize));
    // Rounds to the nearest whole line, for the message only: height 70 with line height 32 gives
    // (70 + 16) / 32 = 2 lines.
    const int lines = std::max(1, (size.height + lineHeight / 2) / lineHeight);
    std::string why;
    // Width is tested first and only one reason is given. Wrapped text can exceed the box's width
    // only where a word cannot be broken.
    if (size.width > boxWidth)
        why = wraps ? "a word is wider than the box" : "the line is wider than the box";
    else if (size.height > boxHeight)
        why = std::to_string(lines) + (lines == 1 ? " line is" : " lines are") + " taller than the box";
    if (why.empty()) return {};
    // Reads, for example: "2 lines are taller than the box (280x70 px at 28 px in 300x60 px,
    // 1280x720)".
    return why + " (" + std::to_string(size.width) + "x" + std::to_string(size.height) + " px at " +
           std::to_string(style.pixelSize) + " px in " + std::to_string(boxWidth) + "x" +
           std::to_string(boxHeight) + " px, " + std::to_string(screen.width) + "x" +
           std::to_string(screen.height) + ")";
}

void CheckTextFit(const std::string& file, const std::vector<GameObject*>& roots,
                  const std::vector<LanguageTable>& languages, const LocalizationManager& fonts,
                  std::vector<std::string>& problems) {
    // Grids place their cells only when laid out.
    for (GameObject* root : roots)
        if (auto* rt = dynamic_cast<engine::RectTransform*>(root->transform()))
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    // Runs after every root has been laid out, since FitProblem reads the rectangles as they
    // stand. Each text gives at most one problem per language.
    for (GameObject* root : roots)
        ForEachObject(root, [&](GameObject* g) {
            auto* text = g->GetComponent<engine::Text>();
            auto* localized = g->GetComponent<LocalizedText>();
            if (!text || !localized) return;
            for (const LanguageTable& l : languages) {
                auto value = l.values.find(localized->key);
                if (value == l.values.end()) continue;  // reported by CheckTexts
                // Measures the string as it is displayed in that language, not as it is stored in
                // the file.
                const std::string shown = LocalizationManager::ForDisplay(l.name, value->second);
                for (ScreenSize screen : kFitScreens) {
                    const std::string why =
                        FitProblem(*text, shown, fonts.FontFor(l.name, localized->isheader), screen);
                    if (why.empty()) continue;
                    problems.push_back(file + ": " + g->path() + ": Text: \"" + localized->key + "\" in " +
                                       l.name + " does not fit: " + why);
                    break;  // one screen size is enough to say it
                }
            }
        });
}

}  // namespace content_check
