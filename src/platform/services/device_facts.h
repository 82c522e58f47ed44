#pragma once
// Facts about the machine the game runs on, for support mails and logs. Read from the system once;
// whatever cannot be read says "unknown" (the model says "Desktop"), and nothing here throws.
#include <filesystem>
#include <string>

namespace engine {

struct DeviceFacts {
    std::string deviceModel;      // DMI product name, "Desktop" when the machine does not name itself
    std::string deviceName;       // host name
    std::string operatingSystem;  // "Linux 6.1.0-18-amd64, Debian GNU/Linux 12 (bookworm)"
    int systemMemorySize = 0;     // megabytes; 0 when unknown

    // Megabytes as a decimal number, or "unknown".
    std::string systemMemoryText() const;

    // The facts of this machine, read on first use and kept.
    static const DeviceFacts& Get();
    // Reads the facts afresh, taking the system files (/sys, /etc) under `systemRoot`.
    static DeviceFacts Read(const std::filesystem::path& systemRoot = "/");

    // Live values: the window can change size, and the app sets its version at start.
    static int screenWidth();
    static int screenHeight();
    static int refreshRate();  // Hz of the display; 0 when there is none (headless)
    // "1280 x 720 @ 60Hz", or "1280 x 720" without a display.
    static std::string screenResolution();
    static std::string appVersion();
    static std::string productName();
};

}  // namespace engine
