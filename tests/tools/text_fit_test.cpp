// The texts that code writes from language keys fit their boxes in every language, like the localized
// texts the content checker judges: the longest language sets the box.
#include <gtest/gtest.h>

#include <functional>

#include "content_check/text_rules.h"
#include "data/achivement_controller.h"
#include "data/localization.h"
#include "data/settings_keys.h"
#include "data/task_manager.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace {

using content_check::FitProblem;
using content_check::LanguageTable;

// Loads the real content and its languages, then tries each text a screen can show in the field
// that shows it. The tests differ in how they find the fields and build the strings; ExpectFits
// does the measuring for all of them.
class CodeTextFit : public testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        // Content::dir is global, so the old value is kept for TearDown to put back.
        savedDir = engine::Content::dir;
        engine::Content::dir = TM_SOURCE_CONTENT;
        engine::Content::generatedDir = TM_GENERATED_DIR;
        std::vector<std::string> problems;
        languages = content_check::LoadLanguages(TM_SOURCE_CONTENT, problems);
        // Stops here when a language file has a problem, as the fit checks would run on incomplete
        // tables.
        ASSERT_TRUE(problems.empty()) << problems.front();
        fonts = engine::Templates::Get("LocalizationManager")->GetComponent<LocalizationManager>();
        ASSERT_NE(fonts, nullptr);
    }
    void TearDown() override {
        engine::World::Reset();
        // ExpectFits stores a language in the settings; clearing them keeps it from reaching later
        // tests.
        Settings::DeleteAll();
        engine::Content::dir = savedDir;
    }
    // Computes the rectangles of a template at once, so the tests can measure its fields without
    // running a frame. A root that has a plain Transform is left as it is.
    static void LayOut(engine::GameObject* root) {
        if (auto* rt = dynamic_cast<engine::RectTransform*>(root->transform()))
            engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
    }
    // Every text that SHOWN gives (in each language, the manager's "Language" set to it) fits FIELD, in
    // the font the manager gives it, or in its own font when code writes English words.
    void ExpectFits(const engine::Text* field, const std::string& what,
                    const std::function<std::vector<std::string>(const LanguageTable&)>& shown,
                    bool ownFont = false) {
        // A failed assertion leaves only this helper: the calling test goes on to its next field.
        ASSERT_NE(field, nullptr) << what;
        for (const LanguageTable& l : languages) {
            // Set before `shown` runs, so the strings are built with the same language that they
            // are measured for.
            Settings::SetString(Keys::Language, l.name);
            for (const std::string& s : shown(l))
                for (content_check::ScreenSize screen : content_check::kFitScreens) {
                    // The font follows the language unless `ownFont` is set, in which case the
                    // field keeps its own in every pass.
                    const engine::FontKind font = ownFont ? field->font : fonts->FontFor(l.name, false);
                    const std::string why = FitProblem(*field, s, font, screen);
                    EXPECT_TRUE(why.empty()) << what << " in " << l.name << ": " << why;
                }
        }
    }
    // A missing key fails the test but returns the key itself, so the remaining texts are still
    // checked.
    static std::string Value(const LanguageTable& l, const std::string& key) {
        auto it = l.values.find(key);
        EXPECT_NE(it, l.values.end()) << key << " in " << l.name;
        return it == l.values.end() ? key : LocalizationManager::ForDisplay(l.name, it->second);
    }
    static std::vector<std::string> ValuesStartingWith(const LanguageTable& l, const std::string& prefix) {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start, so "TaskHint" finds
        // keys that begin with it. No match gives an empty list, and ExpectFits then measures
        // nothing.
        for (const auto& [key, value] : l.values)
            if (key.rfind(prefix, 0) == 0) out.push_back(LocalizationManager::ForDisplay(l.name, value));
        return out;
    }

    std::string savedDir;
    std::vector<LanguageTable> languages;
    const LocalizationManager* fonts = nullptr;
};

TEST_F(CodeTextFit, TheLevelsResultAndLevelUpLines) {
    std::vector<engine::GameObject*> roots =
        engine::BuildFile(engine::Content::ScenePath("BurgerGamePlay"), 99);
    // Splits "Canvas/WonPopup/Panel/Status" at the first slash: a root must be named "Canvas", and
    // the rest is looked up below it. A path that leads nowhere gives null, which ExpectFits
    // reports under the field's description.
    auto find = [&](const std::string& path) -> engine::Text* {
        for (engine::GameObject* r : roots)
            if (engine::Transform* t = r->transform()->Find(path.substr(path.find('/') + 1));
                t && path.rfind(r->name() + "/", 0) == 0)
                return t->gameObject()->GetComponent<engine::Text>();
        return nullptr;
    };
    ExpectFits(find("Canvas/WonPopup/Panel/Status"), "result line", [&](const LanguageTable& l) {
        std::vector<std::string> out;
        // Both outcomes share one field, so each language contributes two lines to measure.
        for (const char* outcome : {"Completed", "Failed"})
            out.push_back(LocalizationManager::InReadingOrder({Value(l, "Level"), " ", Value(l, outcome)}));
        return out;
    });
    ExpectFits(find("Canvas/LevelUpPopup/Panel/Line"), "level-up line", [&](const LanguageTable& l) {
        return std::vector<std::string>{
            LocalizationManager::InReadingOrder({Value(l, "You Have Reached Experience Level "), "99"})};
    });
    // The burger level's title stays English, as the game's design writes it.
    ExpectFits(
        find("Canvas/TopBar/LevelTitle"), "level title",
        [](const LanguageTable&) { return std::vector<std::string>{"Level 40"}; }, true);
    // The scene's objects belong to the world, so they are destroyed there; the field pointers
    // found above are dead after this.
    for (engine::GameObject* r : roots) engine::World::Get().DestroyImmediate(r);
}

TEST_F(CodeTextFit, AchievementRowsAndTheirBanner) {
    engine::GameObject* canvas = engine::Templates::Get("AchievementCanvas");
    LayOut(canvas);
    const std::vector<AchivementDetail*> rows = canvas->GetComponentsInChildren<AchivementDetail>(true);
    // The exact count guards the loop below: a row that was not found would otherwise go unchecked
    // without a failure.
    ASSERT_EQ(rows.size(), 29u);
    for (const AchivementDetail* row : rows) {
        // The id links a row to its keys: row 7 reads "AchivementDetail7" and "AchivementHint7".
        const std::string id = std::to_string(row->id);
        ExpectFits(row->DetailText.get(), "achievement " + id + " name", [&](const LanguageTable& l) {
            return std::vector<std::string>{Value(l, "AchivementDetail" + id)};
        });
        ExpectFits(row->hintText.get(), "achievement " + id + " hint", [&](const LanguageTable& l) {
            return std::vector<std::string>{Value(l, "AchivementHint" + id)};
        });
        // The banner's words are English whatever the language, the name in capitals.
        std::string banner = AchivementController::kBannerPrefix + row->Detail();
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char may hold.
        for (char& c : banner) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ExpectFits(
            engine::Templates::Get("AchievementBanner")
                ->transform()
                ->GetChild(0)
                ->gameObject()
                ->GetComponent<engine::Text>(),
            "achievement " + id + " banner",
            [&](const LanguageTable&) { return std::vector<std::string>{banner}; }, true);
    }
}

TEST_F(CodeTextFit, TaskRowsAndTheirHint) {
    engine::GameObject* list = engine::Templates::Get("TaskList");
    LayOut(list);
    const std::vector<_TaskDetail*> rows = list->GetComponentsInChildren<_TaskDetail>(true);
    // Guards the front() below, which is undefined on an empty list.
    ASSERT_FALSE(rows.empty());
    // Any row may show any task of the game.
    ExpectFits(rows.front()->task.get(), "task row",
               [&](const LanguageTable& l) { return ValuesStartingWith(l, "TaskDetail"); });
    auto* manager = list->GetComponentInChildren<_TaskManager>(true);
    ASSERT_NE(manager, nullptr);
    // One field shows the hint of whichever task is asked about, so every hint is tried in it.
    ExpectFits(manager->hintText.get(), "task hint",
               [&](const LanguageTable& l) { return ValuesStartingWith(l, "TaskHint"); });
}

}  // namespace
