#pragma once
// The real burger level scene, opened as a development start opens it (the run's persistent objects, then
// the level), and driven through the script runner's commands, so taps go through real hit testing.
#include <memory>
#include <string>

#include "app/script.h"
#include "app/script_env.h"
#include "data/progress_fixture.h"
#include "kitchen/dev_start.h"
#include "kitchen/gameplay_tutorial.h"
#include "platform/base/random.h"
#include "platform/render/graphics.h"

namespace levelscene {

class LevelSceneTest : public progresstest::ProgressTest {
  protected:
    static constexpr double kDt = 1.0 / 60;

    void SetUp() override {
        ProgressTest::SetUp();
        engine::Content::generatedDir = TM_GENERATED_DIR;  // the real content's sounds
        engine::Graphics::paint = false;                   // as the headless program runs
        runner = std::make_unique<app::ScriptRunner>(
            app::MakeEngineScriptEnv(kDt, [] { engine::World::Get().Step(kDt); }));
    }

    void TearDown() override {
        engine::Graphics::paint = true;
        ProgressTest::TearDown();
    }

    // Opens level `level` of a kitchen (the burger's unless said) from the current save, all randomness
    // seeded by `seed`.
    void Open(int level, std::uint64_t seed = 1, const std::string& city = "City1") {
        engine::Random::InitState(seed);
        std::string error;
        ASSERT_TRUE(CreatePersistentObjects(error)) << error;
        ASSERT_TRUE(StartLevelForDevelopment(city, level));
        Run("frames 2");  // the scene loads at the end of the first, and starts in the second
    }

    // One script command; a failure fails the test and names the command.
    void Run(const std::string& line) {
        ASSERT_TRUE(runner->RunLine(line)) << line << ": " << runner->error();
    }
    // One script command that may fail (a tap on something that is not there).
    bool Try(const std::string& line) { return runner->RunLine(line); }
    void Wait(double seconds) { Run("wait " + std::to_string(seconds)); }

    static GameObject* Find(const std::string& path) { return app::ScriptRunner::FindPath(path); }
    template <class T>
    static T* Find(const std::string& path) {
        GameObject* g = Find(path);
        return g ? g->GetComponent<T>() : nullptr;
    }
    static _GamePlayTutorial* Tutorial() { return Find<_GamePlayTutorial>("Tutorial"); }

    std::unique_ptr<app::ScriptRunner> runner;
};

}  // namespace levelscene
