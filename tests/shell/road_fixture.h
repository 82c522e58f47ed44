/*
 * Gives each test a throwaway content and save folder and a running engine over them, then lets it
 * step time and look at the results. SetUp resets the world before it installs the services, and
 * points the content and save paths at the new folder before it loads the Launch scene. A test
 * then calls Frame or Seconds to move on and checks the active scene, the captured log or the
 * analytics file. Much of the engine's state is global, so TearDown puts back what would otherwise
 * leak into the next test.
 */
#pragma once
// A headless engine over a small content folder of its own (a build list of empty scenes, the game's
// language files, a project file with the app's addresses) and a fresh save folder, for the shell's road:
// the loader, the launchers, the menu, pause and exit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/my_constants.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/events.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/store/save_commit.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"
#include "services/ads_manager.h"
#include "services/own_ads_manager.h"
#include "shell/loading.h"

namespace road {

namespace fs = std::filesystem;
constexpr double kDt = 1.0 / 16;  // exact in binary: waits end on frames

class RoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        engine::SceneManager::Install();
        engine::InputSystem::Install();
        engine::Tweens::Install();
        engine::AdNetwork::Install();
        engine::Analytics::Install();
        // Nothing else in this fixture commits saves. Running in the AfterFrame phase, the commit
        // comes once per Step, after the frame's own work.
        engine::World::Get().AddHook(engine::Phase::AfterFrame, [] { engine::SaveCommit::Commit(); });
        engine::Random::InitState(5);
        // The sink captures this fixture, so TearDown has to clear it: a message logged later
        // would be pushed into a destroyed vector.
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        // The process id keeps test processes running side by side apart, and the test name
        // separates the tests within one. The remove_all below clears what an interrupted run
        // under the same name left behind.
        dir = fs::temp_directory_path() / ("tm_road_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "save");
        fs::copy(fs::path(TM_SOURCE_CONTENT) / "lang", dir / "lang");
        std::ofstream(dir / "project.json") << R"({"links": {"privacy": "https://example.org/privacy.html",
            "store": "https://example.org/store/apps/details", "support": "help@example.org"}})";
        // The list names six scenes while the loop below also writes Stray, so a test can ask for
        // a scene that has a file but is not in the build.
        std::ofstream(dir / "build.json")
            << R"({"scenes": ["Launch", "mainmeny", "Selection", "BurgerGamePlay", "City1Store", "Store"]})";
        for (const char* s :
             {"Launch", "mainmeny", "Selection", "BurgerGamePlay", "City1Store", "Store", "Stray"})
            std::ofstream(dir / "scenes" / (std::string(s) + ".json"))
                << R"({"objects": [{"name": "Marker"}]})";
        savedContent_ = engine::Content::dir;
        engine::Content::dir = dir.string();
        engine::SaveFolder::Set((dir / "save").string());
        // Settings and statics outlive a single test, so they get known values here, before the
        // first scene wakes and can read them.
        engine::Settings::DeleteAll();
        MyConstants::ResetStatics();
        OwnAdsManager::showCp = true;
        engine::SceneManager::LoadNow("Launch");
        MakeAdsLayer();
    }
    void TearDown() override {
        // The world goes first, while the log sink and the folders still exist, so that objects
        // can log or reach their files as they are torn down.
        engine::World::Reset();
        engine::AdNetwork::SetMode(engine::AdNetwork::Mode::Normal);
        engine::Settings::DeleteAll();
        engine::Time::timeScale = 1;
        engine::Content::dir = savedContent_;
        engine::SetLogSink({});
        fs::remove_all(dir);
    }
    void Frame() { engine::World::Get().Step(kDt); }
    // Rounds up to whole frames: 1 s takes 16 steps, 0.1 s takes 2, and zero takes none. The small
    // margin stops a rounding error just above a multiple of kDt from adding a frame.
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
        // The root stays inactive until the tips and the cross-promotion reference are filled in,
        // so the components wake with their fields complete.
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
        // The cross-promotion panel after it, with one entry.
        engine::GameObject* cross = engine::GameObject::Create("CrossPromotion");
        cross->transform()->SetParent(go->transform());
        engine::GameObject* crossPanel = engine::GameObject::Create("Panel");
        crossPanel->transform()->SetParent(cross->transform());
        crossPanel->SetActive(false);
        auto* own = cross->AddComponent<OwnAdsManager>();
        own->Panel = crossPanel;
        own->img = crossPanel->AddComponent<engine::Image>();
        own->links.push_back({});
        own->links.back().link = "https://example.org/other-game";
        l->CrossPermotionShow = own;
        go->SetActive(true);
        return l;
    }
    // A loader without a cross-promotion reference counts as not showing it. Otherwise the answer
    // is the panel's own active flag.
    static bool CrossPromotionShown(const loading* l) {
        return l->CrossPermotionShow && l->CrossPermotionShow->Panel->activeSelf();
    }

    // The advertisement layer as the launcher brings it, with the consent answered, over the local network
    // in instant mode: everything is ready at once and a shown advertisement ends by itself.
    void MakeAdsLayer() {
        // The mode and the consent answer are set before the components are added, so that they
        // find both in place when they wake.
        engine::AdNetwork::SetMode(engine::AdNetwork::Mode::Instant);
        engine::Settings::SetInt("showConsent", 1);
        engine::GameObject* go = engine::GameObject::Create("AdsManager");
        go->AddComponent<AdsManager>();
        go->AddComponent<AdsController>();
        for (int i = 0; i < 3; ++i) Frame();
        // A failed assert in a helper returns only from that helper, but gtest skips the test body
        // after a fatal failure raised during SetUp.
        ASSERT_TRUE(engine::AdNetwork::IsInterstitialAvailable("Gameplay"));
    }
    static int Interstitials() { return engine::AdNetwork::counts().interstitialsShown; }
    // The names of the analytics lines sent so far, custom events marked "custom:".
    std::vector<std::string> Sent() const {
        std::vector<std::string> names;
        // With no file yet the text is empty, and so is the result. Otherwise there is one JSON
        // object per line, and the last line may lack its newline.
        std::string text = engine::ReadFile((dir / "save" / engine::Analytics::kFile).string()).value_or("");
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            nlohmann::json j = nlohmann::json::parse(text.substr(at, end - at));
            std::string name = j.value("service", "") == "custom" ? "custom:" : "";
            name += j.value("name", "");
            // A parameter is joined to the name, so an event "a" with parameter "b" and value "c"
            // comes out as "a / b / c".
            if (j.contains("parameter"))
                name += " / " + j.value("parameter", "") + " / " + j.value("value", "");
            names.push_back(name);
            at = end + 1;
        }
        return names;
    }
    // Compares the whole string built by Sent, including the "custom:" mark and the parameter
    // part, and reads the file afresh on each call.
    bool WasSent(const std::string& name) const {
        for (const std::string& n : Sent())
            if (n == name) return true;
        return false;
    }

    std::vector<std::string> logs;
    fs::path dir;

  private:
    std::string savedContent_;
};

}  // namespace road
