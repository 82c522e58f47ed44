/*
 * Sets up an engine with a recording backend for interface tests and gives them the means to play
 * it. The static helpers build canvases and elements in the active scene, while the pointer
 * helpers queue events and step the world so that those events take effect. Element positions are
 * in canvas units and pointer positions in screen pixels; Screen converts the first into the
 * second. Receiver is a component whose methods are registered by name and note what they were
 * called with.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/null_backend.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/input/events.h"
#include "platform/input/input.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"
#include "platform/ui/scale_tween.h"
#include "support/recording_backend.h"

namespace uitest {

using RecordingBackend = testsupport::RecordingBackend;

// A fresh engine with drawing, input and the interface installed over a 1280x720 screen.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        auto b = std::make_unique<RecordingBackend>();
        // The pointer is taken before the move below, which gives the backend's ownership to
        // Graphics. The fixture only borrows it.
        backend = b.get();
        engine::Graphics::Init(std::move(b), TM_TEST_DIR "/data");
        engine::SceneManager::Install();
        engine::Graphics::Install();
        engine::InputSystem::Install();
        engine::UiSystem::Install();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        // The sink captures this fixture, so TearDown has to replace it before the fixture is
        // destroyed.
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        // The world is emptied first, while graphics is still up for the objects that go.
        engine::World::Reset();
        engine::InputSystem::SetUiRaycaster({});
        engine::Graphics::Shutdown();
        engine::SetLogSink({});
        // The screen size is static and outlives a test, so a size changed by one test is put back
        // for the next.
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }

    // The object is parented before it is activated, so its components never run as a root element
    // first.
    static engine::GameObject* MakeUi(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::World& w = engine::World::Get();
        engine::GameObject* g = w.NewObject(name, w.activeSceneId, &engine::RectTransform::StaticType());
        if (parent) g->transform()->SetParent(parent->transform());
        w.Activate(g);
        return g;
    }
    static engine::RectTransform* RT(engine::GameObject* g) {
        // The cast is unchecked: it holds only for objects created with a RectTransform, as MakeUi
        // does.
        return static_cast<engine::RectTransform*>(g->transform());
    }
    static engine::Canvas* MakeCanvas(const std::string& name, int order = 0) {
        engine::GameObject* g = MakeUi(name);
        auto* c = g->AddComponent<engine::Canvas>();
        c->sortingOrder = order;
        return c;
    }
    // A centred element of `size` canvas units at `pos`, with a raycast-target image.
    static engine::GameObject* Box(const std::string& name, engine::GameObject* parent, engine::Vector2 pos,
                                   engine::Vector2 size) {
        engine::GameObject* g = MakeUi(name, parent);
        RT(g)->sizeDelta = size;
        RT(g)->SetAnchoredPosition(pos);
        g->AddComponent<engine::Image>();
        return g;
    }
    // Screen pixels of a canvas point (canvas units from the centre) on the 1280x720 screen.
    static engine::Vector2 Screen(engine::Vector2 canvasUnits) {
        // The factor is 2/3, so the canvas point (300, -150) becomes the pixel (840, 260). It is
        // fixed to this screen size and does not follow a changed Screen::width.
        float s = 1280.f / 1920.f;
        return {640 + canvasUnits.x * s, 360 + canvasUnits.y * s};
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(1.0 / 60);
    }
    static void Pointer(engine::PointerEvent::Type t, engine::Vector2 at) {
        engine::Input::QueuePointer({t, at});
    }
    void Tap(engine::Vector2 at) {
        // Press and release each get a frame of their own, so the press is handled before the
        // release is queued.
        Pointer(engine::PointerEvent::Type::Press, at);
        Frames();
        Pointer(engine::PointerEvent::Type::Release, at);
        Frames();
    }
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 4) {
        Pointer(engine::PointerEvent::Type::Press, from);
        Frames();
        for (int i = 1; i <= steps; ++i) {
            // t runs from 1/steps to 1. With 4 steps from x 0 to 100 the moves land on 25, 50, 75
            // and 100, one per frame. With 0 steps the loop is skipped and only press and release
            // remain.
            float t = static_cast<float>(i) / static_cast<float>(steps);
            Pointer(engine::PointerEvent::Type::Move, from + (to - from) * t);
            Frames();
        }
        Pointer(engine::PointerEvent::Type::Release, to);
        Frames();
    }

    RecordingBackend* backend = nullptr;
    std::vector<std::string> logs;
};

// Records what bindings deliver.
class Receiver : public engine::Behaviour {
    TM_OBJECT(Receiver, engine::Behaviour)
    std::vector<std::string> calls;
    std::string selectedAtCall;
    void Pick(int i);
    // std::to_string writes six decimals, so 0.5 is recorded as "value 0.500000".
    void Value(float v) { calls.push_back("value " + std::to_string(v)); }
    void Edited(std::string s) { calls.push_back("edit " + s); }
    void Changed() { calls.push_back("changed"); }
    static void Describe(engine::TypeBuilder<Receiver>& t) {
        // These strings are the names a binding has to use, so a renamed method needs its string
        // kept or its bindings changed.
        t.method("Pick", &Receiver::Pick)
            .method("Value", &Receiver::Value)
            .method("Edited", &Receiver::Edited)
            .method("Changed", &Receiver::Changed);
    }
};

}  // namespace uitest
