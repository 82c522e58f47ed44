/*
 * Connects the script runner's callbacks to the engine. MakeEngineScriptEnv fills a ScriptEnv with
 * small functions that queue input, set the clock, choose ad and network modes, and read settings
 * and save paths; ObjectScreenPoint tells the runner where to touch an object. Input is queued
 * rather than handled at once, so the runner calls frame afterwards. The functions act on state
 * shared by the whole engine, so two environments would drive the same world.
 */
#include "app/script_env.h"

#include <cstdio>

#include "platform/base/datetime.h"
#include "platform/core/renderer.h"
#include "platform/core/world.h"
#include "platform/input/camera.h"
#include "platform/input/input.h"
#include "platform/input/physics.h"
#include "platform/net/reachability.h"
#include "platform/services/ad_network.h"
#include "platform/store/save_commit.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"

namespace app {

using namespace engine;

// Tries interface bounds first, which need no camera, then the collider, then the first renderer
// that reports bounds. The last two go through the main camera; without one, only interface
// objects have a point.
std::optional<Vector2> ObjectScreenPoint(GameObject* g) {
    if (Rect r; UiSystem::ScreenBounds(g, r)) return r.center();
    Camera* cam = Camera::main();
    if (auto* c = g->GetComponent<Collider2D>(); c && cam) {
        Vector3 s = cam->WorldToScreenPoint(Vector3(c->bounds().center()));
        return Vector2{s.x, s.y};
    }
    for (auto& comp : g->components())
        if (auto* r = dynamic_cast<Renderer*>(comp.get()); r && cam) {
            Rect b;
            if (r->WorldBounds(b)) {
                Vector3 s = cam->WorldToScreenPoint(Vector3(b.center()));
                return Vector2{s.x, s.y};
            }
        }
    return std::nullopt;
}

ScriptEnv MakeEngineScriptEnv(double dt, std::function<void()> frame) {
    ScriptEnv env;
    env.dt = dt;
    env.frame = std::move(frame);
    env.screenPoint = [](GameObject* g) { return ObjectScreenPoint(g); };
    env.pointer = [](int kind, Vector2 p) {
        auto t = kind == 0   ? PointerEvent::Type::Press
                 : kind == 1 ? PointerEvent::Type::Move
                             : PointerEvent::Type::Release;
        Input::QueuePointer({t, p});
    };
    env.keyKnown = [](const std::string& k) { return KeyCodeFromName(k) != KeyCode::None; };
    env.key = [](const std::string& k, bool down) { Input::QueueKey(k, down); };
    env.appPause = [](bool p) {
        World::Get().ApplicationPause(p);
        // Commits after the pause call, so that settings changed during it are written as well.
        SaveCommit::Commit();
    };
    // Does nothing to the engine; the runner's own quit flag still ends the script.
    env.quit = [] {};
    env.clock = [](const std::string& v) {
        if (!v.empty() && v[0] == '+') {
            char* end = nullptr;
            double s = std::strtod(v.c_str() + 1, &end);
            // Rejects trailing text such as "+5x", and a lone "+", which would otherwise read as
            // zero seconds.
            if (!end || *end != '\0' || v.size() < 2) return false;
            // A running clock is first fixed at the present moment, so the step starts from there.
            if (!WallClock::IsFixed()) WallClock::SetFixed(WallClock::Now());
            WallClock::Advance(s);
            return true;
        }
        auto t = DateTime::ParseIso(v);
        if (!t) return false;
        WallClock::SetFixed(*t);
        return true;
    };
    env.setting = [](const std::string& k) -> std::optional<std::string> {
        // The type is looked up first, so a missing key gives nullopt rather than some value from
        // a getter.
        auto type = Settings::Store().TypeOf(k);
        if (!type) return std::nullopt;
        switch (*type) {
            case SettingsStore::Type::Int:
                return std::to_string(Settings::GetInt(k));
            case SettingsStore::Type::Float:
                return detail::FloatText(Settings::GetFloat(k));
            case SettingsStore::Type::String:
                return Settings::GetString(k);
        }
        return std::nullopt;
    };
    env.savePath = [](const std::string& f) { return SaveFolder::PathFor(f); };
    // Reports failure, so the screenshot command fails unless the caller puts its own function
    // here.
    env.screenshot = [](const std::string&) { return false; };
    env.typeText = [](const std::string& t) { UiInput::TypeText(t); };
    env.ads = [](const std::string& m) {
        if (m == "complete") return AdNetwork::CompleteShown();
        auto mode = AdNetwork::ParseMode(m);
        // An unknown mode leaves the current one in place and returns false.
        if (mode) AdNetwork::SetMode(*mode);
        return mode.has_value();
    };
    env.network = [](const std::string& m) {
        auto o = Network::ParseOverride(m);
        if (o) Network::SetOverride(*o);
        return o.has_value();
    };
    // The text is passed as an argument, so a percent sign in it prints as it is.
    env.out = [](const std::string& l) { std::printf("%s\n", l.c_str()); };
    return env;
}

}  // namespace app
