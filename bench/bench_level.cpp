// The burger level headless, over the real content: one busy frame (four seated customers, every stove
// slot in use cooking, every plate filled), and whole levels played by a simple bot from the start popup
// to the result, reported as simulated seconds per wall second; and one busy frame of the sports level,
// whose machines, boilers and self-filling drinks all run at once.
#include <benchmark/benchmark.h>

#include "save_dir.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/platform_setup.h"
#include "data/my_constants.h"
#include "kitchen/clock.h"
#include "kitchen/customer_order_controller.h"
#include "kitchen/dev_start.h"
#include "kitchen/game_manager.h"
#include "kitchen/holder_script.h"
#include "kitchen/order_manager.h"
#include "platform/anim/anim_system.h"
#include "platform/audio/audio.h"
#include "platform/backend/null_backend.h"
#include "platform/base/datetime.h"
#include "platform/base/random.h"
#include "platform/core/application.h"
#include "platform/core/content.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/input/events.h"
#include "platform/render/graphics.h"
#include "platform/store/save_commit.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"
#include "platform/tween/tween.h"
#include "stations/cooking_script.h"
#include "stations/raw_tray.h"
#include "stations/tap_ingredient.h"
#include "stations/tap_machine.h"

namespace {

using namespace engine;

constexpr double kDt = 1.0 / 60.0;
const char* const kBase = "Kitchen/BurgerStations/";

// A fresh save folder per run, removed afterwards.
struct SaveDir : bench::SaveDir {
    SaveDir() : bench::SaveDir("tm_bench_level_") {}
};

void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) World::Get().Step(kDt);
}

// The headless engine without its drawing passes (null drawing still walks every canvas): what is left
// is the game's logic with the scene, input, tween, animation and sound modules.
void SetUpLogicOnly() {
    Content::dir = TM_SOURCE_CONTENT;
    Application::headless = true;
    Graphics::Init(std::make_unique<NullBackend>(), Content::dir);
    World::Reset();
    SceneManager::Install();
    InputSystem::Install();
    Tweens::Install();
    AnimationSystem::Install();
    Audio::Install(true);
    World::Get().AddHook(Phase::AfterFrame, [] { SaveCommit::Commit(); });
}

// What `tallowmere --headless --level City1:N` does: the persistent objects, then the level scene.
// `openLevels` makes every station of that many open levels available; `drawing` keeps the drawing
// passes as the program's headless mode runs them (visibility only, over the null backend).
_GameManager* StartLevel(const SaveDir& save, int level, int openLevels, bool drawing,
                         const char* city = "City1") {
    Random::InitState(1);
    SaveFolder::Resolve(save.dir.string());
    Settings::Open(save.dir.string());
    WallClock::SetFixed(WallClock::Now());
    if (drawing) {
        app::SetUpHeadlessPlatform(TM_SOURCE_CONTENT);
        Graphics::paint = false;  // as the headless program runs: nothing is looked at
        Graphics::textures().SetSizesOnly(true);
    } else
        SetUpLogicOnly();
#ifdef TM_GENERATED_DIR
    Content::generatedDir = TM_GENERATED_DIR;
#endif
    Screen::width = 1280;
    Screen::height = 720;
    if (auto text = ReadContentText("project.json", Content::dir)) {
        Json j = Json::parse(*text, nullptr, true, true);
        for (auto& name : j["persistent"]) Instantiate(Templates::Get(name.get<std::string>()));
    }
    if (!StartLevelForDevelopment(city, level)) return nullptr;
    MyConstants::currentWorldLEevelCount = openLevels;
    Step(2);
    return FindObjectOfType<_GameManager>();
}

template <class T>
T* At(const std::string& path) {
    GameObject* g = GameObject::Find(std::string(kBase) + path);
    return g ? g->GetComponent<T>() : nullptr;
}

// A special customer's explanation pauses the game until it is closed.
void ClosePanels(_GameManager* gm) {
    for (auto& panel : gm->SpTutorial)
        if (panel && panel->activeSelf()) gm->CloseTutorial(panel.get());
}

// Steps until four customers sit (at most 40 s).
void SeatFour(_GameManager* gm) {
    for (int i = 0; i < 60 * 40 && gm->Activecustomers.size() < 4; ++i) {
        Step();
        ClosePanels(gm);
    }
}

int CountCooking(const std::vector<Transform*>& slots) {
    int cooking = 0;
    for (Transform* s : slots)
        for (Transform* c : s->children())
            if (c->gameObject()->GetComponent<_CookingScript>()) ++cooking;
    return cooking;
}

// Holds the clock, every customer's patience and every cooking item where they are, so that every
// measured frame is as busy as the first.
void HoldBusy(CLock* clock, _GameManager* gm, const std::vector<Transform*>& slots) {
    if (clock) clock->t = 0.2f;
    for (auto& c : gm->Activecustomers)
        if (c) c->SetPatienceUsed(0.1f);
    for (Transform* s : slots)
        for (Transform* c : s->children())
            if (auto* item = c->gameObject()->GetComponent<_CookingScript>()) item->t = 0.2f;
}

// The kitchen's tappable parts, found once.
struct Kitchen {
    _GameManager* gm;
    std::vector<_TapIngredient*> dispensers;
    std::vector<_TapIngredientsRaw*> trays;
    std::vector<OrderManager*> plates;
    std::vector<Transform*> slots;

    explicit Kitchen(_GameManager* manager) : gm(manager) {
        for (const char* d : {"BunRow/Dispenser", "HotDogRow/Dispenser"})
            if (auto* c = At<_TapIngredient>(d)) dispensers.push_back(c);
        if (GameObject* cola = GameObject::Find("Kitchen/ColaRow/Machine"))
            if (auto* c = cola->GetComponent<_TapIngredient>()) dispensers.push_back(c);
        for (const char* t : {"PattyRow/PattyTray", "SausageRow/SausageTray"})
            if (auto* c = At<_TapIngredientsRaw>(t)) trays.push_back(c);
        for (auto* t : trays)
            for (auto& s : t->holders)
                if (s) slots.push_back(s.get());
        for (OrderManager* p : FindObjectsOfType<OrderManager>()) plates.push_back(p);
    }
    void FillPlates() {
        for (auto* d : dispensers)
            if (d->isActiveAndEnabled())
                for (int i = 0; i < 4; ++i) d->MouseDownHoya();
    }
    void FillStove() {
        for (auto* t : trays)
            if (t->isActiveAndEnabled())
                for (int i = 0; i < 4; ++i) t->MouseDownHoya();
    }
    // One look at the kitchen, as a player who never misses would: cooked items onto plates, full plates
    // to the customers.
    void Play() {
        ClosePanels(gm);
        FillPlates();
        FillStove();
        PointerEventData e;
        for (Transform* s : slots)
            for (Transform* c : s->children())
                if (auto* item = c->gameObject()->GetComponent<_CookingScript>()) {
                    if (item->isburn)
                        item->gotobin();
                    else if (item->isCooked)
                        item->OnPointerUp(e);
                }
        // A plate is tapped only for a customer it serves: a second tap soon after would bin it.
        for (OrderManager* p : plates) {
            if (!p->isActiveAndEnabled() || p->isEmpty || p->serving || p->binning) continue;
            for (auto& c : gm->Activecustomers)
                if (c && c->isOnSeat && !c->isleaving && c->OrderMatch(p->Ingredients, false)) {
                    p->OnPointerDown(e);
                    break;
                }
        }
    }
};

// Four seated customers, every slot in use cooking, every plate filled; patience and cooking are held
// where they are so that every measured frame is as busy as the first.
void BM_BusyLevelFrame(benchmark::State& state) {
    SaveDir save;
    _GameManager* gm = StartLevel(save, 12, 12, state.range(0) != 0);
    if (!gm) {
        state.SkipWithError("the level does not start");
        return;
    }
    Kitchen k(gm);
    SeatFour(gm);
    k.FillPlates();
    k.FillStove();
    Step(30);
    const int cooking = CountCooking(k.slots);
    if (gm->Activecustomers.size() < 4 || cooking == 0) {
        state.SkipWithError("the kitchen did not get busy");
        return;
    }
    CLock* clock = FindObjectOfType<CLock>();
    for (auto _ : state) {
        Step();
        state.PauseTiming();
        HoldBusy(clock, gm, k.slots);
        state.ResumeTiming();
    }
    state.counters["customers"] = static_cast<double>(gm->Activecustomers.size());
    state.counters["cooking"] = cooking;
    World::Reset();
}
// Arg 0: logic only; 1: with the null backend's drawing passes.
BENCHMARK(BM_BusyLevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The sports level 40 with every station open: four seated customers, every raw tray's slots cooking,
// every timed machine baking or frying, the drink machines filling themselves; patience, cooking and the
// clock are held so that every measured frame is as busy as the first.
void BM_BusySportsFrame(benchmark::State& state) {
    SaveDir save;
    _GameManager* gm = StartLevel(save, 40, 40, state.range(0) != 0, "City2");
    if (!gm) {
        state.SkipWithError("the level does not start");
        return;
    }
    SeatFour(gm);
    std::vector<Transform*> slots;
    for (_TapIngredientsRaw* t : FindObjectsOfType<_TapIngredientsRaw>()) {
        for (int i = 0; i < 4; ++i) t->MouseDownHoya();
        for (auto& s : t->holders)
            if (s) slots.push_back(s.get());
    }
    for (_TapIngredient* d : FindObjectsOfType<_TapIngredient>())
        for (int i = 0; i < 4; ++i) d->MouseDownHoya();
    PointerEventData e;
    const std::vector<_TapMachineScript*> machines = FindObjectsOfType<_TapMachineScript>();
    for (_TapMachineScript* m : machines) m->OnPointerDown(e);
    Step(30);
    const int cooking = CountCooking(slots);
    int running = 0;
    for (_TapMachineScript* m : machines)
        if (m->Progress() > 0) ++running;
    if (gm->Activecustomers.size() < 4 || cooking == 0 || running == 0) {
        state.SkipWithError("the kitchen did not get busy");
        return;
    }
    CLock* clock = FindObjectOfType<CLock>();
    for (auto _ : state) {
        Step();
        state.PauseTiming();
        HoldBusy(clock, gm, slots);
        // A machine whose batch is done starts the next one while its holders take it.
        for (_TapMachineScript* m : machines)
            if (m->Progress() <= 0) m->OnPointerDown(e);
        state.ResumeTiming();
    }
    state.counters["customers"] = static_cast<double>(gm->Activecustomers.size());
    state.counters["cooking"] = cooking;
    state.counters["machines"] = running;
    World::Reset();
}
// Arg 0: logic only; 1: with the null backend's drawing passes.
BENCHMARK(BM_BusySportsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// Plays the current level to its result with the bot looking at the kitchen four times a second;
// returns the simulated seconds.
double PlayToResult(_GameManager* gm) {
    Kitchen k(gm);
    long frames = 0;
    while (!gm->Decided() && frames < 60L * 600) {
        Step();
        if (++frames % 15 == 0) k.Play();
        // A level-up during the level waits for its OK before the result.
        if (gm->levelupPopup && gm->levelupPopup->activeSelf()) gm->OnClickOk_LevelUPPopup();
    }
    return static_cast<double>(frames) * kDt;
}

// Whole levels, scene load to result, replayed in a running program (as Restart does): the first play,
// untimed, warms the sprite cache; the saves of every play reach the disk as they always do.
void BM_WholeLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool drawing = state.range(1) != 0;
    SaveDir save;
    _GameManager* gm = StartLevel(save, level, level, drawing);
    if (!gm) {
        state.SkipWithError("the level does not start");
        return;
    }
    PlayToResult(gm);
    double simulated = 0, wall = 0;
    int won = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        StartLevelForDevelopment("City1", level);
        MyConstants::currentWorldLEevelCount = level;
        Step(2);
        gm = FindObjectOfType<_GameManager>();
        if (!gm) {
            state.SkipWithError("the level does not restart");
            return;
        }
        simulated += 2 * kDt + PlayToResult(gm);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        won += gm->Won() ? 1 : 0;
    }
    state.counters["simulated_s"] = simulated / static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
    state.counters["won"] = won / static_cast<double>(state.iterations());
    World::Reset();
}
BENCHMARK(BM_WholeLevel)
    ->ArgsProduct({{1, 12, 30}, {0, 1}})
    ->ArgNames({"level", "drawing"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
