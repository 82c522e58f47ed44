/*
 * Gives a test a randomly named folder that lives as long as its TempDir object, and writers that
 * fill it. WriteSvg builds its markup and hands it to WriteText, while WritePng fills an SDL
 * surface and saves that. The writers create missing parent folders first, so a test can name a
 * nested path directly.
 */
#pragma once
// Small files written by the tests themselves into a fresh temporary folder.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace engine::testing {

class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("tm_backend_" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failure through ec instead of throwing out of the
        // destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // Two copies would share one folder, and the first to be destroyed would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the text can be read back at
    // once.
    std::ofstream(file, std::ios::binary) << text;
}

// A w x h SVG: left half blue, right half green.
inline void WriteSvg(const std::filesystem::path& file, int w, int h) {
    // The right half takes what the integer division leaves: w = 5 gives widths 2 and 3.
    WriteText(file, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                        "\" height=\"" + std::to_string(h) + "\"><rect x=\"0\" y=\"0\" width=\"" +
                        std::to_string(w / 2) + "\" height=\"" + std::to_string(h) +
                        "\" fill=\"#0000ff\"/><rect x=\"" + std::to_string(w / 2) + "\" y=\"0\" width=\"" +
                        std::to_string(w - w / 2) + "\" height=\"" + std::to_string(h) +
                        "\" fill=\"#00ff00\"/></svg>");
}

// A w x h opaque PNG of one colour.
inline void WritePng(const std::filesystem::path& file, int w, int h, SDL_Color c) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

}  // namespace engine::testing
