// The whole program path headless, as `tallowmere --headless` runs it: start-up (content, the
// persistent objects, the level scene), every frame with the headless drawing passes, the saves and the
// shutdown, reported as game-loop seconds per wall second.
//   untouched level: --level City1:1 --quit-after 400, nobody playing
//   level-1 win:     the scenario script tests/scenarios/burger_level1_win.txt, as its test plays it
#include <benchmark/benchmark.h>

#include "save_dir.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "app/host.h"
#include "app/options.h"

namespace {

// A fresh save folder per run, removed afterwards.
struct SaveDir : bench::SaveDir {
    SaveDir() : bench::SaveDir("tm_bench_program_") {}
};

void RunProgram(benchmark::State& state, const app::Options& base) {
    double loop = 0, wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SaveDir save;
        app::Options o = base;
        o.dataDir = save.dir.string();
        app::Host host(o);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = host.Run();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        loop += host.loopSeconds();
        if (rc != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
    state.counters["loop_s"] = loop / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? loop / wall : 0;
}

void BM_ProgramUntouchedLevel(benchmark::State& state) {
    app::Options o;
    o.headless = true;
    o.level = "City1:1";
    o.quitAfter = 400;
    RunProgram(state, o);
}
BENCHMARK(BM_ProgramUntouchedLevel)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProgramLevel1Win(benchmark::State& state) {
    app::Options o;
    o.headless = true;
    o.level = "City1:1";
    o.seed = 1;
    o.script = TM_BENCH_SCENARIOS "/burger_level1_win.txt";
    RunProgram(state, o);
}
BENCHMARK(BM_ProgramLevel1Win)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
