#pragma once
// A fresh headless engine per test with a temporary save folder, helpers to build small object trees in
// code, and a reader of a save file's shape (element and attribute order).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "data/achivement_controller.h"
#include "data/my_constants.h"
#include "data/task_filling.h"
#include "data/task_manager.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/store/save_commit.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "support/test_folder.h"

namespace progresstest {

namespace fs = std::filesystem;

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing_support::FreshTestFolder("tm_progress");
        fs::create_directories(dir / "save");
        fs::create_directories(dir / "scenes");
        engine::SaveCommit::Discard();
        app::SetUpHeadlessPlatform(TM_TEST_DIR "/../content");
        engine::Content::sceneDirs = {(dir / "scenes").string()};
        engine::SaveFolder::Set((dir / "save").string());
        engine::Settings::Open((dir / "save").string());
        engine::Settings::DeleteAll();
        MyConstants::ResetStatics();
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& l : logs) std::fprintf(stderr, "  log: %s\n", l.c_str());
        engine::World::Reset();
        engine::Settings::Save();  // while the folder is still there
        engine::SetLogSink({});
        engine::Content::sceneDirs.clear();
        fs::remove_all(dir);
    }

    // Starts an empty scene of that name (the active scene's name steers some refreshes).
    void EnterScene(const std::string& name) {
        std::ofstream(dir / "scenes" / (name + ".json")) << R"({"objects": []})";
        engine::SceneManager::LoadNow(name);
    }

    // An object that stays asleep until its root is switched on, so fields are set before Awake.
    static GameObject* Obj(const std::string& name, GameObject* parent = nullptr, bool rect = false) {
        engine::World& w = engine::World::Get();
        GameObject* g =
            w.NewObject(name, w.activeSceneId, rect ? &engine::RectTransform::StaticType() : nullptr);
        if (parent) g->transform()->SetParent(parent->transform());
        w.Activate(g);
        return g;
    }
    // The keys of a packaged language file ("localizedText_en", ...).
    static std::set<std::string> LanguageKeys(const std::string& lang) {
        std::ifstream in(std::string(TM_TEST_DIR "/../content/lang/") + lang + ".json");
        nlohmann::json j = nlohmann::json::parse(in, nullptr, true, true);
        std::set<std::string> keys;
        for (const auto& item : j["items"]) keys.insert(item["key"].get<std::string>());
        return keys;
    }
    // An interface element of that size and place under PARENT, and a text on one.
    static GameObject* Ui(const std::string& name, GameObject* parent, Vector2 size = {200, 120},
                          Vector2 pos = {0, 0}) {
        GameObject* g = Obj(name, parent, true);
        auto* rt = static_cast<engine::RectTransform*>(g->transform());
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return g;
    }
    static engine::Text* TextAt(const std::string& name, GameObject* parent) {
        auto* t = Ui(name, parent)->AddComponent<engine::Text>();
        t->raycastTarget = false;
        return t;
    }
    // A switched-off root to build under.
    static GameObject* Stage(const std::string& name = "Stage") {
        GameObject* g = Obj(name);
        g->SetActive(false);
        return g;
    }

    // A task list under `stage` with its popups, hint and counter wired, reading `fill`.
    static _TaskManager* AddTaskList(GameObject* stage, TAskFilling* fill) {
        auto* m = stage->AddComponent<_TaskManager>();
        m->fill = fill;
        m->TaskPopup = Obj("TaskPopup", stage);
        m->TaskPopup->SetActive(false);
        m->hintpopup = Obj("Hint", stage);
        m->hintpopup->SetActive(false);
        m->hintText = Obj("HintText", stage)->AddComponent<engine::Text>();
        m->contents = Obj("contents", stage, true);
        m->NotClaimedText = Obj("NotClaimedText", stage);
        m->NotClaimedText->AddComponent<engine::Text>();
        return m;
    }
    // One task row with its pieces, in the list's contents.
    static _TaskDetail* AddTaskRow(_TaskManager* m, const std::string& name) {
        GameObject* r = Obj(name, m->contents);
        auto* row = r->AddComponent<_TaskDetail>();
        row->bg = r->AddComponent<engine::Image>();
        row->Tick = Obj("Tick", r)->AddComponent<engine::Image>();
        row->task = Obj("Text", r)->AddComponent<engine::Text>();
        row->coins = Obj("Coins", r)->AddComponent<engine::Text>();
        row->xp = Obj("Xp", r)->AddComponent<engine::Text>();
        row->ClaimBtn = Obj("Claim", r);
        row->ClaimBtn->AddComponent<engine::Button>();
        return row;
    }
    // One achievement row with its pieces (the claim button four levels below the row).
    static AchivementDetail* AddAchievementRow(GameObject* contents, int id, int total) {
        GameObject* r = Obj("Row" + std::to_string(id), contents);
        auto* row = r->AddComponent<AchivementDetail>();
        row->id = id;
        row->totalcount = total;
        row->pizza = r->AddComponent<engine::Image>();
        row->greenbar = Obj("GreenBar", r)->AddComponent<engine::Image>();
        row->CurrentCountText = Obj("Count", r)->AddComponent<engine::Text>();
        row->rewardText = Obj("Reward", r)->AddComponent<engine::Text>();
        row->bar = Obj("Bar", Obj("BarBox", r));
        row->tick = Obj("Tick", r);
        row->claimBTn = Obj("Claim", Obj("C", Obj("B", Obj("A", r))))->AddComponent<engine::Button>();
        return row;
    }

    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(dt);
    }
    void Seconds(double s, double dt = 1.0 / 60) { Frames(static_cast<int>(s / dt + 0.5), dt); }

    // The files as the end of this frame leaves them: what was staged is committed first.
    std::string SavePath(const std::string& file) const {
        engine::SaveCommit::Commit();
        return (dir / "save" / file).string();
    }
    bool Exists(const std::string& file) const { return fs::exists(SavePath(file)); }
    void WriteSave(const std::string& file, const std::string& text) const {
        std::ofstream(SavePath(file)) << text;
    }
    pugi::xml_document Doc(const std::string& file) const {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(SavePath(file).c_str())) << file;
        return doc;
    }
    // The value at an XPath of a save file ("" when absent).
    std::string At(const std::string& file, const std::string& xpath) const {
        pugi::xml_document doc = Doc(file);
        pugi::xpath_node hit = doc.select_node(xpath.c_str());
        if (hit.attribute()) return hit.attribute().value();
        return hit.node() ? hit.node().text().get() : "";
    }
    // "Name[a,b]" per element, children in braces: the order of everything a save file holds.
    static std::string Shape(pugi::xml_node n) {
        std::string s = n.name();
        std::string attrs;
        for (pugi::xml_attribute a : n.attributes())
            attrs += (attrs.empty() ? "" : ",") + std::string(a.name());
        if (!attrs.empty()) s += "[" + attrs + "]";
        std::string kids;
        for (pugi::xml_node c : n.children())
            if (c.type() == pugi::node_element) kids += (kids.empty() ? "" : " ") + Shape(c);
        if (!kids.empty()) s += "{" + kids + "}";
        return s;
    }
    std::string Shape(const std::string& file) const { return Shape(Doc(file).document_element()); }

    bool Logged(const std::string& part) const {
        for (const std::string& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path dir;
    std::vector<std::string> logs;
};

}  // namespace progresstest
