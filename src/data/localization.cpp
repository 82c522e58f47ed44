/*
 * Loads one language file at a time into a table and answers text lookups from it. A load reads
 * and checks the file, swaps the table in, stores the language name in the settings and marks the
 * manager ready; a failed load falls back to English. A lookup finds the text by key, fills in
 * arguments if there are some, picks a font and shapes Arabic. Font and shaping follow the stored
 * language name, not the table, so the two must change together, as they do in TryLoad.
 */
#include "data/localization.h"

#include "data/settings_keys.h"
#include "platform/base/files.h"
#include "platform/core/content.h"
#include "platform/core/published.h"
#include "platform/text/arabic.h"

TM_REGISTER(LocalizationManager)
TM_REGISTER(LocalizedText)
TM_REGISTER(OpenFirstTimeOnly)
TM_REGISTER(LocalizationItem)
TM_REGISTER(LocalizationData)

void LocalizationItem::Describe(TypeBuilder<LocalizationItem>& t) {
    t.field("key", &LocalizationItem::key).field("value", &LocalizationItem::value);
}

void LocalizationData::Describe(TypeBuilder<LocalizationData>& t) {
    t.field("items", &LocalizationData::items);
}

// Checks the shape by hand first, so that a bad entry is reported by its index, then lets
// LoadContentRecord fill the record. An "items" that is no list, or an entry that is no object,
// passes the hand checks and is left to that call. A ContentError from either stage becomes the
// error text.
std::optional<LocalizationData> ParseLocalizationData(const std::string& text, const std::string& file,
                                                      std::string& error) {
    LocalizationData data;
    try {
        const engine::Json j = engine::ParseContentJson(text, file);
        if (!j.is_object() || !j.contains("items"))
            throw engine::ContentError({file + ": items: expected a list of {\"key\", \"value\"} pairs"});
        if (j["items"].is_array())
            for (size_t i = 0; i < j["items"].size(); ++i)
                if (const engine::Json& item = j["items"][i];
                    item.is_object() && (!item.contains("key") || !item.contains("value")))
                    throw engine::ContentError(
                        {file + ": items[" + std::to_string(i) + "]: needs a \"key\" and a \"value\""});
        data = engine::LoadContentRecord<LocalizationData>(j, file);
    } catch (const engine::ContentError& e) {
        error = e.what();
        return std::nullopt;
    }
    // Maps each key to the index where it first appeared. If entries 2 and 5 share a key, emplace
    // refuses the second and returns the first, so the error says items[5] repeats items[2].
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < data.items.size(); ++i)
        if (auto [pos, fresh] = seen.emplace(data.items[i].key, i); !fresh) {
            error = file + ": items[" + std::to_string(i) + "].key: \"" + data.items[i].key +
                    "\" repeats items[" + std::to_string(pos->second) + "]";
            return std::nullopt;
        }
    return data;
}

// A new language needs its name here as well as its file, since LoadLocalizedText does not try
// names that this rejects.
bool LocalizationManager::IsPackagedLanguage(const std::string& fileName) {
    return fileName == English || fileName == Arabic || fileName == Chinese;
}

void LocalizationManager::Describe(TypeBuilder<LocalizationManager>& t) {
    t.field("chinese", &LocalizationManager::chinese)
        .field("normal", &LocalizationManager::normal)
        .field("header", &LocalizationManager::header)
        .field("isReady", &LocalizationManager::isReady)
        .field("missingTextString", &LocalizationManager::missingTextString)
        .field("loadStoredLanguage", &LocalizationManager::loadStoredLanguage)
        .method("LoadLocalizedText", &LocalizationManager::LoadLocalizedText);
}

void LocalizationManager::Awake() {
    // When this manager does not become the published one, it stops here and leaves the table and
    // the stored language alone.
    if (!engine::PublishFirst(instance, this, engine::Lifetime::Run)) return;
    if (loadStoredLanguage && !isReady) {
        const std::string stored = Settings::GetString(Keys::Language);
        LoadLocalizedText(stored.empty() ? English : stored);
    }
}

// Changes nothing until the file has been read and parsed in full. On failure the table, the
// stored name and isReady stay as they were, so the caller can try another language.
bool LocalizationManager::TryLoad(const std::string& filename) {
    const std::string rel = "lang/" + filename + ".json";
    std::string error;
    std::optional<std::string> text = engine::ReadContentText(rel, engine::Content::dir, &error);
    // Stays empty if the file could not be read, so a read failure and a parse failure share the
    // exit below, with the error text set by the step that failed.
    std::optional<LocalizationData> data;
    if (text) data = ParseLocalizationData(*text, engine::JoinPath(engine::Content::dir, rel), error);
    if (!data) {
        engine::LogError(error);
        return false;
    }
    // Built apart and then moved in, so entries of the previous language do not linger. The parser
    // has refused repeated keys, so emplace drops none.
    std::map<std::string, std::string> table;
    for (LocalizationItem& item : data->items) table.emplace(std::move(item.key), std::move(item.value));
    localizedText = std::move(table);
    // Stored only now: a name whose file did not load must not stick for the next start.
    Settings::SetString(Keys::Language, filename);
    engine::LogInfo("Data loaded, dictionary contains: " + std::to_string(localizedText->size()) +
                    " entries");
    isReady = true;
    return true;
}

bool LocalizationManager::LoadLocalizedText(const std::string& filename) {
    engine::LogInfo("LOCALIZATION WALI FILE KA NAAM: " + filename);
    if (IsPackagedLanguage(filename) && TryLoad(filename)) return true;
    if (!IsPackagedLanguage(filename))
        engine::LogError("unknown language \"" + filename + "\" (the game has " + English + ", " + Arabic +
                         " and " + Chinese + ")");
    // English is not tried a second time when it was the request that just failed.
    if (filename != English) {
        engine::LogWarn("falling back to " + std::string(English));
        // Returns false although texts are available: the requested language is not the one shown.
        // The stored language is now English too.
        if (TryLoad(English)) return false;
    }
    // Nothing could be loaded: whatever table there was stays, and start-up goes on rather than waiting
    // forever (texts then show their keys).
    engine::LogError("no language file could be loaded; texts keep their keys");
    isReady = true;
    return false;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key, engine::Text* t, bool isHeader) {
    const std::string answer = Lookup(key);
    const std::string language = Settings::GetString(Keys::Language);
    if (t) t->SetFont(FontFor(language, isHeader));
    return ForDisplay(language, answer);
}

// Before any load the key itself comes back; once a table exists, an unknown key gives
// missingTextString instead.
std::string LocalizationManager::Lookup(const std::string& key) const {
    if (!localizedText) return key;
    auto it = localizedText->find(key);
    return it == localizedText->end() ? missingTextString : it->second;
}

// Goes through the pattern once and does not scan inserted text again, so an argument containing
// "{1}" appears literally. With the arguments 3 and 40, "{0} of {1}" becomes "3 of 40", while
// "{2}" stays because it has no argument.
std::string LocalizationManager::Fill(std::string_view pattern,
                                      std::initializer_list<std::string_view> args) {
    std::string filled;
    for (size_t i = 0; i < pattern.size();) {
        // "{N}" with a single digit N names an argument; anything else stays as it stands.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '0' && pattern[i + 1] <= '9' &&
            pattern[i + 2] == '}') {
            const size_t n = static_cast<size_t>(pattern[i + 1] - '0');
            if (n < args.size()) {
                filled += *(args.begin() + n);
                i += 3;
                continue;
            }
        }
        // Copies one character and moves on, so a brace that opens no usable placeholder is kept
        // and the text after it is still examined.
        filled += pattern[i++];
    }
    return filled;
}

std::string LocalizationManager::GetLocalizedFormat(const std::string& key, engine::Text* t, bool isHeader,
                                                    std::initializer_list<std::string_view> args) {
    const std::string language = Settings::GetString(Keys::Language);
    if (t) t->SetFont(FontFor(language, isHeader));
    // Filling comes before shaping, so digits in the arguments are converted to eastern digits
    // along with the rest of an Arabic sentence.
    return ForDisplay(language, Fill(Lookup(key), args));
}

std::string LocalizationManager::ForDisplay(const std::string& language, const std::string& answer) {
    return language == Arabic ? engine::ShapeArabic(answer, {.keepHarakat = true, .easternDigits = true})
                              : answer;
}

// Chinese is tested first, so a Chinese heading gets the Chinese font and not the header font.
engine::FontKind LocalizationManager::FontFor(const std::string& language, bool isHeader) const {
    return language == Chinese ? chinese : isHeader ? header : normal;
}

std::string LocalizationManager::InReadingOrder(std::initializer_list<std::string_view> parts) {
    const bool rightToLeft = Settings::GetString(Keys::Language) == Arabic;
    std::string line;
    // Inserting at 0 puts each later part in front: "A", " ", "B" gives "B A" in Arabic and "A B"
    // otherwise. The characters inside a part keep their order.
    for (std::string_view p : parts) line.insert(rightToLeft ? 0 : line.size(), p);
    return line;
}

// ---- LocalizedText ----

void LocalizedText::Describe(TypeBuilder<LocalizedText>& t) {
    t.field("key", &LocalizedText::key)
        .field("isheader", &LocalizedText::isheader)
        .method("Localize", &LocalizedText::Localize);
}

// Sets the font along with the text, so calling it again after a language change updates both.
// Without a text field or a manager, nothing changes.
void LocalizedText::Localize() {
    auto* text = GetComponent<engine::Text>();
    LocalizationManager* manager = LocalizationManager::instance;
    if (text && manager) text->text = manager->GetLocalizedValue(key, text, isheader);
}

// ---- OpenFirstTimeOnly ----

void OpenFirstTimeOnly::Describe(TypeBuilder<OpenFirstTimeOnly>& t) {
    t.field("Obj", &OpenFirstTimeOnly::Obj);
}

void OpenFirstTimeOnly::Start() {
    if (Settings::GetInt(Keys::OnlyForFirsttimeLanguage) != 0) return;
    if (Obj) Obj->SetActive(true);
    // Set as soon as the object is shown, not when a language is picked, so later starts return at
    // the first line.
    Settings::SetInt(Keys::OnlyForFirsttimeLanguage, 1);
}
