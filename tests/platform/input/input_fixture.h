/*
 * Gives the input and physics tests a common start: SetUp rebuilds the engine state and TearDown
 * puts the global settings back. The helpers build cameras, objects and boxes, step frames and
 * queue pointer events, and log messages are collected in logs for tests to inspect. The state
 * touched here is global, so a setting changed in SetUp needs its counterpart in TearDown.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/renderer.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/input/events.h"
#include "platform/input/physics.h"

namespace inputtest {

// A renderer with no drawing: only its sorting matters here.
class TestRenderer : public engine::Renderer {
    TM_OBJECT(TestRenderer, engine::Renderer)
};

// A fresh engine with the input phase installed, a 1280x720 screen and a main camera at z = -10.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        engine::SceneManager::Install();
        engine::InputSystem::Install();
        engine::InputSystem::SetUiRaycaster({});
        engine::LayerMask::ResetLayerNames();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        // The sink captures this fixture, so it must be removed before the fixture is destroyed.
        // TearDown does so after resetting the world, which lets messages from the reset still
        // arrive here.
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        engine::InputSystem::SetUiRaycaster({});
        engine::LayerMask::ResetLayerNames();
        engine::World::Reset();
        engine::SetLogSink({});
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }

    // SetUp makes no camera, so a test that needs one, or that calls ScreenOf, has to call this
    // first.
    engine::Camera* MakeCamera(const std::string& name = "Main Camera", bool tagged = true) {
        engine::GameObject* g = engine::GameObject::Create(name);
        if (tagged) g->SetTag("MainCamera");
        g->transform()->localPosition = {0, 0, -10};
        return g->AddComponent<engine::Camera>();
    }
    static engine::GameObject* Make(const std::string& name, engine::Vector3 pos,
                                    engine::GameObject* parent = nullptr) {
        engine::GameObject* g = engine::GameObject::Create(name);
        // Parented before the position is set, so pos is relative to the parent.
        if (parent) g->transform()->SetParent(parent->transform());
        g->transform()->localPosition = pos;
        return g;
    }
    static engine::BoxCollider2D* Box(engine::GameObject* g, engine::Vector2 size = {1, 1}) {
        auto* b = g->AddComponent<engine::BoxCollider2D>();
        b->size = size;
        return b;
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(1.0 / 60);
    }
    // Screen pixels of a world point through the main camera.
    static engine::Vector2 ScreenOf(engine::Vector3 world) {
        engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    static void Pointer(engine::PointerEvent::Type t, engine::Vector2 at) {
        engine::Input::QueuePointer({t, at});
    }

    std::vector<std::string> logs;
};

}  // namespace inputtest
