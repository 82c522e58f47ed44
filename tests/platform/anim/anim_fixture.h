/*
 * Gives the animation tests a running engine over a throwaway content folder. A test writes its
 * JSON through Clip, Controller or Write, puts components on an Object and steps the world with
 * Frames; results show in transforms, in the object's Probe and in the captured logs. SetUp and
 * TearDown change engine-wide state (the world, the content folder, the graphics backend, the log
 * sink), so the order inside them matters.
 */
#pragma once
#include <SDL_surface.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/anim/anim_system.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/anim/particles.h"
#include "platform/base/log.h"
#include "platform/core/colored.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/sprite_target.h"
#include "platform/render/world_renderer.h"
#include "platform/ui/canvas.h"
#include "support/recording_backend.h"

namespace animtest {

using Recorder = testsupport::RecordingBackend;

// What clips animate and events call: a colour, a sprite, and methods that note the frame they ran in.
class Probe : public engine::Behaviour, public engine::IColored, public engine::ISpriteTarget {
    TM_OBJECT(Probe, engine::Behaviour)
    engine::Color color = engine::Color::white();
    engine::Sprite sprite;
    std::vector<std::string> calls;  // "Ping@31", "Take(3)@5", ...

    engine::Color GetColor() const override { return color; }
    void SetColor(engine::Color c) override { color = c; }
    void SetSprite(const engine::Sprite& s) override { sprite = s; }
    const engine::Sprite& GetSprite() const override { return sprite; }

    void Ping() { Note("Ping"); }
    void Take(int v) { Note("Take(" + std::to_string(v) + ")"); }
    void Say(const std::string& s) { Note("Say(" + s + ")"); }
    // Called from a clip event, this switches the object off in the middle of a step.
    void Hide() { gameObject()->SetActive(false); }
    void OnParticleSystemStopped() { Note("Stopped"); }
    // Stamps the frame current at the call. At 60 frames a second an event 0.25 s into a clip
    // started before frame 1 reads "Ping@16": frame 1 shows time 0 and 15 more frames make up the
    // quarter second.
    void Note(const std::string& what) {
        calls.push_back(what + "@" + std::to_string(engine::Time::frameCount));
    }

    static void Describe(engine::TypeBuilder<Probe>& t);
};

// A fresh engine per test over a content folder of its own, with the anim module installed.
class AnimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("tm_anim_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir / "sprites");
        Svg("a.svg", 100, 100);
        Svg("b.svg", 100, 100);
        Svg("wide.svg", 200, 100);
        // Comes before InstallModules, because the frame hooks have to be installed again after a
        // reset.
        engine::World::Reset();
        engine::Content::dir = dir.string();
        auto b = std::make_unique<Recorder>();
        // Taken before the move below, which leaves b empty; recorder does not own the backend.
        recorder = b.get();
        engine::Graphics::Init(std::move(b), dir);
        InstallModules();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        // Set last, so messages from the steps above stay out of logs, whose entries some tests
        // count exactly. The sink captures this, so TearDown replaces it before the fixture is
        // gone.
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
    }
    // The engine's frame hooks in the program's order; again after every World::Reset.
    static void InstallModules() {
        engine::SceneManager::Install();
        engine::Graphics::Install();
        engine::WorldRenderer::Install();
        engine::UiSystem::Install();
        engine::AnimationSystem::Install();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Graphics::Shutdown();
        engine::SetLogSink({});
        engine::Content::dir = "content";
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a loader opens it.
        std::ofstream(dir / relative, std::ios::binary) << text;
    }
    void Svg(const std::string& name, int w, int h) const {
        Write("sprites/" + name, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                                     "\" height=\"" + std::to_string(h) + "\"><rect width=\"" +
                                     std::to_string(w) + "\" height=\"" + std::to_string(h) +
                                     "\" fill=\"#fff\"/></svg>");
    }
    // Give each clip in a test a fresh name: Load reads a name once, so a second call with the
    // same name returns the first clip whatever the new JSON says.
    const engine::AnimationClip* Clip(const std::string& name, const std::string& json) const {
        Write("anims/" + name + ".json", json);
        return &engine::AnimationClip::Load(name);
    }
    const engine::AnimatorController* Controller(const std::string& name, const std::string& json) const {
        Write("animators/" + name + ".json", json);
        return &engine::AnimatorController::Load(name);
    }
    // An active object with a Probe.
    static engine::GameObject* Object(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject* g = engine::GameObject::Create(name);
        if (parent) g->transform()->SetParent(parent->transform());
        g->AddComponent<Probe>();
        return g;
    }
    static Probe* ProbeOf(engine::GameObject* g) { return g->GetComponent<Probe>(); }
    // After n frames a newly started clip stands at (n - 1) * dt, because its first frame shows
    // time 0.
    static void Frames(int n, double dt = 1.0 / 60) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(dt);
    }
    // Every line of the ContentError that `fn` throws, joined; "" when it throws none.
    template <class F>
    static std::string ContentErrorOf(F&& fn) {
        // Only ContentError is caught; another exception leaves the helper and fails the test.
        try {
            fn();
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "";
    }

    std::filesystem::path dir;
    Recorder* recorder = nullptr;
    std::vector<std::string> logs;
};

}  // namespace animtest
