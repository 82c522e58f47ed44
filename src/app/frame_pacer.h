#pragma once
// Pacing of the windowed loop: no frame starts before its slot at the display's rate. With vsync the
// present already waits for the display and the slot has come by the time the frame ends; without it (a
// driver that ignores vsync, a virtual display) the loop would otherwise spin a whole core.
#include <chrono>

namespace app {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    // `hz` of 0 or less (unknown) paces at 60.
    explicit FramePacer(double hz)
        : interval_(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(1.0 / (hz > 0 ? hz : 60.0)))) {}

    // When the next frame may start, given that the last one ended at `now`. A late frame starts the
    // next at once, with no burst of frames to catch up.
    Clock::time_point Next(Clock::time_point now) {
        next_ = started_ ? next_ + interval_ : now;
        started_ = true;
        if (next_ < now) next_ = now;
        return next_;
    }
    Clock::duration interval() const { return interval_; }

  private:
    Clock::duration interval_;
    Clock::time_point next_{};
    bool started_ = false;
};

}  // namespace app
