#pragma once
// The two analytics services of the desktop build: nothing leaves the machine. Each event is appended as
// one JSON line to analytics.jsonl in the save folder:
//   {"service":"events","name":"LevelProgression","parameter":"Started","value":"City1-Level3",
//    "time":"2026-12-27T14:27:16.0000000","scene":"BurgerGamePlay"}
// "events" is the event service (a name, or a name with one parameter and one text value), "custom" the
// custom-event service (a name only). Sending is fire-and-forget: a failed write is logged once and
// changes nothing in the game.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Analytics {
  public:
    static constexpr const char* kFile = "analytics.jsonl";

    static void Event(std::string_view name);
    static void Event(std::string_view name, std::string_view parameter, std::string_view value);
    static void CustomEvent(std::string_view name);

    // The event service's start-up check: whether events can be kept (the save folder takes the file).
    // It runs on a worker thread; `done` gets "" or the problem, on the main thread, in a later frame.
    static void StartupCheck(std::function<void(const std::string& problem)> done);

    // Forgets a pending check's report and the failure note, and delivers reports in every frame. Call
    // after World::Reset.
    static void Install();
};

}  // namespace engine
