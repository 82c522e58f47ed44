#pragma once
// Backend-internal: the offscreen rasterizer. SDL's software renderer blends through generic
// per-format blitters (tinted text costs ~20 ns a pixel); this draws triangles straight into a
// 32-bit ARGB buffer with premultiplied-alpha blending, nearest texel sampling and a fast path for
// axis-aligned quads, which is almost everything a 2D game draws.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/backend/types.h"

struct SDL_Surface;

namespace engine::detail {

// Premultiplied ARGB pixels, rows packed.
struct SoftTexture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// False when the surface cannot be converted.
bool MakeSoftTexture(SDL_Surface* surface, SoftTexture& out);

class SoftRaster {
  public:
    // `pitch` in pixels.
    void SetTarget(std::uint32_t* pixels, int pitch, int width, int height) {
        pixels_ = pixels;
        pitch_ = pitch;
        width_ = width;
        height_ = height;
    }
    // Writes `argb` (no blending) into `rect`, cut to the target.
    void Fill(IntRect rect, std::uint32_t argb);
    // Triangles in screen pixels, moved by `origin` into the target and cut to `clip` (target pixels).
    void Draw(const SoftTexture* texture, std::span<const Vertex> vertices,
              std::span<const std::uint32_t> indices, Vector2 origin, IntRect clip);

  private:
    bool DrawRect(const SoftTexture* texture, std::span<const Vertex> v, std::span<const std::uint32_t> idx,
                  Vector2 origin, IntRect clip);
    void DrawTriangle(const SoftTexture* texture, const Vertex& a, const Vertex& b, const Vertex& c,
                      Vector2 origin, IntRect clip);

    std::uint32_t* pixels_ = nullptr;
    int pitch_ = 0, width_ = 0, height_ = 0;
};

}  // namespace engine::detail
