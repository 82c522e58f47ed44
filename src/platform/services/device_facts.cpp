/*
 * Collects descriptive facts about the machine and formats them as text. Read gathers the model,
 * host name, system and memory, each with its own fallback, and Get keeps the result of one Read
 * for the rest of the run. Screen size, refresh rate, version and product name bypass that cache
 * and are looked up at each call. Text read from the system passes through Clean before it becomes
 * a fact.
 */
#include "platform/services/device_facts.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/base/sdl_library.h"
#include "platform/core/application.h"
#include "platform/input/camera.h"

namespace engine {

namespace {

constexpr const char* kUnknown = "unknown";

// Control characters become spaces and the ends are trimmed: these strings go into mail bodies.
std::string Clean(std::string_view s) {
    // The cut comes before the trimming, so leading blanks count towards the 128 bytes.
    constexpr std::size_t kMax = 128;
    std::string out;
    for (char c : s.substr(0, kMax)) {
        const auto b = static_cast<unsigned char>(c);
        out += (b < 0x20 || b == 0x7f) ? ' ' : c;
    }
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// The start of a small system file; "" when it cannot be read.
std::string ReadSmallFile(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    if (!f) return {};
    std::array<char, 4096> buf{};
    f.read(buf.data(), buf.size());
    // A file shorter than the buffer sets the stream's fail state, yet gcount still tells how many
    // bytes arrived. Anything past 4096 bytes is ignored.
    return std::string(buf.data(), static_cast<std::size_t>(f.gcount()));
}

std::string ReadModel(const std::filesystem::path& root) {
    std::string text = ReadSmallFile(root / "sys/devices/virtual/dmi/id/product_name");
    // Without a newline find gives npos, and substr then takes the whole text.
    std::string model = Clean(std::string_view(text).substr(0, text.find('\n')));
    // Boards that were never given a name report a vendor's filler text.
    for (std::string_view filler : {"To Be Filled By O.E.M.", "System Product Name", "Default string"})
        if (model == filler) model.clear();
    return model.empty() ? "Desktop" : model;
}

// Asks the running system first, so root matters only when that yields no usable name.
std::string ReadHostName(const std::filesystem::path& root) {
    char buf[256] = {};
    std::string name;
    // One byte less than the zeroed buffer is offered, so the text stays terminated even if the
    // name is cut.
    if (gethostname(buf, sizeof buf - 1) == 0) name = Clean(buf);
    if (name.empty()) {
        std::string text = ReadSmallFile(root / "etc/hostname");
        name = Clean(std::string_view(text).substr(0, text.find('\n')));
    }
    return name.empty() ? kUnknown : name;
}

// PRETTY_NAME of an os-release file: a shell-style assignment, the value maybe quoted.
std::string PrettyName(const std::string& osRelease) {
    std::istringstream in(osRelease);
    std::string line;
    while (std::getline(in, line)) {
        constexpr std::string_view kKey = "PRETTY_NAME=";
        // The first matching line decides, even when its value is empty; later ones are not looked
        // at.
        if (line.compare(0, kKey.size(), kKey) != 0) continue;
        std::string_view v = std::string_view(line).substr(kKey.size());
        while (!v.empty() && (v.back() == '\r' || v.back() == ' ')) v.remove_suffix(1);
        // The size test keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
            const char quote = v.front();
            v = v.substr(1, v.size() - 2);
            std::string out;
            for (std::size_t i = 0; i < v.size(); ++i) {
                // Backslash escapes count only inside double quotes: "A \"B\"" gives A "B", while
                // single quotes keep the backslash. A backslash at the very end is kept as it is.
                if (quote == '"' && v[i] == '\\' && i + 1 < v.size()) ++i;
                out += v[i];
            }
            return Clean(out);
        }
        return Clean(v);
    }
    return {};
}

// The kernel part comes from uname and ignores root; only the distribution name is read under it.
// The second os-release path is tried when the first is unreadable or has no PRETTY_NAME. Either
// part can stand alone.
std::string ReadOperatingSystem(const std::filesystem::path& root) {
    std::string kernel;
    utsname u{};
    if (uname(&u) == 0) kernel = Clean(std::string(u.sysname) + " " + u.release);
    std::string distro = PrettyName(ReadSmallFile(root / "etc/os-release"));
    if (distro.empty()) distro = PrettyName(ReadSmallFile(root / "usr/lib/os-release"));
    if (!kernel.empty() && !distro.empty()) return kernel + ", " + distro;
    if (!kernel.empty()) return kernel;
    if (!distro.empty()) return distro;
    return kUnknown;
}

int ReadMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, so the byte count does not overflow a 32-bit long: 4194304 pages
    // of 4096 bytes give 16384 MB. Results beyond the int range are capped.
    const long long mb = static_cast<long long>(pages) * pageSize / (1024LL * 1024LL);
    return mb > 0x7fffffff ? 0x7fffffff : static_cast<int>(mb);
}

}  // namespace

std::string DeviceFacts::systemMemoryText() const {
    return systemMemorySize > 0 ? std::to_string(systemMemorySize) : kUnknown;
}

DeviceFacts DeviceFacts::Read(const std::filesystem::path& systemRoot) {
    DeviceFacts f;
    // Each fact on its own: one failing (even with bad_alloc) leaves the others.
    auto guarded = [](auto read, auto fallback) {
        // Both returns must have the same type for the lambda's deduced return type, which is why
        // the fallbacks are passed as std::string and not as literals.
        try {
            return read();
        } catch (...) {
            return fallback;
        }
    };
    f.deviceModel = guarded([&] { return ReadModel(systemRoot); }, std::string("Desktop"));
    f.deviceName = guarded([&] { return ReadHostName(systemRoot); }, std::string(kUnknown));
    f.operatingSystem = guarded([&] { return ReadOperatingSystem(systemRoot); }, std::string(kUnknown));
    f.systemMemorySize = ReadMemoryMB();
    return f;
}

const DeviceFacts& DeviceFacts::Get() {
    // Initialised once, on the first call, even with several threads calling.
    static const DeviceFacts facts = Read();
    return facts;
}

int DeviceFacts::screenWidth() {
    return Screen::width;
}
int DeviceFacts::screenHeight() {
    return Screen::height;
}

int DeviceFacts::refreshRate() {
    // Only a window has a display to ask; a run that never opened SDL2 has none.
    if (!SdlOpened() || !Sdl().error.empty() || Sdl().SDL_WasInit(SDL_INIT_VIDEO) == 0) return 0;
    SDL_DisplayMode mode{};
    // Asks about display 0, whichever display the window is on. SDL reports a rate of 0 when it is
    // unspecified, which comes out the same as having no display.
    if (Sdl().SDL_GetCurrentDisplayMode(0, &mode) != 0) return 0;
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

std::string DeviceFacts::screenResolution() {
    std::string s = std::to_string(screenWidth()) + " x " + std::to_string(screenHeight());
    if (const int hz = refreshRate(); hz > 0) s += " @ " + std::to_string(hz) + "Hz";
    return s;
}

std::string DeviceFacts::appVersion() {
    return Application::version.empty() ? kUnknown : Application::version;
}

std::string DeviceFacts::productName() {
    return Application::productName.empty() ? kUnknown : Application::productName;
}

}  // namespace engine
