// A logic frame of the engine core: 300 objects with 3 behaviours each, 100 running routines and
// 50 pending delayed calls.
#include <benchmark/benchmark.h>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

using namespace engine;

namespace {

// Times World::Step under three kinds of load, all supplied by Spinner: Update on each component,
// Loop as a coroutine that waits a quarter second per turn, and Tick as a delayed call. World is
// global state, so the benchmark resets it before building and again at the end.
class Spinner : public Behaviour {
    TM_OBJECT(Spinner, Behaviour)
    float angle = 0;
    int calls = 0;
    void Update() override { angle += 90.f * Time::deltaTime; }
    void Tick() { ++calls; }
    Routine Loop() {
        for (;;) {
            co_await WaitForSeconds(0.25f);
            ++calls;
        }
    }
    // Invoke names its target by string, so Tick is registered under the name the benchmark
    // passes.
    static void Describe(TypeBuilder<Spinner>& t) { t.method("Tick", &Spinner::Tick); }
};
TM_REGISTER(Spinner)

void BM_CoreFrame(benchmark::State& state) {
    World::Reset();
    SceneManager::Install();
    std::vector<Spinner*> first;
    for (int i = 0; i < 300; ++i) {
        GameObject* g = GameObject::Create("obj" + std::to_string(i));
        for (int k = 0; k < 3; ++k) {
            auto* s = g->AddComponent<Spinner>();
            if (k == 0) first.push_back(s);
        }
    }
    for (int i = 0; i < 100; ++i)
        first[static_cast<size_t>(i)]->StartCoroutine(first[static_cast<size_t>(i)]->Loop());
    World::Get().Step(1.0 / 60);
    for (auto _ : state) {
        // Keep 50 delayed calls pending: each fired one is replaced.
        state.PauseTiming();
        // The pending count is also the index, so the calls spread over different objects: with 47
        // pending, first[47], first[48] and first[49] get one each.
        while (World::Get().scheduler().invokeCount() < 50)
            first[World::Get().scheduler().invokeCount()]->Invoke("Tick", 0.5f);
        state.ResumeTiming();
        World::Get().Step(1.0 / 60);
    }
    World::Reset();
}
BENCHMARK(BM_CoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
