/*
 * Pins down the arithmetic that fits a 16:9 screen into a drawable of some other shape.
 * LetterboxViewport yields the centred rectangle, and WindowToScreen uses it to turn window points
 * into screen pixels. KeyName's lower-case spellings are checked here as well.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include "platform/backend/render_backend.h"

namespace engine {
namespace {

TEST(Letterbox, LargestCentred16By9Rectangle) {
    struct Case {
        IntSize drawable;
        IntRect viewport;
    };
    // Sizes and offsets both round down: for 1000x1000 the height is 562.5, cut to 562, and the
    // top bar is (1000 - 562) / 2 = 219. A 1x1 drawable therefore ends up with a height of 0.
    const Case cases[] = {
        {{1280, 720}, {0, 0, 1280, 720}},
        {{1000, 1000}, {0, 219, 1000, 562}},
        {{1920, 800}, {249, 0, 1422, 800}},
        {{2560, 1440}, {0, 0, 2560, 1440}},
        {{720, 1280}, {0, 437, 720, 405}},
        {{1, 1}, {0, 0, 1, 0}},
        {{0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const IntRect r = LetterboxViewport(c.drawable);
        EXPECT_EQ(r, c.viewport) << c.drawable.width << "x" << c.drawable.height << " -> " << r.x << ","
                                 << r.y << " " << r.width << "x" << r.height;
    }
}

TEST(Letterbox, WindowPointsMapIntoScreenPixels) {
    struct Case {
        IntSize window, drawable;
        Vector2 in, out;
    };
    // A point is scaled from window to drawable size first and then moved by the viewport's
    // corner. In the last case 250 * 2 = 500, and 500 - 219 = 281. Results are not clamped to the
    // screen.
    const Case cases[] = {
        // Plain 16:9 window: identity.
        {{1280, 720}, {1280, 720}, {640, 360}, {640, 360}},
        // Square window: bars above and below.
        {{1000, 1000}, {1000, 1000}, {0, 219}, {0, 0}},
        {{1000, 1000}, {1000, 1000}, {500, 500}, {500, 281}},
        // Wide window: bars left and right; a point on the bar reads outside the screen.
        {{1920, 800}, {1920, 800}, {249, 400}, {0, 400}},
        {{1920, 800}, {1920, 800}, {100, 400}, {-149, 400}},
        {{1920, 800}, {1920, 800}, {1900, 10}, {1651, 10}},
        // High-DPI: window points are half the drawable pixels.
        {{640, 360}, {1280, 720}, {320, 180}, {640, 360}},
        {{500, 500}, {1000, 1000}, {250, 250}, {500, 281}},
    };
    for (const Case& c : cases) {
        const Vector2 p = WindowToScreen(c.in, c.window, c.drawable, LetterboxViewport(c.drawable));
        EXPECT_FLOAT_EQ(p.x, c.out.x) << c.window.width << "x" << c.window.height;
        EXPECT_FLOAT_EQ(p.y, c.out.y) << c.window.width << "x" << c.window.height;
    }
}

TEST(KeyNames, LowerCaseNamesTheScriptRunnerUses) {
    EXPECT_EQ(KeyName(SDLK_ESCAPE), "escape");
    EXPECT_EQ(KeyName(SDLK_a), "a");
    EXPECT_EQ(KeyName(SDLK_SPACE), "space");
    EXPECT_EQ(KeyName(SDLK_F11), "f11");
    EXPECT_EQ(KeyName(SDLK_RETURN), "return");
    // An unknown key gives an empty name, not a placeholder.
    EXPECT_EQ(KeyName(SDLK_UNKNOWN), "");
}

}  // namespace
}  // namespace engine
