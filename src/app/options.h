#pragma once
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    std::string scene;  // start here instead of the launcher
    std::string level;  // "City1:3": development start of a level
    std::optional<std::string> dataDir;
    std::string contentDir;
    std::string extraScenes;  // another folder of scenes (tests)
    std::optional<unsigned long long> seed;
    double dt = 1.0 / 60.0;
    std::string script;
    std::string screenshot;
    int frames = 1;
    std::optional<double> quitAfter;
    std::string ads = "available";
    std::string network = "auto";
    std::string clock;  // ISO time: start the wall clock there
    int windowW = 1280, windowH = 720;
    bool fullscreen = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// Parses the command line; on a bad option returns nullopt and sets `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* HelpText();

}  // namespace app
