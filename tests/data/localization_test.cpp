/*
 * Exercises the manager that loads one JSON language file at a time and answers text lookups from
 * it, along with the label component and the first-run language choice that build on it. A load
 * replaces the earlier language and stores its name in the settings; a name or file that cannot be
 * used falls back to English. A lookup can also set the font of a text field, and Arabic answers
 * come back already shaped for drawing. Settings, the content folder, the static manager instance
 * and the log sink outlive a test, so the fixture resets them around each one.
 */
#include "data/localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "data/settings_keys.h"
#include "platform/text/arabic.h"
#include "platform/text/utf8.h"

namespace {

namespace fs = std::filesystem;
using engine::Content;
using engine::FontKind;
using engine::World;

// Turns text into code points so that shaped Arabic can be compared glyph by glyph with literals;
// two strings that look alike on screen may hold different presentation forms.
std::u32string CodePoints(const std::string& utf8) {
    std::u32string out;
    for (char32_t c : engine::DecodeUtf8(utf8)) out.push_back(c);
    return out;
}

// A fresh engine over the game's own language files.
class LocalizationTest : public testing::Test {
  protected:
    // The static instance must be cleared along with the world, or the first manager of the next
    // test would count as a second one. Settings are emptied because a stored language decides
    // what a waking manager loads.
    void SetUp() override {
        World::Reset();
        SceneManager::Install();
        Settings::DeleteAll();
        savedDir = Content::dir;
        Content::dir = TM_SOURCE_CONTENT;
        LocalizationManager::instance = nullptr;
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        World::Reset();
        Settings::DeleteAll();
        Content::dir = savedDir;
        // The sink captures this fixture, so it is replaced before the fixture goes away; a later
        // log line would otherwise write into a dead object.
        engine::SetLogSink({});
        // A folder exists only for tests that called UseContent.
        if (!tempDir.empty()) fs::remove_all(tempDir);
    }
    // A manager as the scene data makes it; LOADONWAKE as its field says.
    LocalizationManager* Make(bool loadOnWake) {
        GameObject* go = GameObject::Create("Localization");
        // Kept inactive while the component is added and its field set, because waking is when
        // loadStoredLanguage takes effect.
        go->SetActive(false);
        auto* m = go->AddComponent<LocalizationManager>();
        m->loadStoredLanguage = loadOnWake;
        go->SetActive(true);
        return m;
    }
    engine::Text* Field() { return GameObject::Create("label")->AddComponent<engine::Text>(); }
    // A content folder of our own holding the given language files.
    void UseContent(const std::vector<std::pair<std::string, std::string>>& files) {
        // Process id and test name together keep test processes running side by side out of each
        // other's folder.
        tempDir = fs::temp_directory_path() / ("tm_l10n_" + std::to_string(::getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        // A test may call this once per case, so files of the case before must not linger.
        fs::remove_all(tempDir);
        fs::create_directories(tempDir / "lang");
        // The real English file is copied in first so that the fallback has something to load; an
        // entry given under the same name would overwrite it.
        fs::copy_file(fs::path(TM_SOURCE_CONTENT) / "lang" / "localizedText_en.json",
                      tempDir / "lang" / "localizedText_en.json");
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // complete before the content folder is switched.
        for (const auto& [name, text] : files) std::ofstream(tempDir / "lang" / (name + ".json")) << text;
        Content::dir = tempDir.string();
    }
    bool Logged(const std::string& part) const {
        for (const std::string& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> logs;
    std::string savedDir;
    fs::path tempDir;
};

// With nothing loaded a lookup gives back the key itself, unlike the fixed "not found" text after
// a load. The field starts with the Chinese font so that the change to Normal can be seen. No
// language may be stored, as none was chosen.
TEST_F(LocalizationTest, BeforeAnyLoadALookupAnswersItsKeyAndSetsTheFont) {
    LocalizationManager* m = Make(false);
    EXPECT_FALSE(m->GetIsReady());
    engine::Text* t = Field();
    t->font = FontKind::Chinese;
    EXPECT_EQ(m->GetLocalizedValue("Level", t, false), "Level");
    EXPECT_EQ(t->font, FontKind::Normal);
    EXPECT_EQ(m->GetLocalizedValue("no such key", t, true), "no such key");
    EXPECT_EQ(t->font, FontKind::Header);
    EXPECT_FALSE(Settings::HasKey(Keys::Language));
}

TEST_F(LocalizationTest, WakingLoadsTheStoredLanguageOrEnglish) {
    struct Case {
        const char* stored;  // nullptr: no key
        const char* loaded;
        const char* levelText;
    };
    const Case cases[] = {
        {nullptr, "localizedText_en", "Level"},
        {"localizedText_Chinese", "localizedText_Chinese", "关卡"},
        {"localizedText_fr", "localizedText_en", "Level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        // SetUp runs once for the whole test, so each case clears the world, the settings and the
        // instance itself; the manager of the case before would otherwise still be in place.
        World::Reset();
        SceneManager::Install();
        Settings::DeleteAll();
        LocalizationManager::instance = nullptr;
        if (c.stored) Settings::SetString(Keys::Language, c.stored);
        LocalizationManager* m = Make(true);
        EXPECT_TRUE(m->GetIsReady());
        // The name of what was really loaded is stored: a player with "localizedText_fr" ends up
        // with English both on screen and in the settings.
        EXPECT_EQ(Settings::GetString(Keys::Language), c.loaded);
        EXPECT_EQ(m->GetLocalizedValue("Level", nullptr, false), c.levelText);
    }
    EXPECT_TRUE(Logged("LOCALIZATION WALI FILE KA NAAM: localizedText_en"));
    EXPECT_TRUE(Logged("Data loaded, dictionary contains: "));
}

// Once a language is loaded, an unknown key gives a fixed text instead of the key. The same key
// then answers in Chinese, which shows that the second load replaces the entries of the first.
TEST_F(LocalizationTest, MissingKeyAndASecondLoadReplacingTheFirst) {
    LocalizationManager* m = Make(false);
    ASSERT_TRUE(m->LoadLocalizedText("localizedText_en"));
    EXPECT_EQ(m->GetLocalizedValue("Not a key of the game", nullptr, false), "Localized Text Not Found");
    EXPECT_EQ(m->GetLocalizedValue("AchivementDetail13", nullptr, false), "Rising Star");
    ASSERT_TRUE(m->LoadLocalizedText("localizedText_Chinese"));
    EXPECT_EQ(m->GetLocalizedValue("AchivementDetail13", nullptr, false), "新星");
    EXPECT_EQ(Settings::GetString(Keys::Language), "localizedText_Chinese");
}

// Arabic picks the same two fonts as English, while Chinese has one font for both uses. The field
// is shared by all cases, so each change of font has to come from the lookup just made.
TEST_F(LocalizationTest, FontsPerLanguage) {
    struct Case {
        const char* language;
        bool header;
        FontKind font;
    };
    const Case cases[] = {
        {"localizedText_en", false, FontKind::Normal},
        {"localizedText_en", true, FontKind::Header},
        {"localizedText_Arabic", false, FontKind::Normal},
        {"localizedText_Arabic", true, FontKind::Header},
        {"localizedText_Chinese", false, FontKind::Chinese},
        {"localizedText_Chinese", true, FontKind::Chinese},
    };
    LocalizationManager* m = Make(false);
    engine::Text* t = Field();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.header ? " header" : ""));
        ASSERT_TRUE(m->LoadLocalizedText(c.language));
        m->GetLocalizedValue("Tasks", t, c.header);
        EXPECT_EQ(t->font, c.font);
    }
}

// The expected glyphs run from the left end of the word, so read the lists backwards. In the first
// word alef does not join onwards, so lam takes its initial form 0xFEDF; reh does not either, so
// hah starts afresh as 0xFEA3. The second word has nine letters but eight glyphs, because lam and
// the alef after it merge into 0xFEF9.
TEST_F(LocalizationTest, ArabicAnswersComeShapedInVisualOrder) {
    LocalizationManager* m = Make(false);
    ASSERT_TRUE(m->LoadLocalizedText("localizedText_Arabic"));
    // "المرحلة": isolated alef, then lam, meem, reh, hah, lam, teh marbuta in their joining forms, drawn
    // from the left end of the word.
    EXPECT_EQ(CodePoints(m->GetLocalizedValue("Level", nullptr, false)),
              (std::u32string{0xFE94, 0xFEE0, 0xFEA3, 0xFEAE, 0xFEE4, 0xFEDF, 0xFE8D}));
    // "الإعدادات": lam with alef-hamza-below becomes one ligature.
    EXPECT_EQ(CodePoints(m->GetLocalizedValue("Settings", nullptr, false)),
              (std::u32string{0xFE95, 0xFE8D, 0xFEA9, 0xFE8D, 0xFEAA, 0xFECB, 0xFEF9, 0xFE8D}));
    // "قدِّم 200 مشروب": the marks stay and the number is written in Eastern Arabic digits, in reading order.
    const std::u32string hint = CodePoints(m->GetLocalizedValue("AchivementHint8", nullptr, false));
    // The letters are reversed for drawing but the digits are not: 200 must be found as two, zero,
    // zero.
    EXPECT_NE(hint.find(U"\u0662\u0660\u0660"), std::u32string::npos);
    EXPECT_NE(hint.find(U'\u0651'), std::u32string::npos);  // shadda
    EXPECT_NE(hint.find(U'\u0650'), std::u32string::npos);  // kasra
    // No Western digit may be left beside the converted ones.
    EXPECT_EQ(hint.find(U'2'), std::u32string::npos);
    // A missing key is shaped too (it is Latin, so it reads unchanged).
    EXPECT_EQ(m->GetLocalizedValue("nope", nullptr, false), "Localized Text Not Found");
}

// "Level" + " " + "Completed" must read in that order in every language: in Arabic from the right.
TEST_F(LocalizationTest, JoinedPartsReadInOrder) {
    LocalizationManager* m = Make(false);
    for (const char* language : {"localizedText_en", "localizedText_Chinese", "localizedText_Arabic"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(m->LoadLocalizedText(language));
        const std::string level = m->GetLocalizedValue("Level", nullptr, false);
        const std::string done = m->GetLocalizedValue("Completed", nullptr, false);
        // The parts are already shaped, so only their order may change and never the characters
        // inside them. The spaces are parts of their own and move with the rest.
        const std::string line = LocalizationManager::InReadingOrder({level, " ", done, " ", "7"});
        if (std::string(language) == "localizedText_Arabic") {
            // Five parts turned round: "7", space, done, space, level.
            EXPECT_EQ(line, "7 " + done + " " + level);
            // Shaping the whole sentence at once draws the same line.
            EXPECT_EQ(line,
                      engine::ShapeArabic("المرحلة مكتملة 7", {.keepHarakat = true, .easternDigits = false}));
        } else {
            EXPECT_EQ(line, level + " " + done + " 7");
        }
    }
}

// A name must be one of the packaged languages before it is used. The second name would lead to a
// real file if it were taken as a path and is still refused. False means that the requested
// language was not loaded; English is loaded in its place and stored, so the Chinese choice made
// above is gone after the first name.
TEST_F(LocalizationTest, OnlyPackagedLanguagesAreLoadedAndStored) {
    LocalizationManager* m = Make(false);
    ASSERT_TRUE(m->LoadLocalizedText("localizedText_Chinese"));
    for (const char* name : {"localizedText_fr", "../lang/localizedText_en", "/etc/passwd", ""}) {
        SCOPED_TRACE(name);
        logs.clear();
        EXPECT_FALSE(m->LoadLocalizedText(name));
        EXPECT_EQ(Settings::GetString(Keys::Language), "localizedText_en");
        EXPECT_EQ(m->GetLocalizedValue("Level", nullptr, false), "Level");
        EXPECT_TRUE(Logged("unknown language"));
    }
}

// Unlike an unknown name, this one is on the list and its file exists, but the content does not
// parse or breaks the format. Each case expects a message that points to the file or to the exact
// entry, such as items[1].key for the second of two equal keys.
TEST_F(LocalizationTest, ABrokenPackagedFileFallsBackToEnglishAndIsNotStored) {
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"not JSON", "{\"items\": [", "localizedText_Arabic.json"},
        {"no list", R"({"entries": []})", "items: expected a list"},
        {"value not text", R"({"items": [{"key": "Level", "value": 3}]})",
         "items[0].value: expected a string"},
        {"value missing", R"({"items": [{"key": "Level"}]})", "items[0]: needs a \"key\" and a \"value\""},
        {"repeated key", R"({"items": [{"key": "Level", "value": "a"}, {"key": "Level", "value": "b"}]})",
         "items[1].key: \"Level\" repeats items[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseContent({{"localizedText_Arabic", c.text}});
        logs.clear();
        // Emptied so that the stored name checked below must come from this case's fallback.
        Settings::DeleteAll();
        LocalizationManager* m = Make(false);
        EXPECT_FALSE(m->LoadLocalizedText("localizedText_Arabic"));
        // Ready although the load returned false, because the English fallback has filled in.
        EXPECT_TRUE(m->GetIsReady());
        EXPECT_EQ(Settings::GetString(Keys::Language), "localizedText_en");
        EXPECT_EQ(m->GetLocalizedValue("Level", nullptr, false), "Level");
        EXPECT_TRUE(Logged(c.error)) << (logs.empty() ? "" : logs.front());
        // The manager and the static instance both go, so that the next case starts with a first
        // manager again.
        DestroyImmediate(m->gameObject());
        LocalizationManager::instance = nullptr;
    }
}

TEST_F(LocalizationTest, WithNoFileAtAllStartUpStillGoesOnAndTextsShowTheirKeys) {
    UseContent({});
    // UseContent put the English file there, so removing it leaves the fallback with nothing to
    // load either.
    fs::remove(tempDir / "lang" / "localizedText_en.json");
    LocalizationManager* m = Make(true);
    // Ready even with no texts, so a start-up that waits for the manager does not wait for good.
    // Nothing is stored, and lookups answer their keys as they do before a first load.
    EXPECT_TRUE(m->GetIsReady());
    EXPECT_FALSE(Settings::HasKey(Keys::Language));
    EXPECT_EQ(m->GetLocalizedValue("Level", nullptr, false), "Level");
    EXPECT_TRUE(Logged("no language file could be loaded"));
}

// The packaged manager in a start-up scene: ready in its first frame, and it outlives the scene.
TEST_F(LocalizationTest, ThePackagedManagerIsReadyWhenTheStartUpSceneWaits) {
    GameObject* go = Instantiate(engine::Templates::Get("LocalizationManager"));
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(LocalizationManager::instance);
    EXPECT_TRUE(LocalizationManager::instance->GetIsReady());
    EXPECT_EQ(Settings::GetString(Keys::Language), "localizedText_en");
    // Belonging to the persistent scene is what keeps the manager and its loaded texts through
    // scene changes.
    EXPECT_EQ(go->sceneId(), World::kPersistentScene);
}

TEST_F(LocalizationTest, OneManagerForTheWholeRun) {
    LocalizationManager* first = Make(false);
    LocalizationManager* second = Make(false);
    EXPECT_EQ(LocalizationManager::instance.get(), first);
    // A Ref reads as false once its object is destroyed, which a raw pointer could not show. The
    // duplicate is gone after one step, and the first manager remains the instance.
    Ref<LocalizationManager> dup = second;
    World::Get().Step(0.1);
    EXPECT_FALSE(dup);
    EXPECT_TRUE(LocalizationManager::instance);
}

TEST_F(LocalizationTest, LocalizedTextFollowsTheLanguage) {
    LocalizationManager* m = Make(false);
    ASSERT_TRUE(m->LoadLocalizedText("localizedText_Chinese"));
    GameObject* go = GameObject::Create("title");
    auto* text = go->AddComponent<engine::Text>();
    auto* loc = go->AddComponent<LocalizedText>();
    // Key and header flag are set before the step, in which the label fetches its text and font.
    loc->key = "Achievements";
    loc->isheader = true;
    World::Get().Step(0.1);
    EXPECT_EQ(text->text, "成就");
    EXPECT_EQ(text->font, FontKind::Chinese);
    m->LoadLocalizedText("localizedText_en");
    // Called by hand after the second load so that the label looks its key up again in the new
    // language.
    loc->Localize();
    EXPECT_EQ(text->text, "Achievements");
    EXPECT_EQ(text->font, FontKind::Header);
}

// Only a stored 0 opens the choice, and opening writes 1 so that the next run leaves it closed.
// Values 1 and 2 are both left as they are.
TEST_F(LocalizationTest, FirstRunLanguageChoiceOpensOnce) {
    for (int stored : {0, 1, 2}) {
        SCOPED_TRACE(stored);
        Settings::SetInt(Keys::OnlyForFirsttimeLanguage, stored);
        GameObject* choice = GameObject::Create("LanguageChoice");
        choice->SetActive(false);
        auto* open = GameObject::Create("opener")->AddComponent<OpenFirstTimeOnly>();
        open->Obj = choice;
        World::Get().Step(0.1);
        EXPECT_EQ(choice->activeSelf(), stored == 0);
        EXPECT_EQ(Settings::GetInt(Keys::OnlyForFirsttimeLanguage), stored == 0 ? 1 : stored);
    }
}

// Every language file has exactly the keys of the English one, each translated (not left empty).
TEST_F(LocalizationTest, LanguageFilesHoldTheSameKeys) {
    auto keys = [](const std::string& name) {
        std::string error;
        std::ifstream f(fs::path(TM_SOURCE_CONTENT) / "lang" / (name + ".json"));
        std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::optional<LocalizationData> data = ParseLocalizationData(text, name, error);
        // A file that does not parse is reported here, and the empty set returned for it makes the
        // comparison below fail as well.
        EXPECT_TRUE(data) << error;
        std::set<std::string> out;
        if (data)
            for (const LocalizationItem& i : data->items) {
                EXPECT_FALSE(i.value.empty()) << name << ": " << i.key;
                out.insert(i.key);
            }
        return out;
    };
    // Comparing whole sets catches both a missing key and a surplus one; the checks on the English
    // file then carry over to the other two.
    const std::set<std::string> en = keys("localizedText_en");
    for (int id = 1; id <= 29; ++id) {
        EXPECT_TRUE(en.count("AchivementDetail" + std::to_string(id))) << id;
        EXPECT_TRUE(en.count("AchivementHint" + std::to_string(id))) << id;
    }
    // The trailing space belongs to the key, since lookups match the exact text.
    EXPECT_TRUE(en.count("You Have Reached Experience Level "));
    EXPECT_EQ(keys("localizedText_Arabic"), en);
    EXPECT_EQ(keys("localizedText_Chinese"), en);
}

}  // namespace
