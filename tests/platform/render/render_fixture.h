/*
 * Gives the rendering tests a running engine over a throwaway content folder, with helpers to
 * build a scene, step it and see what was drawn. gtest builds a new fixture object for each test,
 * so TempContent makes a folder per test and deletes it when the fixture goes. SetUp writes the
 * sprites, points the engine's global settings at them and installs a backend through UseBackend.
 * A test that wants another backend calls UseBackend again before it creates objects, since that
 * call resets the world. TearDown puts the globals back.
 */
#pragma once
#include <SDL_surface.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/null_backend.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/world_renderer.h"
#include "support/recording_backend.h"

namespace rendertest {

// A content folder of its own, removed afterwards.
class TempContent {
  public:
    TempContent() {
        std::random_device rd;
        // Two random numbers keep test processes that run at the same time out of each other's
        // folders.
        path_ = std::filesystem::temp_directory_path() /
                ("tm_render_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_ / "sprites");
        std::filesystem::create_directories(path_ / "scenes");
    }
    ~TempContent() {
        // With an error_code a failed delete is reported through ec instead of thrown, since an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;
    const std::filesystem::path& path() const { return path_; }

    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the engine reads it; binary mode keeps line ends as given.
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    // sprites/NAME: a w x h SVG of one colour; with `right` set, its right half is that colour instead.
    void Svg(const std::string& name, int w, int h, const std::string& fill,
             const std::string& right = "") const {
        std::string body = "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(w) + "\" height=\"" +
                           std::to_string(h) + "\" fill=\"" + fill + "\"/>";
        // w - w / 2 gives the right part the odd pixel: for w = 5 it starts at 2 and is 3 wide.
        if (!right.empty())
            body += "<rect x=\"" + std::to_string(w / 2) + "\" y=\"0\" width=\"" + std::to_string(w - w / 2) +
                    "\" height=\"" + std::to_string(h) + "\" fill=\"" + right + "\"/>";
        Write("sprites/" + name, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                                     "\" height=\"" + std::to_string(h) + "\">" + body + "</svg>");
    }

  private:
    std::filesystem::path path_;
};

using RecordingBackend = testsupport::RecordingBackend;

// A fresh engine drawing through a null backend (or `backend`) over a content folder with sprites:
//   red.svg 100x100, blue.svg 100x100, wide.svg 100x50, halves.svg 100x100 (left red, right blue).
// The main camera (from MakeCamera) sits at z = -10 with half-height 5 on a 1280x720 screen: 72 px a unit.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        content.Svg("red.svg", 100, 100, "#ff0000");
        content.Svg("blue.svg", 100, 100, "#0000ff");
        content.Svg("wide.svg", 100, 50, "#00ff00");
        content.Svg("halves.svg", 100, 100, "#ff0000", "#0000ff");
        engine::World::Reset();
        engine::Content::dir = content.path().string();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        // The sink captures this, so TearDown has to clear it before the fixture is destroyed.
        engine::SetLogSink([this](engine::LogLevel, const std::string& m) { logs.push_back(m); });
        UseBackend(std::make_unique<engine::NullBackend>());
    }
    void TearDown() override {
        // The world goes first, so scene objects end while the backend still exists.
        engine::World::Reset();
        engine::Graphics::Shutdown();
        engine::SetLogSink({});
        engine::Content::dir = "content";
    }

    void UseBackend(std::unique_ptr<engine::RenderBackend> b) {
        engine::World::Reset();
        engine::Graphics::Init(std::move(b), content.path());
        engine::SceneManager::Install();
        engine::Graphics::Install();
        engine::WorldRenderer::Install();
    }
    // The cast to a reference throws std::bad_cast when another backend is installed, so this is
    // for tests that stay on the default one.
    engine::NullBackend& null() { return dynamic_cast<engine::NullBackend&>(engine::Graphics::backend()); }

    engine::Camera* MakeCamera() {
        engine::GameObject* g = engine::GameObject::Create("Main Camera");
        g->SetTag("MainCamera");
        g->transform()->localPosition = {0, 0, -10};
        return g->AddComponent<engine::Camera>();
    }
    engine::SpriteRenderer* MakeSprite(const std::string& name, const std::string& sprite,
                                       engine::Vector3 pos = {}, engine::GameObject* parent = nullptr) {
        engine::GameObject* g = engine::GameObject::Create(name);
        // The parent is set before the position, so pos ends up as the local position under it.
        if (parent) g->transform()->SetParent(parent->transform());
        g->transform()->localPosition = pos;
        auto* r = g->AddComponent<engine::SpriteRenderer>();
        r->SetSprite(sprite);
        return r;
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::World::Get().Step(1.0 / 60);
    }
    static std::vector<std::string> DrawnNames() {
        std::vector<std::string> r;
        for (auto* s : engine::WorldRenderer::LastDrawn()) r.push_back(s->gameObject()->name());
        return r;
    }

    TempContent content;
    std::vector<std::string> logs;
};

}  // namespace rendertest
