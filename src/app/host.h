#pragma once
// The program's frame loop, windowed (real time) or headless (fixed step), and the script runner's
// view of it.
#include <memory>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/script.h"
#include "platform/backend/render_backend.h"

namespace app {

class Host {
  public:
    explicit Host(Options o) : opt_(std::move(o)) {}
    // Sets everything up and runs until the game quits; returns the process exit code.
    int Run();
    // Frames the windowed loop has run.
    long windowedFrames() const { return windowedFrames_; }
    // Game-loop seconds the run went through (the benchmarks' "times real time").
    double loopSeconds() const { return loopSeconds_; }

  private:
    bool SetUp(std::string& error);
    bool StartLevel(std::string& error);
    void Frame(double dt);
    void PumpEvents();
    void Shutdown();
    ScriptEnv MakeScriptEnv();
    bool Screenshot(const std::string& file);
    int RunHeadless();
    int RunWindowed();

    Options opt_;
    std::vector<engine::InputEvent> events_;
    bool quit_ = false;
    bool paused_ = false;
    long windowedFrames_ = 0;
    double loopSeconds_ = 0;
};

}  // namespace app
