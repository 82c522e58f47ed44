#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/world.h"
#include "platform/tween/tween.h"

using namespace engine;

namespace {

// A busy screen: 300 objects with a looping tween each (moves, scales, turns and punches mixed).
void BM_Tweens300Running(benchmark::State& state) {
    World::Reset();
    Tweens::Install();
    for (int i = 0; i < 300; ++i) {
        GameObject* g = GameObject::Create("item");
        TweenArgs a = TweenArgs::Over(0.5f + 0.01f * static_cast<float>(i % 50)).Looping(LoopType::pingPong);
        a.easeType = static_cast<EaseType>(i % kEaseTypeCount);
        switch (i % 4) {
            case 0:
                Tweens::MoveTo(g, {1, 2, 0}, a);
                break;
            case 1:
                Tweens::ScaleTo(g, {1.2f, 1.2f, 1}, a.Local());
                break;
            case 2:
                Tweens::RotateTo(g, {0, 0, 90}, a.Local());
                break;
            default:
                Tweens::PunchScale(g, {.1f, .1f, 0}, a);
                break;
        }
    }
    World::Get().Step(1.0 / 60);
    for (auto _ : state) World::Get().Step(1.0 / 60);
    state.counters["tweens"] = Tweens::Count();
    World::Reset();
}
BENCHMARK(BM_Tweens300Running);

// The same frame with nothing tweening: what the rest of the frame costs.
void BM_Frame300Idle(benchmark::State& state) {
    World::Reset();
    Tweens::Install();
    for (int i = 0; i < 300; ++i) GameObject::Create("item");
    for (auto _ : state) World::Get().Step(1.0 / 60);
    World::Reset();
}
BENCHMARK(BM_Frame300Idle);

// Starting 300 short pops in one frame (a level filling its plates).
void BM_Tweens300Starting(benchmark::State& state) {
    World::Reset();
    Tweens::Install();
    std::vector<GameObject*> items;
    for (int i = 0; i < 300; ++i) items.push_back(GameObject::Create("item"));
    float s = 1;
    for (auto _ : state) {
        s = s == 1 ? 1.1f : 1;
        for (GameObject* g : items)
            Tweens::ScaleTo(g, {s, s, 1}, TweenArgs::Over(0.1f).Easing(EaseType::linear).RealTime());
        World::Get().Step(1.0 / 60);
    }
    World::Reset();
}
BENCHMARK(BM_Tweens300Starting);

}  // namespace

BENCHMARK_MAIN();
