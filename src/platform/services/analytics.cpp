/*
 * Turns analytics calls into JSON lines appended to a file in the save folder, and reports a check
 * of that folder back to its caller. The event methods all end in Send, which writes on the
 * calling thread. StartupCheck uses a worker instead and parks a future in the shared State, which
 * DeliverReports polls after each frame. Until Install has hooked DeliverReports, finished checks
 * go unreported.
 */
#include "platform/services/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/base/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/store/savefolder.h"

namespace engine {

namespace {

struct PendingCheck {
    std::future<std::string> result;
    std::function<void(const std::string&)> done;
};

struct State {
    bool failing = false;  // the last write failed: logged once until one succeeds
    std::vector<PendingCheck> checks;
};
State& S() {
    static State s;
    return s;
}

// Appends one line with a single write, so lines of one run never interleave.
bool AppendLine(const std::string& path, const std::string& line, std::string& error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const ssize_t n = ::write(fd, line.data(), line.size());
    // Saved before close, which may overwrite errno.
    const int writeErrno = errno;
    ::close(fd);
    if (n != static_cast<ssize_t>(line.size())) {
        error = n < 0 ? std::strerror(writeErrno) : "short write";
        return false;
    }
    return true;
}

// A null parameter or value leaves its key out of the line; an empty one is still written, as "".
void Send(const char* service, std::string_view name, const std::string_view* parameter,
          const std::string_view* value) {
    nlohmann::json j;
    j["service"] = service;
    j["name"] = name;
    if (parameter) j["parameter"] = *parameter;
    if (value) j["value"] = *value;
    j["time"] = WallClock::Now().ToIso();
    j["scene"] = SceneManager::GetActiveScene().name;
    // Invalid UTF-8 is replaced instead of making dump throw. dump escapes newlines inside
    // strings, so the one added here is the only one in the line.
    const std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    State& s = S();
    std::string error = "no save folder";
    const std::string path =
        SaveFolder::Path().empty() ? std::string() : SaveFolder::PathFor(Analytics::kFile);
    // An empty path skips AppendLine, which leaves error at "no save folder".
    if (!path.empty() && AppendLine(path, line, error)) {
        s.failing = false;
        return;
    }
    if (!s.failing) LogWarn(std::string("analytics: event not kept (") + Analytics::kFile + "): " + error);
    s.failing = true;
}

void DeliverReports() {
    auto& checks = S().checks;
    for (std::size_t i = 0; i < checks.size();) {
        if (checks[i].result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            ++i;
            continue;
        }
        // Moved out and erased before done runs, because done may call StartupCheck and grow this
        // vector. i stays put, as the next check has slid into its place.
        PendingCheck c = std::move(checks[i]);
        checks.erase(checks.begin() + static_cast<std::ptrdiff_t>(i));
        const std::string problem = c.result.get();
        if (c.done) World::Guard(nullptr, "analytics start-up check", [&] { c.done(problem); });
    }
}

}  // namespace

void Analytics::Event(std::string_view name) {
    Send("events", name, nullptr, nullptr);
}

void Analytics::Event(std::string_view name, std::string_view parameter, std::string_view value) {
    Send("events", name, &parameter, &value);
}

void Analytics::CustomEvent(std::string_view name) {
    Send("custom", name, nullptr, nullptr);
}

void Analytics::StartupCheck(std::function<void(const std::string& problem)> done) {
    const std::string folder = SaveFolder::Path();
    // The worker gets its own copy of the folder. launch::async matters: a deferred task would
    // never become ready under the zero wait in DeliverReports.
    auto result = std::async(std::launch::async, [folder]() -> std::string {
        if (folder.empty()) return "no save folder";
        if (::access(folder.c_str(), W_OK) != 0)
            return "the save folder " + folder +
                   " cannot be written: " + std::error_code(errno, std::generic_category()).message();
        return {};
    });
    S().checks.push_back({std::move(result), std::move(done)});
}

void Analytics::Install() {
    S().failing = false;
    S().checks.clear();  // waits for a running check; it only tests a folder
    World::Get().AddHook(Phase::AfterFrame, DeliverReports);
}

}  // namespace engine
