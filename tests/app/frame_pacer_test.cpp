// The windowed loop's pacing: frames start one display interval apart whatever the frame cost, a late
// frame lets the next start at once without a burst, and a loop paced by vsync never sleeps.
#include "app/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/host.h"

namespace {

using app::FramePacer;
using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

TEST(FramePacer, SlotsAreOneIntervalApartAndLateFramesDoNotBurst) {
    FramePacer p(50);  // 20 ms slots
    const Clock::time_point t0{};
    // Cheap frames (1 ms each): each waits for its slot.
    EXPECT_EQ(p.Next(t0 + milliseconds(1)), t0 + milliseconds(1));
    EXPECT_EQ(p.Next(t0 + milliseconds(2)), t0 + milliseconds(21));
    EXPECT_EQ(p.Next(t0 + milliseconds(22)), t0 + milliseconds(41));
    // A 60 ms frame: the next starts at once, and the one after one interval later.
    EXPECT_EQ(p.Next(t0 + milliseconds(101)), t0 + milliseconds(101));
    EXPECT_EQ(p.Next(t0 + milliseconds(102)), t0 + milliseconds(121));
    // Frames that end on their slot (vsync did the waiting) start the next at once.
    EXPECT_EQ(p.Next(t0 + milliseconds(141)), t0 + milliseconds(141));
    EXPECT_EQ(p.Next(t0 + milliseconds(161)), t0 + milliseconds(161));
    EXPECT_EQ(FramePacer(0).interval(), FramePacer(60).interval()) << "an unknown rate paces at 60 Hz";
}

// A window with no vsync (the offscreen video driver and SDL's software renderer): one second of the
// windowed loop runs about sixty frames, not as many as the processor can turn.
TEST(WindowedLoop, WithoutVsyncRunsAtTheDisplayRate) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    const auto dir = std::filesystem::temp_directory_path() / ("tm_pacing_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    app::Options o;
    o.level = "City1:1";
    o.quitAfter = 1.0;
    o.dataDir = dir.string();
    o.windowW = 160;  // a frame this small costs far less than a display interval
    o.windowH = 90;
    app::Host host(o);
    EXPECT_EQ(host.Run(), 0);
    EXPECT_GE(host.windowedFrames(), 20);
    EXPECT_LE(host.windowedFrames(), 66);
    std::filesystem::remove_all(dir);
    ::unsetenv("SDL_RENDER_DRIVER");
}

}  // namespace
