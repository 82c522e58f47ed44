#pragma once
// Texts in the player's language: one language file (a list of key and value pairs under content/lang)
// is loaded into a table; lookups answer by key and give the text field the language's font. Arabic
// answers come shaped for a renderer that neither joins letters nor reorders right-to-left text.
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/game.h"
#include "platform/ui/graphic.h"

struct LocalizationItem {
    TM_RECORD(LocalizationItem)
    std::string key;
    std::string value;
    static void Describe(TypeBuilder<LocalizationItem>& t);
};

struct LocalizationData {
    TM_RECORD(LocalizationData)
    std::vector<LocalizationItem> items;
    static void Describe(TypeBuilder<LocalizationData>& t);
};

// Reads a language file's JSON ({"items": [{"key": ..., "value": ...}, ...]}). nullopt with ERROR naming
// FILE and the field for text that is not such a list, or a key that appears twice.
std::optional<LocalizationData> ParseLocalizationData(const std::string& text, const std::string& file,
                                                      std::string& error);

class LocalizationManager : public Behaviour {
    TM_OBJECT(LocalizationManager, Behaviour)
    LocalizationManager() { SetWantsUpdate(false); }

    static inline Ref<LocalizationManager> instance;

    // The packaged language files, by the names the language buttons pass.
    static constexpr const char* English = "localizedText_en";
    static constexpr const char* Arabic = "localizedText_Arabic";
    static constexpr const char* Chinese = "localizedText_Chinese";
    static bool IsPackagedLanguage(const std::string& fileName);

    engine::FontKind chinese = engine::FontKind::Chinese;
    engine::FontKind normal = engine::FontKind::Normal;
    engine::FontKind header = engine::FontKind::Header;
    std::optional<std::map<std::string, std::string>> localizedText;  // none before the first load
    bool isReady = false;
    std::string missingTextString = "Localized Text Not Found";
    // Loads the stored "Language" (English when there is none) when the manager wakes, so the start-up
    // scene that waits for GetIsReady can go on.
    bool loadStoredLanguage = true;

    void Awake() override;

    // Loads a packaged language file and only then stores its name in "Language". An unknown name or a
    // file that fails to load falls back to English. True when FILENAME itself was loaded.
    bool LoadLocalizedText(const std::string& filename);
    // The text for KEY in the loaded language (the key itself before any load); sets T's font.
    std::string GetLocalizedValue(const std::string& key, engine::Text* t, bool isHeader);
    // The same with "{0}", "{1}", ... of the text replaced by ARGS, before an Arabic text is shaped, so
    // each language puts the values where its sentence needs them. ARGS are plain values (numbers, or
    // words from Lookup).
    std::string GetLocalizedFormat(const std::string& key, engine::Text* t, bool isHeader,
                                   std::initializer_list<std::string_view> args);
    // PATTERN with "{0}", "{1}", ... replaced by ARGS; a placeholder without an argument stays.
    static std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args);
    // The text for KEY as the language file holds it, unshaped (the key itself before any load).
    std::string Lookup(const std::string& key) const;
    bool GetIsReady() const { return isReady; }
    // A value of LANGUAGE's file as it is drawn (Arabic shaped), and the font its text field gets.
    static std::string ForDisplay(const std::string& language, const std::string& answer);
    engine::FontKind FontFor(const std::string& language, bool isHeader) const;
    // One line from parts that are each ready to draw (answers of GetLocalizedValue, numbers; a space
    // between two is a part of its own), reading in their order: an Arabic line is read from the right,
    // so there each later part goes to the left.
    static std::string InReadingOrder(std::initializer_list<std::string_view> parts);

    static void Describe(TypeBuilder<LocalizationManager>& t);

  private:
    bool TryLoad(const std::string& filename);
};

// Localizes the text field on its object from `key` when it starts and whenever the popups re-localize.
class LocalizedText : public Behaviour {
    TM_OBJECT(LocalizedText, Behaviour)
    LocalizedText() { SetWantsUpdate(false); }
    std::string key;
    bool isheader = false;

    void Start() override { Localize(); }
    void Localize();

    static void Describe(TypeBuilder<LocalizedText>& t);
};

// Opens the language choice once, at the first run.
class OpenFirstTimeOnly : public Behaviour {
    TM_OBJECT(OpenFirstTimeOnly, Behaviour)
    OpenFirstTimeOnly() { SetWantsUpdate(false); }
    Ref<GameObject> Obj;

    void Start() override;

    static void Describe(TypeBuilder<OpenFirstTimeOnly>& t);
};
