// A busy world frame: 300 sprites (a fifth rotated, a tenth masked) over the main camera, plus 60
// interface texts, drawn by the software rasterizer offscreen at 1280x720; and the same world through
// the null backend, which leaves only the logic (bounds, culling, sorting, visibility).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/null_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/world_renderer.h"

namespace {

using namespace engine;

// Times whole world frames, logic and drawing together. Content writes the sprite files,
// BuildWorld fills the global World and Graphics with a camera, a mask and the sprites, and
// RunFrames repeats Frame, reports figures and clears that global state for the next benchmark.
// Content has to outlive both calls, as its folder holds the sprites.
struct Content {
    std::filesystem::path dir;
    std::vector<std::string> sprites;

    Content() {
        dir = std::filesystem::temp_directory_path() /
              ("tm_bench_render_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir / "sprites");
        const char* fills[] = {"#e04040", "#40a0e0", "#f0c020", "#60c060",
                               "#a060c0", "#c08040", "#ffffff", "#404040"};
        for (int i = 0; i < 8; i++) {
            const int s = 64 + i * 8;
            const std::string name = "s" + std::to_string(i) + ".svg";
            std::ofstream(dir / "sprites" / name)
                << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << s << "\" height=\"" << s
                << "\"><circle cx=\"" << s / 2 << "\" cy=\"" << s / 2 << "\" r=\"" << s / 2 - 2
                << "\" fill=\"" << fills[i] << "\" stroke=\"#000\" stroke-width=\"3\"/></svg>";
            sprites.push_back(name);
        }
    }
    ~Content() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Builds the world over `backend`; with `texts`, an interface pass draws 60 labels.
void BuildWorld(std::unique_ptr<RenderBackend> backend, const Content& content, bool texts) {
    World::Reset();
    Graphics::Init(std::move(backend), content.dir);
    SceneManager::Install();
    Graphics::Install();
    WorldRenderer::Install();
    // Matches the 1280x720 size that both benchmarks give their backend.
    Screen::width = 1280;
    Screen::height = 720;

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->localPosition = {0, 0, -10};
    cam->AddComponent<Camera>()->backgroundColor = {0.9f, 0.85f, 0.7f, 1};

    GameObject* maskObj = GameObject::Create("Mask");
    maskObj->AddComponent<SpriteMask>()->size = {6, 4};

    // A fixed seed builds the same world for every run, so the benchmarks differ only in backend
    // and texts.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-8.5f, 8.5f), y(-4.6f, 4.6f), angle(0, 360);
    for (int i = 0; i < 300; i++) {
        GameObject* g = GameObject::Create("S" + std::to_string(i));
        g->transform()->localPosition = {x(rng), y(rng), static_cast<float>(i % 7)};
        if (i % 5 == 0) g->transform()->localEulerAngles = {0, 0, angle(rng)};
        auto* r = g->AddComponent<SpriteRenderer>();
        r->SetSprite(content.sprites[i % content.sprites.size()]);
        // Layer, order and depth repeat every 3, 11 and 7 sprites, so creation order is not sorted
        // order. Sprites 0 and 33 share layer L1 and order 0 but sit at depths 0 and 5.
        r->sortingLayerName = i % 3 == 0 ? "L1" : "L0";
        r->sortingOrder = i % 11;
        // Every multiple of 10 is also a multiple of 5, so the 30 masked sprites are all rotated
        // ones.
        if (i % 10 == 0) r->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
        if (i % 13 == 0) r->color.a = 0.6f;
    }
    if (!texts) return;
    std::vector<std::string> labels;
    for (int i = 0; i < 60; i++) labels.push_back("Order " + std::to_string(i) + ": 3 x soup");
    // The pass runs in later frames, after BuildWorld has returned, so it captures its own copy of
    // the labels.
    Graphics::AddPass(100, [labels] {
        TextStyle style;
        style.font = Graphics::Font(FontKind::Normal);
        style.pixelSize = 24;
        for (std::size_t i = 0; i < labels.size(); i++) {
            const float px = static_cast<float>(i % 6) * 210.f, py = static_cast<float>(i / 6) * 70.f;
            Graphics::text().Draw(labels[i], style, {px, py, 200, 60}, Color{0.1f, 0.1f, 0.1f, 1});
        }
    });
}

// Drawing happens inside Step, through the installed renderer and passes; the two EndFrame calls
// then close the frame and count towards the timed cost.
void Frame() {
    World::Get().Step(1.0 / 60);
    Graphics::backend().EndFrame();
    Graphics::text().EndFrame();
}

void RunFrames(benchmark::State& state) {
    Frame();  // first frame: textures and texts made
    for (auto _ : state) Frame();
    // Both figures are read while the world and the backend are still up, before the teardown
    // below. They describe the last frame, not a sum over the run.
    state.counters["drawCalls"] = Graphics::backend().LastFrameStats().drawCalls;
    state.counters["drawn"] = static_cast<double>(WorldRenderer::LastDrawn().size());
    World::Reset();
    Graphics::Shutdown();
}

void BM_SoftwareFrame(benchmark::State& state) {
    Content content;
    SdlBackendOptions o;
    o.offscreen = true;
    o.size = {1280, 720};
    std::string err;
    auto b = SdlBackend::Create(o, &err);
    // Failing here leaves no world or graphics to tear down, as BuildWorld has not run; Content
    // still removes its folder.
    if (!b) {
        state.SkipWithError(("no offscreen backend: " + err).c_str());
        return;
    }
    // Ownership of the backend moves on to Graphics. The argument switches the 60 labels, so the
    // two runs differ by the cost of the texts.
    BuildWorld(std::move(b), content, state.range(0) != 0);
    RunFrames(state);
}
BENCHMARK(BM_SoftwareFrame)->ArgName("texts")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_NullFrame(benchmark::State& state) {
    Content content;
    BuildWorld(std::make_unique<NullBackend>(IntSize{1280, 720}), content, false);
    RunFrames(state);
}
BENCHMARK(BM_NullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
