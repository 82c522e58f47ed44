// The program renders a scene offscreen to a PNG with no display at all.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/host.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    int r, g, b;
};

// `s` is RGBA32.
Rgb PixelAt(SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2]};
}

TEST(Screenshot, SceneWithSpriteImageTextAndButtonIsDrawn) {
    fs::path dir = fs::temp_directory_path() / ("tm_shot_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content/scenes");
    fs::create_directories(dir / "content/sprites");
    fs::create_directories(dir / "save");
    std::ofstream(dir / "content/sprites/red.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill="#ff0000"/></svg>)";
    std::ofstream(dir / "content/sprites/white.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#ffffff"/></svg>)";
    // World: a 2x2 unit red sprite left of centre. Interface: a blue image filled to half from the left
    // at the top right, a green button at the bottom, and a text.
    std::ofstream(dir / "content/scenes/Shot.json") << R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"localPosition": [0, 0, -10]},
       "components": [{"type": "Camera", "backgroundColor": [0, 0, 0, 1]}]},
      {"name": "Red", "transform": {"localPosition": [-3, 0, 0], "localScale": [2, 2, 1]},
       "components": [{"type": "SpriteRenderer", "sprite": "red.svg"}]},
      {"name": "Canvas", "transform": {"type": "RectTransform"}, "components": [{"type": "Canvas"}], "children": [
        {"name": "Fill", "transform": {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
           "pivot": [1, 1], "anchoredPosition": [-100, -100], "sizeDelta": [400, 200]},
         "components": [{"type": "Image", "sprite": "white.svg", "color": [0, 0, 1, 1], "imageType": 1,
           "fillMethod": 0, "fillOrigin": 0, "fillAmount": 0.5}]},
        {"name": "Button", "transform": {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0],
           "pivot": [0.5, 0], "anchoredPosition": [0, 60], "sizeDelta": [400, 120]},
         "components": [{"type": "Image", "sprite": "white.svg", "color": [0, 1, 0, 1]}, {"type": "Button"}],
         "children": [{"name": "Label", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
           "components": [{"type": "Text", "text": "PLAY", "fontSize": 60, "alignment": 4, "color": [0, 0, 0, 1]}]}]},
        {"name": "Title", "transform": {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
           "pivot": [0.5, 1], "anchoredPosition": [0, -40], "sizeDelta": [800, 100]},
         "components": [{"type": "Text", "text": "Tallowmere", "fontSize": 80, "alignment": 4, "color": [1, 1, 1, 1]}]}
      ]}]})";
    std::ofstream(dir / "content/build.json") << R"({"scenes": ["Shot"]})";

    app::Options o;
    o.headless = true;
    o.contentDir = (dir / "content").string();
    o.dataDir = (dir / "save").string();
    o.scene = "Shot";
    o.screenshot = (dir / "shot.png").string();
    o.frames = 30;
    ASSERT_EQ(app::Host(o).Run(), 0);

    SDL_Surface* loaded = IMG_Load(o.screenshot.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(s->w, 1280);
    EXPECT_EQ(s->h, 720);
    // 720 px tall view of 10 units: 72 px per unit; the sprite spans x 360..504 around (432, 360).
    Rgb red = PixelAt(s, 432, 360);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 60);
    // The filled image: 400x200 reference units 100 in from the top right corner, at 2/3 scale
    // -> x 947..1213, y 67..200; its left half is blue, its right half is background.
    Rgb blue = PixelAt(s, 1000, 130);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 60);
    Rgb empty = PixelAt(s, 1150, 130);
    EXPECT_LT(empty.b, 60);
    // The button's green body near its left edge, clear of the label.
    Rgb green = PixelAt(s, 520, 660);
    EXPECT_GT(green.g, 200);
    EXPECT_LT(green.r, 60);
    // The title text puts some bright pixels in its band.
    int bright = 0;
    for (int x = 440; x < 840; ++x)
        for (int y = 30; y < 90; y += 3) {
            Rgb p = PixelAt(s, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++bright;
        }
    EXPECT_GT(bright, 50);
    SDL_FreeSurface(s);
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
