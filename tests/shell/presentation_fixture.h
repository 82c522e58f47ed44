#pragma once
// A fresh headless engine with tweens for the presentation components' tests.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/random.h"
#include "platform/core/core_fixture.h"
#include "platform/tween/tween.h"

namespace presentation {

constexpr double kDt = 1.0 / 16;  // exact in binary, so waits and passes end on frames

class PresentationTest : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Tweens::Install();
        engine::Random::InitState(11);
        savedContent_ = engine::Content::dir;
    }
    void TearDown() override {
        CoreTest::TearDown();
        engine::Content::dir = savedContent_;
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kDt)), kDt); }

    // An object configured while switched off, then shown: the way a scene or a template wakes it.
    template <class T, class F>
    T* Make(const std::string& name, F configure) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        T* c = go->AddComponent<T>();
        configure(*c);
        go->SetActive(true);
        return c;
    }

    // Writes a scene file into a fresh content folder and loads it; returns the error text or "".
    std::string LoadScene(const std::string& json) {
        dir = std::filesystem::temp_directory_path() /
              ("tm_presentation_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "prefabs");
        std::ofstream(dir / "scenes" / "Test.json") << json;
        engine::Content::dir = dir.string();
        try {
            engine::SceneManager::LoadNow("Test");
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path dir;

  private:
    std::string savedContent_;
};

inline void ExpectVec(engine::Vector3 got, engine::Vector3 want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

}  // namespace presentation
