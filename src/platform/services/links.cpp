/*
 * Decides which links may leave the game, hands accepted ones to SDL, and builds encoded mail
 * links. Open runs IsAllowed first, then records the link, and only then looks for a window and
 * SDL, so the recorded list also holds links that SDL failed to open. PercentEncode and Mailto
 * share Encode and only build text; their result still has to pass through Open.
 */
#include "platform/services/links.h"

#include <SDL_error.h>
#include <SDL_misc.h>

#include "platform/base/log.h"
#include "platform/base/sdl_library.h"
#include "platform/core/application.h"
#include "platform/render/graphics.h"

namespace engine {

namespace {

std::vector<std::string>& OpenedList() {
    static std::vector<std::string> l;
    return l;
}

constexpr char kHex[] = "0123456789ABCDEF";

// Plain ASCII ranges, independent of the locale, unlike isalpha and its relatives.
bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool IsUnreserved(char c) {
    return IsAlpha(c) || IsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Works byte by byte, so a multi-byte UTF-8 character becomes several escapes: the bytes C3 A9
// turn into "%C3%A9". Characters in alsoKept pass through unencoded.
std::string Encode(std::string_view text, std::string_view alsoKept) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (IsUnreserved(c) || alsoKept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            // Unsigned before shifting: a negative char would give a negative index into kHex.
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// The link as a single readable log line: control bytes shown as \xNN, long links cut.
std::string ForLog(std::string_view url) {
    // Counts bytes of the link, not of the output: each control byte grows to four characters.
    constexpr std::size_t kMax = 300;
    std::string out = "\"";
    for (std::size_t i = 0; i < url.size() && i < kMax; ++i) {
        const auto b = static_cast<unsigned char>(url[i]);
        if (b < 0x20 || b == 0x7f) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += url[i];
        }
    }
    if (url.size() > kMax) out += "...";
    return out + "\"";
}

// Gives the refusing branches one return expression; callers that pass no reason just get false.
bool Refuse(std::string* reason, std::string why) {
    if (reason) *reason = std::move(why);
    return false;
}

// A window that can hand links on; tests and headless runs never launch a browser.
bool InWindow() {
    return !Application::headless && Graphics::initialised() && !Graphics::backend().IsNull();
}

}  // namespace

// Goes from the bytes to the structure: first each character, then the scheme, then what that
// scheme requires. The first broken rule supplies the reason, and reason is left untouched when
// the link is accepted.
bool Links::IsAllowed(std::string_view url, std::string* reason) {
    if (url.empty()) return Refuse(reason, "empty link");
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto b = static_cast<unsigned char>(url[i]);
        if (b < 0x20 || b == 0x7f) return Refuse(reason, "control character in the link");
        if (b == ' ') return Refuse(reason, "unencoded space in the link");
        if (b >= 0x80) return Refuse(reason, "non-ASCII byte in the link (percent-encode it)");
        // Characters RFC 3986 never allows unencoded; some programs that open links treat them specially.
        if (std::string_view("\"<>\\^`{|}").find(url[i]) != std::string_view::npos)
            return Refuse(reason, std::string("unencoded '") + url[i] + "' in the link");
        // Both digits must lie inside the link: "%20" passes, while "100%" and "%2" are refused.
        if (url[i] == '%' && (i + 2 >= url.size() || !IsHex(url[i + 1]) || !IsHex(url[i + 2])))
            return Refuse(reason, "'%' not followed by two hex digits");
    }

    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
    std::size_t colon = 0;
    while (colon < url.size() &&
           (IsAlpha(url[colon]) || (colon > 0 && (IsDigit(url[colon]) || url[colon] == '+' ||
                                                  url[colon] == '-' || url[colon] == '.'))))
        ++colon;
    // The scan must stop exactly on a colon after at least one letter. "page.html" runs to the end
    // and "/page" stops at 0, so both are refused.
    if (colon == 0 || colon >= url.size() || url[colon] != ':') return Refuse(reason, "not an absolute link");
    std::string scheme;
    // Schemes are case-insensitive, so "HTTPS:" is compared as "https".
    for (char c : url.substr(0, colon)) scheme += Lower(c);
    const std::string_view rest = url.substr(colon + 1);

    if (scheme == "mailto") {
        if (rest.empty() || rest[0] == '?') return Refuse(reason, "mail link without an address");
        return true;
    }
    if (scheme != "http" && scheme != "https")
        return Refuse(reason, "scheme '" + scheme + "' is not allowed");
    if (rest.substr(0, 2) != "//") return Refuse(reason, "web link without '//' and a host");
    // The authority ends at the first '/', '?' or '#': "//example.com/a" gives "example.com". With
    // none of them, npos - 2 is still larger than the text and substr takes the rest. An '@' later
    // in the path is therefore not refused below.
    const std::string_view authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
    if (authority.find('@') != std::string_view::npos)
        return Refuse(reason, "web link with a user name in it");  // "https://bank.example@evil.example"
    if (authority.empty() || authority[0] == ':') return Refuse(reason, "web link without a host");
    return true;
}

bool Links::Open(const std::string& url) {
    std::string why;
    if (!IsAllowed(url, &why)) {
        LogWarn("link refused: " + ForLog(url) + ": " + why);
        return false;
    }
    // Recorded before the window test, so headless runs list the link as well. From here on the
    // link is logged as it stands, since IsAllowed has turned away control characters; a refused
    // one goes through ForLog.
    OpenedList().push_back(url);
    if (!InWindow()) {
        LogInfo("link recorded, not opened (no window): " + url);
        return true;
    }
    if (!Sdl().error.empty()) {
        LogWarn("link not opened: " + url + ": " + Sdl().error);
        return false;
    }
    // SDL_OpenURL returns 0 on success. That means the request was handed on, not that a page was
    // displayed.
    if (Sdl().SDL_OpenURL(url.c_str()) != 0) {
        LogWarn("link not opened: " + url + ": " + Sdl().SDL_GetError());
        return false;
    }
    LogInfo("link opened: " + url);
    return true;
}

// A reference to the live list: later calls to Open or ClearOpened change what the caller sees.
const std::vector<std::string>& Links::Opened() {
    return OpenedList();
}

void Links::ClearOpened() {
    OpenedList().clear();
}

std::string Links::PercentEncode(std::string_view text) {
    return Encode(text, {});
}

std::string Links::Mailto(std::string_view address, std::string_view subject, std::string_view body) {
    // The address keeps '@' and '+' (user+tag@host); '?', '&', '%' and the like in it are encoded.
    return "mailto:" + Encode(address, "@+") + "?subject=" + PercentEncode(subject) +
           "&body=" + PercentEncode(body);
}

}  // namespace engine
