#pragma once
// A short message over everything, near the bottom of the screen, that fades out by itself. It
// counts real time, so it runs out on a paused game (time scale 0) too.
#include <string>

namespace engine {

class Toast {
  public:
    static constexpr int kPassOrder = 20000;  // above interface canvases and ad panels
    static constexpr float kDefaultSeconds = 2.5f;

    // Shows `text` for `seconds` of real time, replacing any toast on screen. Empty text hides it.
    static void Show(const std::string& text, float seconds = kDefaultSeconds);
    static void Hide();
    // The text on screen, or "" when none.
    static const std::string& Current();
    // Opacity the toast is drawn with now: 1 until its last moments, then down to 0.
    static float Opacity();

    // Registers the drawing pass and the timer. Call after World::Reset and after Graphics::Install
    // (which drops earlier passes); clears any toast left from before.
    static void Install();
};

}  // namespace engine
