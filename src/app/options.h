#pragma once
#include <optional>
#include <string>
#include <vector>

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
    std::string ads = "normal";
    std::string network = "auto";
    std::string clock;  // ISO time: start the wall clock there
    int windowW = 1280, windowH = 720;
    bool fullscreen = false;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// Parses the command line; on a bad option returns nullopt and sets `error`. With --script, the script's
// first line "#! OPTIONS" adds options (see WithScriptOptions).
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// The same over the words after the program name, without reading any script.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// A script's first line "#! OPTIONS" adds program options, as if given before `args` (the command line,
// whose own options win). Paths in the line (--scenes, --content, --data-dir) are relative to the script's
// folder; the line cannot name another script.
std::optional<Options> WithScriptOptions(const Options& parsed, const std::vector<std::string>& args,
                                         std::string& error);
const char* HelpText();

}  // namespace app
