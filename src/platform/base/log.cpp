/*
 * Hands each message to the installed sink, or prints it to stderr with a level tag when there is
 * none.
 */
#include "platform/base/log.h"

#include <cstdio>

namespace engine {
namespace {
LogSink g_sink;
bool g_verbose = false;
}  // namespace

void Log(LogLevel level, const std::string& message) {
    // Comes before the verbose check, so a sink gets Info lines even when verbose is off.
    if (g_sink) {
        g_sink(level, message);
        return;
    }
    if (level == LogLevel::Info && !g_verbose) return;
    const char* tag = level == LogLevel::Info ? "info" : level == LogLevel::Warn ? "warning" : "error";
    std::fprintf(stderr, "[%s] %s\n", tag, message.c_str());
}

LogSink SetLogSink(LogSink sink) {
    LogSink old = std::move(g_sink);
    g_sink = std::move(sink);
    return old;
}

void SetLogVerbose(bool verbose) {
    g_verbose = verbose;
}

}  // namespace engine
