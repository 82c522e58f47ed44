/*
 * Gives core tests a world that is reset before and after each test, a log sink that collects
 * lines in logs, and Frames to step the game by a fixed time. Fixtures that override SetUp or
 * TearDown must call these versions too.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace coretest {

// A fresh engine per test, with log lines captured.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        engine::SceneManager::Install();
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        engine::World::Reset();
        // The installed sink captures this fixture, so it must not outlive it.
        engine::SetLogSink({});
    }
    void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(dt);
    }
    std::vector<std::string> logs;
};

// One list for the whole process; CoreTest does not clear it, so its users must.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}

}  // namespace coretest
