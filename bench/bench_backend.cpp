// A software-rendered 1280x720 offscreen frame: 300 textured quads (a fifth of them rotated) and
// 60 cached texts, as a busy level draws them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/backend/null_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/backend/text_renderer.h"
#include "platform/backend/texture_cache.h"

namespace {

using namespace engine;

// Times the same frame through two backends, SDL offscreen and null. Each benchmark writes its
// sprites to a temporary folder through Scene, loads them with a TextureCache, builds the quads
// and labels, and then repeats DrawFrame alone, so file access and layout stay outside the timed
// loop. Scene comes first in each benchmark, so its folder is deleted last, after the cache built
// on it is gone.
struct Scene {
    std::filesystem::path dir;
    std::vector<std::string> sprites;

    Scene() {
        dir = std::filesystem::temp_directory_path() /
              ("tm_bench_backend_" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dir);
        const char* fills[] = {"#e04040", "#40a0e0", "#f0c020", "#60c060",
                               "#a060c0", "#c08040", "#ffffff", "#404040"};
        for (int i = 0; i < 8; i++) {
            // Sizes run from 64 to 120 pixels. The radius leaves room for the stroke: at 64 it is
            // 30, and half the 3-pixel stroke takes it to 31.5 of the 32 available.
            const int s = 64 + i * 8;
            const std::string name = "s" + std::to_string(i) + ".svg";
            std::ofstream(dir / name)
                << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << s << "\" height=\"" << s
                << "\"><circle cx=\"" << s / 2 << "\" cy=\"" << s / 2 << "\" r=\"" << s / 2 - 2
                << "\" fill=\"" << fills[i] << "\" stroke=\"#000\" stroke-width=\"3\"/></svg>";
            sprites.push_back(name);
        }
    }
    ~Scene() {
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

struct Item {
    TextureId texture;
    Quad quad;
};

std::vector<Item> MakeQuads(TextureCache& cache, const Scene& scene) {
    // The fixed seed gives both benchmarks the same positions and angles, so their times describe
    // the same picture.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, 1200), y(0, 650), angle(0, 6.283f);
    std::vector<Item> items;
    for (int i = 0; i < 300; i++) {
        const SpriteTexture& t = cache.Load(scene.sprites[i % scene.sprites.size()]);
        const float w = static_cast<float>(t.size.width), h = static_cast<float>(t.size.height);
        const float cx = x(rng), cy = y(rng);
        Quad q = Quad::FromRect({cx - w / 2, cy - h / 2, w, h});
        // Sixty of the 300 quads turn about their own centre. With a quarter turn, c is 0 and s is
        // 1, so a corner at offset (-32, -32) moves to (32, -32).
        if (i % 5 == 0) {
            const float a = angle(rng), c = std::cos(a), s = std::sin(a);
            for (Vector2& p : q.corners) {
                const Vector2 d = p - Vector2{cx, cy};
                p = {cx + d.x * c - d.y * s, cy + d.x * s + d.y * c};
            }
        }
        items.push_back({t.texture, q});
    }
    return items;
}

void DrawFrame(RenderBackend& b, TextRenderer& text, const TextStyle& style, const std::vector<Item>& items,
               const std::vector<std::string>& labels) {
    b.BeginFrame(Color{0.9f, 0.85f, 0.7f, 1});
    for (const Item& it : items) b.DrawTexture(it.texture, it.quad);
    for (std::size_t i = 0; i < labels.size(); i++) {
        // Six columns, filled row by row; i / 6 is an integer division. Label 59 lands in column
        // 5, row 9, at (1050, 630), and its 200x60 box ends at (1250, 690), inside the 1280x720
        // frame.
        const float px = static_cast<float>(i % 6) * 210.f, py = static_cast<float>(i / 6) * 70.f;
        text.Draw(labels[i], style, {px, py, 200, 60}, Color{0.1f, 0.1f, 0.1f, 1});
    }
    text.EndFrame();
    b.EndFrame();
}

std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    for (int i = 0; i < 60; i++) labels.push_back("Order #" + std::to_string(i) + ": 12 coins");
    return labels;
}

void BM_SoftwareFrame(benchmark::State& state) {
    Scene scene;
    SdlBackendOptions o;
    o.offscreen = true;
    o.size = {1280, 720};
    std::string error;
    auto backend = SdlBackend::Create(o, &error);
    // SkipWithError only marks the run as failed, so the return is needed to keep the empty
    // pointer from being dereferenced below.
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    TextureCache cache(*backend, scene.dir);
    TextRenderer text(*backend);
    TextStyle style;
    style.font = text.LoadFont(FindSystemFont(kDejaVuSans), &error);
    style.pixelSize = 24;
    style.align = HAlign::Center;
    style.valign = VAlign::Middle;
    if (!style.font) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto items = MakeQuads(cache, scene);
    const auto labels = Labels();
    DrawFrame(*backend, text, style, items, labels);  // rasterizes the texts once
    for (auto _ : state) DrawFrame(*backend, text, style, items, labels);
    state.counters["rasterized"] = static_cast<double>(text.Rasterized());
}
BENCHMARK(BM_SoftwareFrame)->Unit(benchmark::kMillisecond);

// The same frame headless: what drawing costs the logic when nothing is rasterized.
void BM_NullFrame(benchmark::State& state) {
    Scene scene;
    NullBackend backend;
    TextureCache cache(backend, scene.dir);
    TextRenderer text(backend);
    TextStyle style;
    std::string error;
    style.font = text.LoadFont(FindSystemFont(kDejaVuSans), &error);
    const auto items = MakeQuads(cache, scene);
    const auto labels = Labels();
    for (auto _ : state) DrawFrame(backend, text, style, items, labels);
}
BENCHMARK(BM_NullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
