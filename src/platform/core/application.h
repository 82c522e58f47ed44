#pragma once
// Facts about the running program and the few things game code may ask of it.
#include <string>

namespace engine {

struct Application {
    static inline std::string version = "0.1.0";
    static inline std::string productName = "Tallowmere";
    static inline std::string companyName = "Tallowmere";
    static inline bool headless = false;
    // Asks the program to end after this frame.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ClearQuit() { quitRequested_ = false; }

  private:
    static inline bool quitRequested_ = false;
};

}  // namespace engine
