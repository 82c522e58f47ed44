#pragma once
// Opening web pages and mail links outside the game. Only http, https and mailto links leave the
// game; anything else (file:, javascript:, relative paths, malformed text) is refused with a log line.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Links {
  public:
    // Hands an allowed link to the system's browser or mail program (SDL_OpenURL) in a window;
    // headless, or with no window, only records it. False when refused or the system could not open it.
    static bool Open(const std::string& url);
    // Whether Open would accept the link; `reason` says why not.
    static bool IsAllowed(std::string_view url, std::string* reason = nullptr);
    // Accepted links in the order they were asked for (tests and the script runner read them).
    static const std::vector<std::string>& Opened();
    static void ClearOpened();

    // UTF-8 bytes outside the RFC 3986 unreserved set (A-Z a-z 0-9 - . _ ~) as %XX: a space is "%20".
    static std::string PercentEncode(std::string_view text);
    // "mailto:" + address + "?subject=" + subject + "&body=" + body, subject and body percent-encoded.
    static std::string Mailto(std::string_view address, std::string_view subject, std::string_view body);
};

}  // namespace engine
