#pragma once
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Info, Warn, Error };

// One line per message. Tests and the script runner may capture lines through a sink.
void Log(LogLevel level, const std::string& message);
inline void LogInfo(const std::string& m) {
    Log(LogLevel::Info, m);
}
inline void LogWarn(const std::string& m) {
    Log(LogLevel::Warn, m);
}
inline void LogError(const std::string& m) {
    Log(LogLevel::Error, m);
}

using LogSink = std::function<void(LogLevel, const std::string&)>;
// Replaces the sink (stderr by default); returns the previous one. An empty sink restores stderr.
LogSink SetLogSink(LogSink sink);
// Info lines are printed only when verbose; warnings and errors always.
void SetLogVerbose(bool verbose);

}  // namespace engine
