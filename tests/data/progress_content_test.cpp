// The packaged progress content: task lists, achievement rows and the texts they name.
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "data/achivement_controller.h"
#include "data/currency_controller.h"
#include "data/data_controller.h"
#include "data/localization.h"
#include "data/progress_links.h"
#include "data/selection_files_controller.h"
#include "data/task_filling.h"
#include "data/task_manager.h"
#include "platform/input/events.h"
#include "progress_fixture.h"

namespace progresstest {
namespace {

// Checks the shipped templates and scene files as data, mostly without running them: what one
// content file names must exist in another, and the lists must match what the game can raise. The
// last test places the templates and plays through one claim.
class ProgressContentTest : public ProgressTest {
  protected:
    // Every localization key the progress prefabs use.
    static std::set<std::string> UsedKeys() {
        // Keys come from three places: label components inside the templates, the detail and hint
        // of each task, and the numbered achievement keys, which are built here in the same form
        // as the language files use. Adding an achievement means raising the 29 here and in the
        // tests that count to it.
        std::set<std::string> used;
        for (const char* prefab : {"TaskList", "AchievementCanvas"})
            for (auto* l : engine::Templates::Get(prefab)->GetComponentsInChildren<LocalizedText>(true))
                used.insert(l->key);
        for (const Category& c : engine::Templates::Get("TaskList")->GetComponent<TAskFilling>()->gameplays)
            for (const ::Task& t : c.Tasks) {
                used.insert(t.Detail);
                used.insert(t.hintText);
            }
        for (int id = 1; id <= 29; ++id) {
            used.insert("AchivementDetail" + std::to_string(id));
            used.insert("AchivementHint" + std::to_string(id));
        }
        return used;
    }
};

// One direction only: a used key must exist in each language, while a language file may hold keys
// that these templates do not use.
TEST_F(ProgressContentTest, EveryLanguageHasEveryKey) {
    const std::set<std::string> used = UsedKeys();
    for (const char* lang : {"localizedText_en", "localizedText_Arabic", "localizedText_Chinese"}) {
        const std::set<std::string> have = LanguageKeys(lang);
        for (const std::string& k : used) EXPECT_TRUE(have.count(k)) << lang << " lacks \"" << k << "\"";
    }
}

// The task ids ("Task" + digits) a content file names, with those of the templates it names, the shared
// task list apart (it names every restaurant's tasks).
void ContentTaskIds(const std::string& file, std::set<std::string>& files, std::set<std::string>& ids) {
    // The set of files also marks what has been visited, so a template named twice is read once
    // and templates that name each other do not recurse for ever.
    if (!files.insert(file).second) return;
    std::ifstream in(std::string(TM_TEST_DIR "/../content/") + file + ".json");
    // A failed ASSERT leaves only this function; the caller goes on with the ids found so far.
    ASSERT_TRUE(in) << file;
    // The last argument lets the parser skip comments in content files; the one before keeps
    // exceptions on for malformed JSON.
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, true, true);
    // Used with regex_match, so the whole string must fit: "Task12" counts, "TaskList" does not.
    const std::regex task("Task[0-9]+");
    // "prefab:NAME" or "prefab:NAME/PATH" (an object inside the template).
    auto follow = [&](const std::string& ref) {
        // Without a slash find returns npos and substr keeps the whole text, so "Shop" and
        // "Shop/Door" both give "Shop".
        const std::string name = ref.substr(0, ref.find('/'));
        if (name != "TaskList") ContentTaskIds("prefabs/" + name, files, ids);
    };
    // A std::function, because the lambda has to call itself for nested objects and lists.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_string()) {
            const std::string v = j.get<std::string>();
            if (std::regex_match(v, task)) ids.insert(v);
            if (v.rfind("prefab:", 0) == 0) follow(v.substr(7));
        } else if (j.is_object()) {
            // Here the template name stands bare as the value of a "prefab" key, without the
            // "prefab:" prefix that the string branch looks for.
            if (j.contains("prefab") && j["prefab"].is_string()) follow(j["prefab"].get<std::string>());
            for (const auto& [key, value] : j.items()) walk(value);
        } else if (j.is_array()) {
            for (const auto& value : j) walk(value);
        }
    };
    walk(root);
}

// A restaurant's task list is what its player can complete: every id that its code or its scenes raise,
// and no id that nothing in the restaurant raises.
TEST_F(ProgressContentTest, EveryRestaurantListsExactlyTheTasksItCanRaise) {
    GameObject* list = engine::Templates::Get("TaskList");
    auto* manager = list->GetComponent<_TaskManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->fill.get(), list->GetComponent<TAskFilling>());
    // The number of rows in the list's template is the most tasks a restaurant may have; the size
    // check below holds each list to it.
    const size_t rows = manager->contents->GetComponentsInChildren<_TaskDetail>(true).size();
    struct City {
        std::vector<std::string> scenes;
        // Raised by code: the burnt dish (City1), a level without a lost customer (City2, City4), the tip
        // and streak tasks (City2), the interior upgrades (the restaurants with an interior).
        std::set<std::string> code;
    };
    const std::set<std::string> interior = {"Task15", "Task20", "Task21", "Task22"};
    std::map<std::string, City> cities = {
        {"City1", {{"City1Store", "BurgerGamePlay"}, {"Task1"}}},
        {"City2", {{"City2Store", "SportsGamePlay"}, {"Task1", "Task3", "Task9"}}},
        {"City3", {{"City3Store", "BakeryGamePlay"}, {}}},
        {"City4", {{"City4Store", "GourmetGamePlay"}, {"Task1"}}}};
    // City3 and City4 get no interior tasks, so listing one there fails unless their scenes raise
    // it.
    for (const char* c : {"City1", "City2"}) cities[c].code.insert(interior.begin(), interior.end());

    std::set<std::string> listed;
    for (const Category& c : list->GetComponent<TAskFilling>()->gameplays) {
        SCOPED_TRACE(c.GamePlayName);
        listed.insert(c.GamePlayName);
        // Stops at an unknown restaurant name before at() would throw on it.
        ASSERT_TRUE(cities.count(c.GamePlayName));
        const City& city = cities.at(c.GamePlayName);
        EXPECT_LE(c.Tasks.size(), rows);
        // Fresh sets for each restaurant: a template shared by two of them must be read again, or
        // its tasks would count for the first one only.
        std::set<std::string> files, scene;
        for (const std::string& s : city.scenes) ContentTaskIds("scenes/" + s, files, scene);
        std::set<std::string> ids;
        for (const ::Task& t : c.Tasks) {
            // insert reports false in second when the id is already there, which is how a task
            // listed twice is found.
            EXPECT_TRUE(ids.insert(t.id).second) << t.id << " twice";
            EXPECT_GT(t.TotalCount, 0) << t.id;
            EXPECT_FALSE(t.Completed || t.hasClaimed || t.CurrentCount) << t.id;
            // This check finds listed tasks that could never be completed. The two loops after it
            // go the other way and find raised tasks missing from the list.
            EXPECT_TRUE(city.code.count(t.id) || scene.count(t.id)) << t.id << ": nothing raises it";
        }
        for (const std::string& id : city.code) EXPECT_TRUE(ids.count(id)) << "lacks " << id;
        for (const std::string& id : scene) EXPECT_TRUE(ids.count(id)) << "lacks " << id << " (scene data)";
    }
    // Names outside the four were stopped above; this also fails when one of the four has no list.
    EXPECT_EQ(listed, (std::set<std::string>{"City1", "City2", "City3", "City4"}));
}

TEST_F(ProgressContentTest, AchievementCanvasFollowsTheTable) {
    GameObject* canvas = engine::Templates::Get("AchievementCanvas");
    auto* a = canvas->GetComponent<AchivementController>();
    ASSERT_NE(a, nullptr);
    ASSERT_GT(canvas->transform()->childCount(), 0);
    // The popup must be the first child of the canvas, and the top bar's text must sit on the
    // bar's first child. Reordering the objects in the template breaks this even though nothing is
    // missing.
    EXPECT_EQ(canvas->transform()->GetChild(0)->gameObject(), a->TaskPopup.get());
    ASSERT_NE(a->topbar.get(), nullptr);
    ASSERT_GT(a->topbar->transform()->childCount(), 0);
    EXPECT_NE(a->topbar->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>(), nullptr);

    // Covers 17 of the 29 achievements; the other rows are held only to a goal above zero.
    const std::map<int, int> goals = {{1, 1},  {2, 5},     {4, 7},     {6, 21},    {8, 200},  {9, 700},
                                      {13, 1}, {16, 1000}, {17, 1000}, {19, 15},   {21, 500}, {23, 10000},
                                      {24, 3}, {25, 200},  {27, 100},  {28, 5000}, {29, 1}};
    std::vector<int> ids;
    for (Transform* t : a->contents->transform()->children()) {
        auto* row = t->gameObject()->GetComponent<AchivementDetail>();
        // Each child of contents has to be a row, so a spacer or heading placed among them fails
        // here.
        ASSERT_NE(row, nullptr);
        ids.push_back(row->id);
        if (goals.count(row->id)) {
            EXPECT_EQ(row->totalcount, goals.at(row->id)) << row->id;
        }
        EXPECT_GT(row->totalcount, 0);
        ASSERT_NE(row->claimBTn.get(), nullptr);
        Transform* up = row->claimBTn->transform();
        // The row must lie exactly four parents above its claim button, so adding or removing a
        // wrapper object between them fails.
        for (int i = 0; i < 4; ++i) up = up->parent();
        EXPECT_EQ(up, row->transform()) << "claim button of " << row->id;
        ASSERT_NE(row->bar.get(), nullptr);
        EXPECT_NE(row->bar->transform()->parent(), row->transform());
    }
    std::vector<int> expected;
    for (int id = 1; id <= 29; ++id) expected.push_back(id);
    // Comparing the lists in order requires each id from 1 to 29 once, with the rows sorted by id.
    EXPECT_EQ(ids, expected);
}

// The position in Gameplays decides which city a state belongs to, so the type at each index is
// checked as well as the number. A cast to the wrong type gives null.
TEST_F(ProgressContentTest, CityStatusListsTheRestaurantsInCityOrder) {
    auto* s = engine::Templates::Get("CityStatus")->GetComponent<SelectionFilesController>();
    ASSERT_EQ(s->Gameplays.size(), 4u);
    EXPECT_NE(dynamic_cast<FastFoodDataController*>(s->Gameplays[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<SportsGameplayDataManager*>(s->Gameplays[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<BakeryDataManager*>(s->Gameplays[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<GourmetDataManager*>(s->Gameplays[3].get()), nullptr);
    for (const auto& g : s->Gameplays) EXPECT_NE(g->timer.get(), nullptr);
}

TEST_F(ProgressContentTest, PlacedListsRunWithTheEnglishTexts) {
    MyConstants::CurrentWorld = "City1";
    // Placed before the lists so that a language is loaded when they fill in their texts.
    GameObject* lang = engine::Instantiate(engine::Templates::Get("LocalizationManager"));
    ASSERT_NE(lang, nullptr);
    GameObject* list = engine::Instantiate(engine::Templates::Get("TaskList"));
    GameObject* canvas = engine::Instantiate(engine::Templates::Get("AchievementCanvas"));
    engine::Instantiate(engine::Templates::Get("CurrencyController"));  // a claim pays into it
    // Gives the placed objects two frames to start before the static instances are read.
    Frames(2);
    _TaskManager* tasks = _TaskManager::_taskManager;
    AchivementController* a = AchivementController::_achivementController;
    ASSERT_EQ(tasks, list->GetComponent<_TaskManager>());
    ASSERT_EQ(a, canvas->GetComponent<AchivementController>());
    tasks->LoadDetails();
    ASSERT_FALSE(tasks->CheckStatus("Task1"));
    EXPECT_EQ(tasks->task.at("Task1")->task->text, progress::Localized("TaskDetailBurnDish", nullptr));
    // Without a loaded language a lookup answers its own key, and the comparison above would then
    // hold for untranslated text; this line rules that out.
    EXPECT_NE(tasks->task.at("Task1")->task->text, "TaskDetailBurnDish");
    EXPECT_EQ(a->achivement.at(8)->DetailText->text, progress::Localized("AchivementDetail8", nullptr));

    // Complete, claim through the pressed button, and the banner goes up.
    a->IncreaseTaskCount(1);
    EXPECT_EQ(a->topbarParent->transform()->childCount(), 1);
    // The claim takes its row from the button selected in the event system, so the selection
    // stands in for the press and must come before OnClickClaim.
    engine::EventSystem::current()->SetSelectedGameObject(a->achivement.at(1)->claimBTn->gameObject());
    // Read just before the claim, so the check measures what the claim adds and does not depend on
    // the template's starting coins.
    const int coins = CurrencyController::_currencyController->totalcurrency;
    a->OnClickClaim(0);
    EXPECT_TRUE(a->achivement.at(1)->hasclaimed);
    EXPECT_EQ(CurrencyController::_currencyController->totalcurrency,
              coins + a->achivement.at(1)->coinsearned);
}

}  // namespace
}  // namespace progresstest
