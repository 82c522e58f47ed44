/*
 * Sets the engine up from the parsed options, runs it frame by frame and takes it down again. Run
 * calls SetUp, then either the fixed-step or the real-time loop, then Shutdown. Both loops advance
 * through Frame, which handles input, steps the world, presents the picture and moves a fixed
 * clock. Events, scripts and the game ask for an end through quit_, and a scene that fails to load
 * ends the loops through SceneManager::loadError. paused_ remembers the last pause state told to
 * the world, so focus events do not repeat it.
 */
#include "app/host.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/frame_pacer.h"
#include "app/platform_setup.h"
#include "app/script_env.h"
#include "kitchen/dev_start.h"
#include "platform/backend/null_backend.h"
#include "platform/backend/sdl_backend.h"
#include "platform/base/datetime.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/core/application.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/input/input.h"
#include "platform/net/reachability.h"
#include "platform/render/graphics.h"
#include "platform/services/ad_network.h"
#include "platform/store/save_commit.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"
#include "platform/ui/controls.h"
#include "services/consent_script1.h"

namespace app {

using namespace engine;

namespace {
// A path compiled into the build wins; otherwise the folder is relative to the working directory.
std::string DefaultContentDir() {
#ifdef TM_SOURCE_CONTENT
    return TM_SOURCE_CONTENT;
#else
    return "content";
#endif
}

}  // namespace

// The order matters: the content folder is set and checked before anything loads from it, the save
// folder opens before the backend, and graphics and screen size are ready before the first scene
// wakes. On false, error holds the message that Run prints.
bool Host::SetUp(std::string& error) {
    SetLogVerbose(opt_.verbose);
    Application::headless = opt_.headless;
    Content::dir = opt_.contentDir.empty() ? DefaultContentDir() : opt_.contentDir;
    if (!opt_.extraScenes.empty()) Content::sceneDirs = {opt_.extraScenes};
#ifdef TM_GENERATED_DIR
    Content::generatedDir = TM_GENERATED_DIR;
#endif
    if (!DirectoryExists(Content::dir + "/scenes")) {
        error = "no content at " + Content::dir + " (use --content DIR)";
        return false;
    }
    // Without --seed the steady clock's tick count is the seed, so runs differ; a given seed makes
    // the random sequence repeatable.
    Random::InitState(
        opt_.seed ? *opt_.seed
                  : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    auto folder = SaveFolder::Resolve(opt_.dataDir);
    if (!folder) {
        error = "no save folder can be used (try --data-dir DIR)";
        return false;
    }
    Settings::Open(*folder);
    // ParseOptions already refuses a mode that does not parse, so from the command line these
    // fallbacks are only a second net.
    AdNetwork::SetMode(AdNetwork::ParseMode(opt_.ads).value_or(AdNetwork::Mode::Normal));
    Network::SetOverride(Network::ParseOverride(opt_.network).value_or(Network::Override::Auto));
    if (!opt_.clock.empty()) {
        auto t = DateTime::ParseIso(opt_.clock);
        if (!t) {
            error = "--clock needs an ISO time such as 2026-12-27T09:00:00";
            return false;
        }
        // A clock set here does not stand still, even in a window: Frame advances it by each step.
        WallClock::SetFixed(*t);
    } else if (opt_.headless) {
        WallClock::SetFixed(WallClock::Now());  // the headless clock moves with the loop
    }

    std::unique_ptr<RenderBackend> backend;
    // A screenshot needs real drawing, so --headless with --screenshot takes the offscreen SDL
    // branch and not the null backend.
    if (opt_.headless && opt_.screenshot.empty()) {
        backend = std::make_unique<NullBackend>(IntSize{opt_.windowW, opt_.windowH});
    } else {
        SdlBackendOptions so;
        so.size = {opt_.windowW, opt_.windowH};
        so.fullscreen = opt_.fullscreen;
        so.offscreen = !opt_.screenshot.empty();
        auto sdl = SdlBackend::Create(so, &error);
        if (!sdl) {
            // The hint is added only when a window was wanted; an offscreen run has already
            // followed it.
            if (!so.offscreen)
                error +=
                    "\nTo play without a window: --headless --script FILE (or --quit-after SECONDS), or "
                    "--screenshot FILE to draw offscreen";
            return false;
        }
        backend = std::move(sdl);
    }
    Graphics::Init(std::move(backend), Content::dir);
    // Headless with nothing to look at: drawing does only what the game reads (visibility).
    Graphics::paint = !(opt_.headless && opt_.screenshot.empty());
    Graphics::textures().SetSizesOnly(!Graphics::paint);
    InstallPlatform(opt_.headless);
    // The size is read back from the backend, since a fullscreen window need not have the size
    // that was asked for.
    IntSize s = Graphics::backend().ScreenSize();
    Screen::width = s.width;
    Screen::height = s.height;

    // --level wins over --scene, which is then not looked at.
    if (!opt_.level.empty()) return StartLevel(error);
    std::string first = opt_.scene;
    if (first.empty()) {
        auto& build = SceneManager::BuildList();
        if (build.empty()) {
            error = Content::dir + "/build.json lists no scenes";
            return false;
        }
        first = build.front();
    }
    // A level scene needs its level chosen first, as the store's level list does.
    if (std::string city = CityOfLevelScene(first); !city.empty()) {
        error = first + " is " + city + "'s level scene: open it with --level " + city + ":N";
        return false;
    }
    try {
        SceneManager::LoadNow(first);
    } catch (const ContentError& e) {
        error = e.what();
        return false;
    }
    return true;
}

// --level CITY:N: what the launcher would have left alive, then the level as the store would open it.
bool Host::StartLevel(std::string& error) {
    // For "City1:1" the colon is at 5, so the city is "City1" and n becomes 1. The test for a
    // missing colon must stay first, because npos + 1 wraps to 0 and the number would be read from
    // the start of the text.
    size_t colon = opt_.level.find(':');
    int n = 0;
    if (colon == std::string::npos ||
        std::from_chars(opt_.level.data() + colon + 1, opt_.level.data() + opt_.level.size(), n).ec !=
            std::errc()) {
        error = "--level needs CITY:N, e.g. City1:1";
        return false;
    }
    if (!CreatePersistentObjects(error)) return false;
    // No start-up scene asks for consent on this road: the advertisement layer starts with the stored
    // answer, or with consent not given.
    ConsentScript1::answeredThisRun = true;
    if (!StartLevelForDevelopment(opt_.level.substr(0, colon), n)) {
        error = "no level " + opt_.level;
        return false;
    }
    return true;
}

// Runs before the world's step, so the game sees this frame's input in the same frame. A quit
// event only sets the flag: the remaining events and the frame itself are still finished.
void Host::PumpEvents() {
    events_.clear();
    Graphics::backend().PollEvents(events_);
    for (auto& e : events_) {
        switch (e.type) {
            case EventType::PointerDown:
            case EventType::PointerMove:
            case EventType::PointerUp: {
                if (e.button > 1) break;  // left button and touches only
                // The backend measures y from the top and the game from the bottom: at height 720,
                // y 100 becomes 620.
                Vector2 p{e.position.x, static_cast<float>(Screen::height) - e.position.y};
                auto t = e.type == EventType::PointerDown ? PointerEvent::Type::Press
                         : e.type == EventType::PointerUp ? PointerEvent::Type::Release
                                                          : PointerEvent::Type::Move;
                Input::QueuePointer({t, p});
                break;
            }
            case EventType::KeyDown:
                if (e.key == "f11") {
                    Graphics::backend().ToggleFullscreen();
                    break;
                }
                // Auto-repeat is dropped, so a held key counts as one press.
                if (!e.repeat) Input::QueueKey(e.key, true);
                break;
            case EventType::KeyUp:
                Input::QueueKey(e.key, false);
                break;
            case EventType::Quit:
                quit_ = true;
                break;
            case EventType::WindowResized:
                Screen::width = e.size.width;
                Screen::height = e.size.height;
                break;
            case EventType::FocusLost:
                // The flag keeps a second focus loss, or one during a script's pause, from pausing
                // the world twice. Staged saves are committed at once, so they do not wait for the
                // player to return.
                if (!paused_) {
                    paused_ = true;
                    World::Get().ApplicationPause(true);
                    SaveCommit::Commit();
                }
                break;
            case EventType::FocusGained:
                if (paused_) {
                    paused_ = false;
                    World::Get().ApplicationPause(false);
                }
                break;
            case EventType::TextInput:
                UiInput::TypeText(e.text);
                break;
        }
    }
}

void Host::Frame(double dt) {
    PumpEvents();
    World::Get().Step(dt);
    loopSeconds_ += dt;
    Graphics::backend().EndFrame();
    // Only a fixed clock is moved by hand; the real one runs by itself.
    if (WallClock::IsFixed()) WallClock::Advance(dt);
    if (Application::quitRequested()) quit_ = true;
}

// Does the work of a frame itself because Frame would present the picture before it could be read.
// The picture therefore shows one step later than the last Frame call. False means nothing was
// saved, with the reason in the log.
bool Host::Screenshot(const std::string& file) {
    if (Graphics::backend().IsNull()) {
        LogError("screenshot " + file +
                 ": nothing is drawn headless; add --screenshot FILE or run in a window");
        return false;
    }
    // Draw one more frame and read it before it is presented.
    PumpEvents();
    World::Get().Step(opt_.dt);
    std::string err;
    bool ok = Graphics::backend().SavePNG(file, &err);
    Graphics::backend().EndFrame();
    if (!ok) LogError("screenshot " + file + ": " + err);
    return ok;
}

// The callbacks hold this Host's pointer, so the runner that owns them must not outlive it;
// RunHeadless keeps the runner local for that.
ScriptEnv Host::MakeScriptEnv() {
    ScriptEnv env = MakeEngineScriptEnv(opt_.dt, [this] { Frame(opt_.dt); });
    if (!opt_.headless && opt_.screenshot.empty()) {
        // In a window the script plays at the speed of its steps, so it can be watched.
        auto pacer = std::make_shared<FramePacer>(1.0 / opt_.dt);
        // Replaces the unpaced callback. The pacer is shared so that copies of the callback keep
        // one next slot; a step of 1/60 gives slots about 16.7 ms apart.
        env.frame = [this, pacer] {
            Frame(opt_.dt);
            std::this_thread::sleep_until(pacer->Next(FramePacer::Clock::now()));
        };
    }
    // Setting paused_ here keeps later focus events in step with the script's pause. Saves are
    // committed on resume as well as on pause.
    env.appPause = [this](bool p) {
        paused_ = p;
        World::Get().ApplicationPause(p);
        SaveCommit::Commit();
    };
    env.quit = [this] { quit_ = true; };
    env.screenshot = [this](const std::string& f) { return Screenshot(f); };
    return env;
}

// Handles every fixed-step run, including a script played in a window. A script comes first, then
// a screenshot, then a plain timed run. An unreadable script or a failed scene load gives 2, a
// failed screenshot 1.
int Host::RunHeadless() {
    if (!opt_.script.empty()) {
        auto text = ReadFile(opt_.script);
        if (!text) {
            std::fprintf(stderr, "tallowmere: cannot read script %s\n", opt_.script.c_str());
            return 2;
        }
        ScriptRunner runner(MakeScriptEnv());
        int rc = runner.Run(*text, opt_.script);
        if (rc != 0) std::fprintf(stderr, "%s\n", runner.error().c_str());
        // A scene that failed to load overrides the script's own result, even a pass.
        if (!SceneManager::loadError.empty()) rc = 2;
        return rc;
    }
    if (!opt_.screenshot.empty()) {
        // Counting starts at 1 because Screenshot steps the last frame itself: --frames 3 runs two
        // here and the third there, and the default of 1 runs none here.
        for (int i = 1; i < opt_.frames && !quit_; ++i) Frame(opt_.dt);
        return Screenshot(opt_.screenshot) ? 0 : 1;
    }
    // The loop counts game time, not real time: a limit of 1 with a step of 0.25 runs four frames,
    // at 0, 0.25, 0.5 and 0.75. Run has already refused a headless start with no limit, which
    // would run no frame at all.
    double limit = opt_.quitAfter.value_or(0);
    for (double t = 0; t < limit && !quit_ && SceneManager::loadError.empty(); t += opt_.dt) Frame(opt_.dt);
    return SceneManager::loadError.empty() ? 0 : 2;
}

int Host::RunWindowed() {
    using clock = std::chrono::steady_clock;
    FramePacer pacer(Graphics::backend().DisplayRefreshRate());
    auto last = clock::now();
    double total = 0;
    while (!quit_ && SceneManager::loadError.empty()) {
        auto now = clock::now();
        // Measured from one frame's start to the next, so the sleep at the end of the loop is part
        // of the following step and game time keeps up with real time.
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        Frame(dt);
        ++windowedFrames_;
        total += dt;
        if (opt_.quitAfter && total >= *opt_.quitAfter) break;
        // While paused, frames still run about 20 times a second, because PumpEvents has to see
        // the focus return or a quit.
        if (paused_)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));  // no busy loop while hidden
        else
            std::this_thread::sleep_until(pacer.Next(clock::now()));
    }
    LogInfo("windowed loop: " + std::to_string(windowedFrames_) + " frames in " + std::to_string(total) +
            " s");
    return SceneManager::loadError.empty() ? 0 : 2;
}

// Objects get the quit call while the world is still whole, and what they stage is committed
// before Reset destroys them. Destruction can stage more, hence the second commit. Graphics goes
// last, so it still exists while objects are destroyed.
void Host::Shutdown() {
    World::Get().ApplicationQuit();
    SaveCommit::Commit();
    World::Reset();
    SaveCommit::Commit();  // what the objects wrote as they went
    Graphics::Shutdown();
}

int Host::Run() {
    std::string error;
    if (!SetUp(error)) {
        std::fprintf(stderr, "tallowmere: %s\n", error.c_str());
        return 2;
    }
    bool scripted = !opt_.script.empty() || !opt_.screenshot.empty();
    // Such a run has no script, picture or time limit to end it, so it is refused.
    if (opt_.headless && !scripted && !opt_.quitAfter) {
        std::fprintf(stderr, "tallowmere: --headless needs --script, --screenshot or --quit-after\n");
        return 2;
    }
    // A script runs in fixed steps, in a window too.
    const bool fixedSteps = opt_.headless || !opt_.screenshot.empty() || !opt_.script.empty();
    int rc = fixedSteps ? RunHeadless() : RunWindowed();
    if (!SceneManager::loadError.empty())
        std::fprintf(stderr, "tallowmere: %s\n", SceneManager::loadError.c_str());
    Shutdown();
    return rc;
}

}  // namespace app
