#pragma once
// Plain value types of the drawing backend. Screen space: pixels of the game's 16:9 drawing surface,
// origin at the top-left, y down.
#include <cstdint>

#include "platform/core/math.h"  // Color, Vector2 (header-only; shared with the engine so there is one Color)

namespace engine {

struct IntSize {
    int width = 0, height = 0;
    constexpr bool operator==(const IntSize&) const = default;
};

struct IntRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const IntRect&) const = default;
    constexpr bool Contains(int px, int py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
};

struct FloatRect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const FloatRect&) const = default;
};

// 8-bit colour as the rasterizer wants it.
struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr bool operator==(const Color32&) const = default;
};

constexpr std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>((v <= 0.f ? 0.f : v >= 1.f ? 1.f : v) * 255.f + 0.5f);
}
constexpr Color32 ToColor32(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

// One vertex of a triangle list: position in screen pixels, texture coordinate (0..1), colour that
// multiplies the texture (or is the fill colour when there is no texture). Kept in the rasterizer's
// own layout (8-bit colour) so a vertex array goes to SDL without conversion.
struct Vertex {
    Vector2 position;
    Color32 color;
    Vector2 uv;
};

// A texture owned by a backend; 0 is "none" (draw untextured, vertex colours only).
struct TextureId {
    std::uint32_t value = 0;
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const TextureId&) const = default;
};

// Four corners of a drawn quad, in order top-left, top-right, bottom-right, bottom-left of the image.
struct Quad {
    Vector2 corners[4];
    static constexpr Quad FromRect(FloatRect r) {
        return {{{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}}};
    }
};

}  // namespace engine
