/*
 * Gives each test its own engine state by building a throwaway folder and putting process-wide
 * state back to known values. SetUp writes the content before it starts the headless platform on
 * it, then points saves and settings at the save subfolder. Much of what it sets is static and
 * outlives the fixture object, so TearDown puts several of those values back as well. In between,
 * tests build objects in the active scene, step the world by hand, and check saved files and
 * captured log lines.
 */
#pragma once
// A fresh headless engine per test over a small content folder of its own (project.json and build.json,
// which the services read), a temporary save folder, and helpers to build objects in code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "data/my_constants.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/net/reachability.h"
#include "platform/services/ad_network.h"
#include "platform/services/links.h"
#include "platform/store/save_commit.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"
#include "services/consent_script1.h"
#include "support/test_folder.h"

namespace servicestest {

namespace fs = std::filesystem;

class ServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = testing_support::FreshTestFolder("tm_services");
        fs::create_directories(dir / "save");
        fs::create_directories(dir / "content" / "scenes");
        WriteContent("build.json", R"({"scenes": ["Launcher", "mainmeny", "Level2Scene"]})");
        // By the time SetUp runs the object is fully constructed, so this virtual call reaches a
        // derived fixture's override. An override cannot depend on anything a derived SetUp does
        // after calling this one.
        WriteContent("project.json", ProjectJson());
        engine::SaveCommit::Discard();  // nothing staged by an earlier test
        app::SetUpHeadlessPlatform((dir / "content").string());
        engine::SaveFolder::Set(save());
        engine::Settings::Open(save());
        engine::Settings::DeleteAll();
        MyConstants::ResetStatics();
        engine::AdNetwork::SetMode(engine::AdNetwork::Mode::Normal);
        engine::Network::SetOverride(engine::Network::Override::Reachable);
        engine::Links::ClearOpened();
        ConsentScript1::answeredThisRun = false;
        engine::Time::timeScale = 1;
        // The sink captures this, so TearDown has to clear it before the fixture dies. Lines
        // logged earlier in SetUp are not collected.
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& l : logs) std::fprintf(stderr, "  log: %s\n", l.c_str());
        // The world goes first, while settings, log sink and folder still exist for whatever
        // objects do as they are destroyed.
        engine::World::Reset();
        engine::Settings::Save();
        engine::SetLogSink({});
        engine::Network::SetOverride(engine::Network::Override::Auto);
        engine::AdNetwork::SetMode(engine::AdNetwork::Mode::Normal);
        ConsentScript1::answeredThisRun = false;
        engine::Time::timeScale = 1;
        // Comes last because the settings were opened inside this folder and are saved just above.
        fs::remove_all(dir);
    }
    virtual std::string ProjectJson() const { return "{}"; }

    std::string save() const { return (dir / "save").string(); }
    void WriteContent(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of the statement, so the text is on disk for the
        // next call. An existing file is replaced; a subfolder in the name must already exist.
        std::ofstream(dir / "content" / name) << text;
    }
    std::string ReadSave(const std::string& name) const {
        // The marker lets a test tell a file that is not there from one that is empty.
        return engine::ReadFile((dir / "save" / name).string()).value_or("<missing>");
    }
    void WriteSave(const std::string& name, const std::string& bytes) const {
        // A failed ASSERT leaves only this helper; the calling test goes on, marked as failed.
        ASSERT_TRUE(engine::WriteFileAtomic((dir / "save" / name).string(), bytes));
    }

    // Starts an empty scene of that name.
    void EnterScene(const std::string& name) {
        WriteContent("scenes/" + name + ".json", R"({"objects": []})");
        engine::SceneManager::LoadNow(name);
    }
    static GameObject* Obj(const std::string& name, GameObject* parent = nullptr) {
        engine::World& w = engine::World::Get();
        GameObject* g = w.NewObject(name, w.activeSceneId);
        // The parent is set before Activate, so the object already has its place in the tree when
        // it is activated.
        if (parent) g->transform()->SetParent(parent->transform());
        w.Activate(g);
        return g;
    }
    // A switched-off root to build under: set fields, then SetActive(true) wakes it.
    static GameObject* Stage(const std::string& name = "Stage") {
        GameObject* g = Obj(name);
        g->SetActive(false);
        return g;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(1.0 / 60);
    }
    // Rounds to the nearest frame at 60 per second: 0.125 s gives 7.5 + 0.5 = 8 frames, while
    // 0.005 s gives 0.8, cut to none.
    static void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    bool Logged(const std::string& part) const {
        for (const std::string& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // The analytics lines as "service|name|parameter|value".
    std::vector<std::string> AnalyticsLines() const {
        std::vector<std::string> out;
        std::istringstream in(ReadSave("analytics.jsonl"));
        // Each line must be a JSON object of its own. The file has to exist by now: the
        // "<missing>" marker is not JSON and makes parse throw.
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            // An absent key turns into an empty string, so a line keeps its three bars whatever
            // the service left out.
            out.push_back(j.value("service", "") + "|" + j.value("name", "") + "|" +
                          j.value("parameter", "") + "|" + j.value("value", ""));
        }
        return out;
    }

    fs::path dir;
    std::vector<std::string> logs;
};

}  // namespace servicestest
