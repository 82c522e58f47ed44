#pragma once
// The script runner: one command a line, for scenario tests and for anyone who wants to drive the game.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/gameobject.h"

namespace app {

// What the runner needs from the running program; the app wires these to the engine.
struct ScriptEnv {
    std::function<void()> frame;  // one fixed step
    double dt = 1.0 / 60.0;
    // Centre of an object's on-screen bounds in screen pixels, through the same rules as hit testing.
    std::function<std::optional<engine::Vector2>(engine::GameObject*)> screenPoint;
    std::function<void(int kind, engine::Vector2)> pointer;  // 0 press, 1 move, 2 release
    std::function<void(const std::string&, bool down)>
        key;  // false when the name is unknown is checked by keyKnown
    std::function<bool(const std::string&)> keyKnown;
    std::function<void(bool)> appPause;
    std::function<void()> quit;
    std::function<bool(const std::string&)> clock;  // "+SECONDS" or an ISO time; false when malformed
    std::function<std::optional<std::string>(const std::string&)> setting;  // value text, nullopt when absent
    std::function<std::string(const std::string&)> savePath;  // a save file's path, "" when refused
    std::function<bool(const std::string&)> screenshot;
    std::function<void(const std::string&)> typeText;
    std::function<bool(const std::string&)> ads;      // none | instant | normal, or complete
    std::function<bool(const std::string&)> network;  // auto | reachable | unreachable
    std::function<void(const std::string&)> out;      // print and dump lines
};

class ScriptRunner {
  public:
    explicit ScriptRunner(ScriptEnv env) : env_(std::move(env)) {}
    // Runs a whole script; returns 0, or 1 on the first failure (its line is reported through `error`).
    int Run(const std::string& text, const std::string& fileName);
    // Runs one command line; false on failure with `error` set.
    bool RunLine(const std::string& line);
    const std::string& error() const { return error_; }
    bool quitRequested() const { return quit_; }

    // Finds an object by path from a scene root, inactive ones included (active scene, then persistent).
    static engine::GameObject* FindPath(const std::string& path);
    // Reads FIELD of PATH[:Component] as text; nullopt with `err` set when there is no such thing.
    static std::optional<std::string> ReadField(const std::string& target, const std::string& field,
                                                std::string& err);
    // Compares `actual` OP `expected`: numbers (and number lists) numerically, else as text.
    static bool Compare(const std::string& actual, const std::string& op, const std::string& expected,
                        std::string& err);

  private:
    bool Fail(const std::string& e) {
        error_ = e;
        return false;
    }
    bool Wait(double seconds);
    ScriptEnv env_;
    std::string error_;
    bool quit_ = false;
    std::string file_;  // the script running now, for `include`
    int depth_ = 0;     // includes within includes
};

}  // namespace app
