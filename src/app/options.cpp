/*
 * Turns the command line into Options, or into nullopt with a message in error. The argc form
 * parses the arguments once; if they name a script, WithScriptOptions puts the options from that
 * script's "#!" line in front of them and parses the whole again. Both passes end in the vector
 * form at the bottom, which checks the values. A later option overwrites an earlier one, and that
 * is what lets the command line win over the script.
 */
#include "app/options.h"

#include <charconv>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/base/files.h"
#include "platform/net/reachability.h"
#include "platform/services/ad_network.h"

namespace app {

namespace {
// The whole text must be the number: "1.5s" stops at the "s" and is refused, as is an empty text.
bool ParseDouble(const std::string& s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// Same rule as ParseDouble. A number too large for T is refused and not cut down, and an unsigned
// T takes no minus sign, so --seed -1 fails.
template <class T>
bool ParseInt(const std::string& s, T& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// The defaults named in this text are written by hand, so a change to them in the code has to be
// repeated here.
const char* HelpText() {
    return R"(Usage: tallowmere [options]

  --headless             no window: null renderer, silent audio, fixed time step
  --scene NAME           start in that scene instead of the launcher
  --level CITY:N         development start: open level N of a city (e.g. City1:1)
  --data-dir DIR         save folder (default $XDG_DATA_HOME/tallowmere)
  --content DIR          content folder (default: the packaged content)
  --scenes DIR           also look for scenes in DIR (test scenes)
  --seed N               seed all randomness
  --dt SECONDS           fixed step of the headless loop (default 1/60)
  --script FILE          run a play-through script (headless), exit 1 on a failed expect
  --screenshot FILE      render offscreen to a PNG after --frames N frames and exit
  --frames N             frames to run before the screenshot (default 1)
  --quit-after SECONDS   stop after that many seconds of game-loop time
  --ads MODE             none | instant | normal: the local ad network's fill and timing (default normal;
                         "available" and "unavailable" stand for normal and none)
  --network MODE         auto | reachable | unreachable
  --clock ISO-TIME       start the wall clock at that local time (e.g. 2026-12-27T09:00:00)
  --window WxH           window size (default 1280x720)
  --fullscreen           start fullscreen (F11 toggles)
  --verbose              print info log lines
  --help, --version
)";
}

// argv[0], the program's name, is skipped. The first pass finds out whether a script is named, and
// it reports mistakes on the command line before the script is opened.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    std::optional<Options> o = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (o && !o->script.empty())
        return WithScriptOptions(*o, std::vector<std::string>(argv + 1, argv + argc), error);
    return o;
}

// A script may carry its own options in a first line that starts with "#!". Without such a line
// the Options already parsed are returned as they are.
std::optional<Options> WithScriptOptions(const Options& parsed, const std::vector<std::string>& args,
                                         std::string& error) {
    std::optional<std::string> text = engine::ReadFile(parsed.script);
    if (!text) return parsed;  // the runner says it cannot read the script
    // With no newline find gives npos, and substr then takes the whole text as the first line.
    std::string first = text->substr(0, text->find('\n'));
    // A file with CRLF line ends leaves a '\r' here, which is not part of the options.
    if (!first.empty() && first.back() == '\r') first.pop_back();
    if (first.rfind("#!", 0) != 0) return parsed;
    std::vector<std::string> words;
    // Words are split at white space alone and quotes have no meaning, so a value in this line
    // cannot contain a space. "#! --scenes maps --seed 7" gives four words.
    std::istringstream in(first.substr(2));
    for (std::string w; in >> w;) words.push_back(w);
    // Paths in the line are the script's own: relative to its folder.
    const std::filesystem::path folder = std::filesystem::path(parsed.script).parent_path();
    // Stops one short of the end, so words[i + 1] always exists.
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        const std::string& k = words[i];
        // Only the script's own words are looked at here. The command line, which does contain
        // --script, is appended after the loop and so is not refused.
        if (k == "--script") {
            error = parsed.script + ":1: a script's options cannot name another script";
            return std::nullopt;
        }
        // For the script tests/run.txt, "--scenes ../maps" becomes tests/../maps and then "maps".
        // Absolute paths stay, and so do paths typed on the command line, which remain relative to
        // the working directory.
        if ((k == "--scenes" || k == "--content" || k == "--data-dir") &&
            std::filesystem::path(words[i + 1]).is_relative())
            words[i + 1] = (folder / words[i + 1]).lexically_normal().string();
    }
    // The command line comes last, so its own options win.
    words.insert(words.end(), args.begin(), args.end());
    std::optional<Options> o = ParseOptions(words, error);
    // The arguments have already parsed by themselves, so an error in this second pass is reported
    // against the script's first line.
    if (!o) error = parsed.script + ":1: " + error;
    return o;
}

// Reads from left to right and stops at the first mistake, so error describes that one only. An
// option that is not given keeps the default from Options.
std::optional<Options> ParseOptions(const std::vector<std::string>& a, std::string& error) {
    Options o;
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& k = a[i];
        // Takes the next word as the value and moves i past it, so the loop does not read it as an
        // option. The word is taken whatever it looks like, even with leading dashes.
        auto value = [&](std::string& out) {
            if (i + 1 >= a.size()) {
                error = k + " needs a value";
                return false;
            }
            out = a[++i];
            return true;
        };
        std::string v;
        if (k == "--headless") {
            o.headless = true;
        } else if (k == "--fullscreen") {
            o.fullscreen = true;
        } else if (k == "--verbose") {
            o.verbose = true;
        } else if (k == "--help" || k == "-h") {
            o.help = true;
        } else if (k == "--version") {
            o.version = true;
        } else if (k == "--scene") {
            if (!value(o.scene)) return std::nullopt;
        } else if (k == "--level") {
            if (!value(o.level)) return std::nullopt;
        } else if (k == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (k == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (k == "--scenes") {
            if (!value(o.extraScenes)) return std::nullopt;
        } else if (k == "--script") {
            if (!value(o.script)) return std::nullopt;
        } else if (k == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (k == "--clock") {
            if (!value(o.clock)) return std::nullopt;
        } else if (k == "--ads") {
            if (!value(o.ads)) return std::nullopt;
            // Only checks the word; the text itself is kept, and Host::SetUp parses it again when
            // it sets the mode.
            if (!engine::AdNetwork::ParseMode(o.ads)) {
                error = "--ads must be none, instant or normal";
                return std::nullopt;
            }
        } else if (k == "--network") {
            if (!value(o.network)) return std::nullopt;
            if (!engine::Network::ParseOverride(o.network)) {
                error = "--network must be auto, reachable or unreachable";
                return std::nullopt;
            }
        } else if (k == "--seed") {
            if (!value(v)) return std::nullopt;
            unsigned long long s;
            if (!ParseInt(v, s)) {
                error = "--seed needs a whole number";
                return std::nullopt;
            }
            o.seed = s;
        } else if (k == "--dt") {
            if (!value(v)) return std::nullopt;
            // Zero is refused because the headless loop adds the step to its time and would never
            // reach its limit. Exactly 1 is still accepted.
            if (!ParseDouble(v, o.dt) || o.dt <= 0 || o.dt > 1) {
                error = "--dt needs seconds between 0 and 1";
                return std::nullopt;
            }
        } else if (k == "--frames") {
            if (!value(v)) return std::nullopt;
            // At least 1, because taking the screenshot always steps one frame itself.
            if (!ParseInt(v, o.frames) || o.frames < 1) {
                error = "--frames needs a count of at least 1";
                return std::nullopt;
            }
        } else if (k == "--quit-after") {
            if (!value(v)) return std::nullopt;
            double q;
            // Zero is allowed: a headless run then ends without a frame, and a windowed one after
            // its first.
            if (!ParseDouble(v, q) || q < 0) {
                error = "--quit-after needs seconds";
                return std::nullopt;
            }
            o.quitAfter = q;
        } else if (k == "--window") {
            if (!value(v)) return std::nullopt;
            size_t x = v.find('x');
            // "1280x720" splits at index 4 into 1280 and 720. A second "x", as in "1280x720x2",
            // stays in the height and makes it fail. The position is tested first because the
            // substr calls rely on it.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), o.windowW) ||
                !ParseInt(v.substr(x + 1), o.windowH) || o.windowW < 160 || o.windowH < 90) {
                error = "--window needs WIDTHxHEIGHT, at least 160x90";
                return std::nullopt;
            }
        } else {
            error = "unknown option " + k + " (see --help)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace app
