#include "data/localization.h"

#include <nlohmann/json.hpp>

#include "data/settings_keys.h"
#include "platform/base/files.h"
#include "platform/core/published.h"
#include "platform/store/content_text.h"
#include "platform/text/arabic.h"

TM_REGISTER(LocalizationManager)
TM_REGISTER(LocalizedText)
TM_REGISTER(OpenFirstTimeOnly)

std::optional<LocalizationData> ParseLocalizationData(const std::string& text, const std::string& file,
                                                      std::string& error) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text, nullptr, true, true);
    } catch (const nlohmann::json::exception& e) {
        error = file + ": " + e.what();
        return std::nullopt;
    }
    if (!j.is_object() || !j.contains("items") || !j["items"].is_array()) {
        error = file + ": items: expected a list of {\"key\", \"value\"} pairs";
        return std::nullopt;
    }
    LocalizationData data;
    std::map<std::string, size_t> seen;
    const nlohmann::json& items = j["items"];
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string at = file + ": items[" + std::to_string(i) + "]";
        const nlohmann::json& it = items[i];
        if (!it.is_object()) {
            error = at + ": expected an object with \"key\" and \"value\"";
            return std::nullopt;
        }
        for (const char* member : {"key", "value"})
            if (!it.contains(member) || !it[member].is_string()) {
                error = at + "." + member + ": missing or not a string";
                return std::nullopt;
            }
        LocalizationItem item{it["key"].get<std::string>(), it["value"].get<std::string>()};
        if (auto [pos, fresh] = seen.emplace(item.key, i); !fresh) {
            error = at + ".key: \"" + item.key + "\" repeats items[" + std::to_string(pos->second) + "]";
            return std::nullopt;
        }
        data.items.push_back(std::move(item));
    }
    return data;
}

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
    if (!engine::PublishFirst(instance, this, engine::Lifetime::Run)) return;
    if (loadStoredLanguage && !isReady) {
        const std::string stored = Settings::GetString(Keys::Language);
        LoadLocalizedText(stored.empty() ? English : stored);
    }
}

bool LocalizationManager::TryLoad(const std::string& filename) {
    const std::string rel = "lang/" + filename + ".json";
    std::string error;
    std::optional<std::string> text = engine::ReadContentText(rel, engine::Content::dir, &error);
    std::optional<LocalizationData> data;
    if (text) data = ParseLocalizationData(*text, engine::JoinPath(engine::Content::dir, rel), error);
    if (!data) {
        engine::LogError(error);
        return false;
    }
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
    if (filename != English) {
        engine::LogWarn("falling back to " + std::string(English));
        if (TryLoad(English)) return false;
    }
    // Nothing could be loaded: whatever table there was stays, and start-up goes on rather than waiting
    // forever (texts then show their keys).
    engine::LogError("no language file could be loaded; texts keep their keys");
    isReady = true;
    return false;
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key, engine::Text* t, bool isHeader) {
    std::string answer = key;
    if (localizedText) {
        auto it = localizedText->find(key);
        answer = it == localizedText->end() ? missingTextString : it->second;
    }
    const std::string language = Settings::GetString(Keys::Language);
    if (language == Arabic)
        answer = engine::ShapeArabic(answer, {.keepHarakat = true, .easternDigits = true});
    if (t) t->SetFont(language == Chinese ? chinese : isHeader ? header : normal);
    return answer;
}

// ---- LocalizedText ----

void LocalizedText::Describe(TypeBuilder<LocalizedText>& t) {
    t.field("key", &LocalizedText::key)
        .field("isheader", &LocalizedText::isheader)
        .method("Localize", &LocalizedText::Localize);
}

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
    Settings::SetInt(Keys::OnlyForFirsttimeLanguage, 1);
}
