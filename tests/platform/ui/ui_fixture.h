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

namespace uitest {

// A null backend that also keeps every triangle drawn this frame, so tests can measure what was covered.
class RecordingBackend final : public engine::RenderBackend {
  public:
    struct Draw {
        engine::TextureId texture;
        std::vector<engine::Vertex> triangles;  // three vertices per triangle
        std::optional<engine::IntRect> clip;
        float Area() const {
            float a = 0;
            for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
                engine::Vector2 p = triangles[i].position, q = triangles[i + 1].position,
                                r = triangles[i + 2].position;
                a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
            }
            return a;
        }
    };
    bool IsNull() const override { return true; }
    engine::IntSize ScreenSize() const override { return inner.ScreenSize(); }
    void BeginFrame(engine::Color c) override {
        draws.clear();
        inner.BeginFrame(c);
    }
    void DrawGeometry(engine::TextureId t, std::span<const engine::Vertex> v,
                      std::span<const std::uint32_t> idx,
                      const std::optional<engine::IntRect>& clip) override {
        Draw d{t, {}, clip};
        if (idx.empty())
            d.triangles.assign(v.begin(), v.end());
        else
            for (std::uint32_t i : idx) d.triangles.push_back(v[i]);
        draws.push_back(std::move(d));
        inner.DrawGeometry(t, v, idx, clip);
    }
    void EndFrame() override { inner.EndFrame(); }
    bool ReadPixels(engine::Pixels& out, std::string* e) override { return inner.ReadPixels(out, e); }
    engine::TextureId CreateTexture(SDL_Surface* s) override { return inner.CreateTexture(s); }
    engine::TextureId CreateTexture(engine::IntSize s) { return inner.CreateTexture(s); }
    void DestroyTexture(engine::TextureId t) override { inner.DestroyTexture(t); }
    engine::IntSize TextureSize(engine::TextureId t) const override { return inner.TextureSize(t); }
    void PollEvents(std::vector<engine::InputEvent>& out) override { inner.PollEvents(out); }

    engine::NullBackend inner{engine::IntSize{1280, 720}};
    std::vector<Draw> draws;
};

// A fresh engine with drawing, input and the interface installed over a 1280x720 screen.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::World::Reset();
        auto b = std::make_unique<RecordingBackend>();
        backend = b.get();
        engine::Graphics::Init(std::move(b), TM_TEST_DIR "/data");
        engine::SceneManager::Install();
        engine::Graphics::Install();
        engine::InputSystem::Install();
        engine::UiSystem::Install();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    void TearDown() override {
        engine::World::Reset();
        engine::InputSystem::SetUiRaycaster({});
        engine::Graphics::Shutdown();
        engine::SetLogSink({});
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
    }

    static engine::GameObject* MakeUi(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::World& w = engine::World::Get();
        engine::GameObject* g = w.NewObject(name, w.activeSceneId, &engine::RectTransform::StaticType());
        if (parent) g->transform()->SetParent(parent->transform());
        w.Activate(g);
        return g;
    }
    static engine::RectTransform* RT(engine::GameObject* g) {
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
        Pointer(engine::PointerEvent::Type::Press, at);
        Frames();
        Pointer(engine::PointerEvent::Type::Release, at);
        Frames();
    }
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps = 4) {
        Pointer(engine::PointerEvent::Type::Press, from);
        Frames();
        for (int i = 1; i <= steps; ++i) {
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
    void Value(float v) { calls.push_back("value " + std::to_string(v)); }
    void Edited(std::string s) { calls.push_back("edit " + s); }
    void Changed() { calls.push_back("changed"); }
    static void Describe(engine::TypeBuilder<Receiver>& t) {
        t.method("Pick", &Receiver::Pick)
            .method("Value", &Receiver::Value)
            .method("Edited", &Receiver::Edited)
            .method("Changed", &Receiver::Changed);
    }
};

}  // namespace uitest
