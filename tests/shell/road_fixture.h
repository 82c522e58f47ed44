#pragma once
// A headless engine over a small content folder of its own (a build list of empty scenes, the game's
// language files, a project file with the app's addresses) and a fresh save folder, for the shell's road:
// the loader, the launchers, the menu, pause and exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/my_constants.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/events.h"
#include "platform/store/save_commit.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "shell/ad_requests.h"
#include "shell/loading.h"

namespace road {

namespace fs = std::filesystem;
constexpr double kDt = 1.0 / 16;  // exact in binary: waits end on frames

// Records every request the shell makes of the advertisement layer.
struct RecordingAds : AdRequests {
    std::vector<std::string> calls;
    void ShowInterstitial(const std::string& placement) override {
        calls.push_back("interstitial " + placement);
    }
    void ShowCrossPermotion() override { calls.push_back("cross-promotion"); }
    void ShowOnPause() override { calls.push_back("pause"); }
    void ShowOnExit() override { calls.push_back("exit"); }
    void CallRewardedAd(engine::Behaviour*) override { calls.push_back("rewarded"); }
};

class RoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        engine::SceneManager::Install();
        engine::InputSystem::Install();
        engine::Tweens::Install();
        ads.calls.clear();
        engine::World::Get().AddHook(engine::Phase::AfterFrame, [] { engine::SaveCommit::Commit(); });
        engine::Random::InitState(5);
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        dir = fs::temp_directory_path() / ("tm_road_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "save");
        fs::copy(fs::path(TM_SOURCE_CONTENT) / "lang", dir / "lang");
        std::ofstream(dir / "project.json") << R"({"links": {"privacy": "https://example.org/privacy.html",
            "store": "https://example.org/store/apps/details", "support": "help@example.org"}})";
        std::ofstream(dir / "build.json")
            << R"({"scenes": ["Launch", "mainmeny", "Selection", "BurgerGamePlay", "City1Store", "Store"]})";
        for (const char* s :
             {"Launch", "mainmeny", "Selection", "BurgerGamePlay", "City1Store", "Store", "Stray"})
            std::ofstream(dir / "scenes" / (std::string(s) + ".json"))
                << R"({"objects": [{"name": "Marker"}]})";
        savedContent_ = engine::Content::dir;
        engine::Content::dir = dir.string();
        engine::SaveFolder::Set((dir / "save").string());
        engine::Settings::DeleteAll();
        MyConstants::ResetStatics();
        AdRequests::Install(&ads);
        engine::SceneManager::LoadNow("Launch");
    }
    void TearDown() override {
        AdRequests::Install(nullptr);
        engine::World::Reset();
        engine::Settings::DeleteAll();
        engine::Time::timeScale = 1;
        engine::Content::dir = savedContent_;
        engine::SetLogSink({});
        fs::remove_all(dir);
    }
    void Frame() { engine::World::Get().Step(kDt); }
    void Seconds(double s) {
        for (double t = 0; t < s - 1e-9; t += kDt) Frame();
    }
    std::string Scene() const { return engine::SceneManager::GetActiveScene().name; }
    bool Logged(const std::string& part) const {
        for (const std::string& l : logs)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // A loader as the main menu holds it: its panel first, then the tips on the panel.
    loading* MakeLoader(int tips = 3, const std::string& name = "Loader") {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        engine::GameObject* panel = engine::GameObject::Create("Panel");
        panel->transform()->SetParent(go->transform());
        panel->SetActive(false);
        auto* l = go->AddComponent<loading>();
        for (int i = 0; i < tips; ++i) {
            engine::GameObject* tip = engine::GameObject::Create("Tip" + std::to_string(i));
            tip->transform()->SetParent(panel->transform());
            l->tips.push_back(tip->AddComponent<engine::Text>());
        }
        go->SetActive(true);
        return l;
    }

    RecordingAds ads;
    std::vector<std::string> logs;
    fs::path dir;

  private:
    std::string savedContent_;
};

}  // namespace road
