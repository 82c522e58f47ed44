/*
 * Draws triangle meshes in software into an ARGB8888 pixel target that SoftRaster points at. Draw
 * cuts the clip to the target and offers the mesh to DrawRect, which takes plain axis-aligned
 * quads, and otherwise sends it on triangle by triangle to DrawTriangle. Both work one row at a
 * time: they find the pixels whose centres are covered, gather texels or a flat colour, and blend
 * them over the target. Colours are premultiplied throughout, from the texels MakeSoftTexture
 * prepares to the tint, and the blending relies on no channel being greater than its alpha.
 */
#include "platform/backend/soft_raster.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/base/sdl_library.h"

namespace engine::detail {

namespace {

// x / 255 rounded to nearest without a division, for products of two bytes. 255 * 255 = 65025
// gives 255, and 100 * 128 = 12800 gives 50.
inline std::uint32_t Div255(std::uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Every channel times m/255.
inline std::uint32_t MulAll(std::uint32_t c, std::uint32_t m) {
    // Two channels share one word, each in its own 16-bit lane. The largest lane value is 255 *
    // 255 + 128 = 65153, so nothing carries into the neighbour.
    std::uint32_t rb = (c & 0x00FF00FFu) * m + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = ((c >> 8) & 0x00FF00FFu) * m + 0x00800080u;
    // Alpha and green are already wanted in the high byte of their lanes, so the final shift down
    // is left out and a mask is enough.
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Premultiplied source over destination.
inline std::uint32_t Over(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t a = s >> 24;
    if (a == 255) return s;
    if (a == 0) return d;
    // The bytes are added as one word. With s premultiplied, each of its channels is at most a,
    // and the scaled d is at most 255 - a, so no byte passes 255 and carries into the next.
    return s + MulAll(d, 255 - a);
}

// Premultiplied tint, channels 0..255.
struct Tint {
    std::uint32_t r, g, b, a;
    std::uint32_t Packed() const { return a << 24 | r << 16 | g << 8 | b; }
};

// Scales the colour by its own alpha, which gives Modulate and Over the premultiplied form they
// need.
inline Tint TintOf(Color32 c) {
    return {Div255(c.r * c.a), Div255(c.g * c.a), Div255(c.b * c.a), c.a};
}

// Multiplies channel by channel. Both inputs are premultiplied, so the product is too: texel
// 0x80808080 with a tint of 128 in all four channels gives 0x40404040, since 128 * 128 / 255
// rounds to 64.
inline std::uint32_t Modulate(std::uint32_t s, const Tint& t) {
    return Div255((s >> 24) * t.a) << 24 | Div255(((s >> 16) & 255) * t.r) << 16 |
           Div255(((s >> 8) & 255) * t.g) << 8 | Div255((s & 255) * t.b);
}

// Pixels gathered on the stack before each blend; longer spans go through in several chunks.
constexpr int kChunk = 256;

#if defined(__SSE2__)
// Div255 on eight unsigned 16-bit lanes. The shifts must be logical, because products above 32767
// would look negative to an arithmetic shift.
inline __m128i Div255x8(__m128i x) {
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
#endif

// d[i] = (s[i] modulated by t when kTint) over d[i]. Same arithmetic in both paths, so results do not
// depend on where a span starts.
template <bool kTint>
void BlendSpan(std::uint32_t* d, const std::uint32_t* s, int n, const Tint& t) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i opaque = _mm_set1_epi32(255);
    const auto w = [](std::uint32_t v) { return static_cast<short>(v); };
    // Lanes are listed from high to low, so blue lands in the lowest one, matching the byte order
    // of an ARGB8888 pixel in little-endian memory.
    const __m128i tint = _mm_set_epi16(w(t.a), w(t.r), w(t.g), w(t.b), w(t.a), w(t.r), w(t.g), w(t.b));
    for (; i + 4 <= n; i += 4) {
        __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        __m128i slo = _mm_unpacklo_epi8(sv, zero), shi = _mm_unpackhi_epi8(sv, zero);
        if constexpr (kTint) {
            slo = Div255x8(_mm_mullo_epi16(slo, tint));
            shi = Div255x8(_mm_mullo_epi16(shi, tint));
            sv = _mm_packus_epi16(slo, shi);
        }
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        // Four fully transparent pixels leave the target as it is, and four opaque ones below
        // replace it without reading it. Mixed groups take the full blend.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), sv);
            continue;
        }
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        // Shuffle 0xFF copies word 3 of each pixel, its alpha, over all four of its words, giving
        // 255 - alpha for every channel. slo and shi must already be tinted here.
        const __m128i ialo = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF));
        const __m128i iahi = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF));
        const __m128i rlo = _mm_add_epi16(slo, Div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), ialo)));
        const __m128i rhi = _mm_add_epi16(shi, Div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), iahi)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packus_epi16(rlo, rhi));
    }
#endif
    // The last one to three pixels, or the whole span when there is no SSE2.
    for (; i < n; i++) d[i] = Over(d[i], kTint ? Modulate(s[i], t) : s[i]);
}

// Picks the template version once per span, so the pixel loop has no test for the tint.
void Blend(std::uint32_t* d, const std::uint32_t* s, int n, const Tint& t, bool tinted) {
    if (tinted)
        BlendSpan<true>(d, s, n, t);
    else
        BlendSpan<false>(d, s, n, t);
}

// The first pixel whose centre is at or past x. It serves as both the start and the exclusive end
// of a span, so shapes that share an edge neither overlap nor leave a gap: 2.3 to 5.5 covers
// pixels 2, 3 and 4, and pixel 5, centred on 5.5, goes to the neighbour.
inline int CeilCenter(float x) {
    return static_cast<int>(std::ceil(x - 0.5f));
}

// A vertex in target pixels and texel units, with premultiplied colour 0..255.
struct P {
    float x, y, u, v, r, g, b, a;
};

// x where the edge p->q (p above q, or left of it on one row) meets row y. The same edge shared by
// two triangles sorts its ends the same way, so both see the same x and no pixel is drawn twice.
inline float Intercept(const P& p, const P& q, float y) {
    const float dy = q.y - p.y;
    return dy == 0.f ? p.x : p.x + (y - p.y) * (q.x - p.x) / dy;
}

}  // namespace

// Fills `out` with premultiplied ARGB8888 texels in tightly packed rows, so a texel is found at y
// * width + x. The caller's surface is not freed here, only the converted copy. When false comes
// from the premultiply step, `out` has already been resized.
bool MakeSoftTexture(SDL_Surface* surface, SoftTexture& out) {
    SDL_Surface* argb = Sdl().SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    out.width = argb->w;
    out.height = argb->h;
    out.pixels.resize(static_cast<std::size_t>(argb->w) * argb->h);
    const int rc =
        Sdl().SDL_PremultiplyAlpha(argb->w, argb->h, SDL_PIXELFORMAT_ARGB8888, argb->pixels, argb->pitch,
                                   SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), argb->w * 4);
    Sdl().SDL_FreeSurface(argb);
    return rc == 0;
}

// Overwrites the pixels, alpha included, with no blending. pitch_ counts pixels, not bytes.
void SoftRaster::Fill(IntRect r, std::uint32_t argb) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, width_), y1 = std::min(r.y + r.height, height_);
    for (int y = y0; y < y1; y++) std::fill(pixels_ + y * pitch_ + x0, pixels_ + y * pitch_ + x1, argb);
}

void SoftRaster::Draw(const SoftTexture* texture, std::span<const Vertex> vertices,
                      std::span<const std::uint32_t> indices, Vector2 origin, IntRect clip) {
    // The sizes must be worked out before x and y are clamped, as they need the old origin. With x
    // = -10 and width 50 the right edge is 40, giving width 40; clamping x first would wrongly
    // move that edge to 50.
    clip.width = std::min(clip.x + clip.width, width_) - std::max(clip.x, 0);
    clip.height = std::min(clip.y + clip.height, height_) - std::max(clip.y, 0);
    clip.x = std::max(clip.x, 0);
    clip.y = std::max(clip.y, 0);
    if (clip.width <= 0 || clip.height <= 0) return;
    // True means the mesh is fully dealt with, even if nothing was visible. DrawRect returns false
    // only before it touches a pixel, so falling through cannot blend anything twice.
    if (DrawRect(texture, vertices, indices, origin, clip)) return;
    // Without indices, each run of three vertices is a triangle, and one or two left over are
    // ignored.
    if (indices.empty()) {
        for (std::size_t i = 0; i + 2 < vertices.size(); i += 3)
            DrawTriangle(texture, vertices[i], vertices[i + 1], vertices[i + 2], origin, clip);
        return;
    }
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        // A triangle with an index out of range is skipped; the others are still drawn.
        if (indices[i] >= vertices.size() || indices[i + 1] >= vertices.size() ||
            indices[i + 2] >= vertices.size())
            continue;
        DrawTriangle(texture, vertices[indices[i]], vertices[indices[i + 1]], vertices[indices[i + 2]],
                     origin, clip);
    }
}

// Two triangles making an axis-aligned rectangle with an axis-aligned texture mapping and one colour.
bool SoftRaster::DrawRect(const SoftTexture* tex, std::span<const Vertex> v,
                          std::span<const std::uint32_t> idx, Vector2 origin, IntRect clip) {
    if (v.size() != 4 || idx.size() != 6) return false;
    for (const Vertex& q : v)
        if (q.color != v[0].color) return false;
    float minx = v[0].position.x, maxx = minx, miny = v[0].position.y, maxy = miny;
    for (const Vertex& q : v) {
        minx = std::min(minx, q.position.x);
        maxx = std::max(maxx, q.position.x);
        miny = std::min(miny, q.position.y);
        maxy = std::max(maxy, q.position.y);
    }
    // Written as a negated test so that NaN fails it as well as an empty rectangle. The sizes are
    // divisors further down.
    if (!(maxx > minx && maxy > miny) || !std::isfinite(maxx - minx) || !std::isfinite(maxy - miny))
        return false;
    int corner[4];
    unsigned seen = 0;
    float uL = 0, uR = 0, vT = 0, vB = 0;
    for (int i = 0; i < 4; i++) {
        const Vertex& q = v[i];
        // Exact float comparison works because the limits were copied from these same positions.
        const bool right = q.position.x == maxx, bottom = q.position.y == maxy;
        if ((!right && q.position.x != minx) || (!bottom && q.position.y != miny)) return false;
        // Bit 0 means right and bit 1 means bottom, so top left is 0 and bottom right is 3.
        corner[i] = (right ? 1 : 0) | (bottom ? 2 : 0);
        seen |= 1u << corner[i];
        (right ? uR : uL) = q.uv.x;
        (bottom ? vB : vT) = q.uv.y;
    }
    // All four corners must occur; two vertices on one corner would leave a bit unset.
    if (seen != 0xF) return false;
    // The loop above kept the last uv written for each side. Both vertices on a side must agree
    // with it, otherwise the mapping is rotated or skewed and needs the triangle path.
    for (const Vertex& q : v) {
        if (q.uv.x != (q.position.x == maxx ? uR : uL) || q.uv.y != (q.position.y == maxy ? vB : vT))
            return false;
    }
    // The two triangles must share a diagonal.
    for (std::uint32_t i : idx)
        if (i >= 4) return false;
    // Bit masks of vertex numbers. Indices 0,1,2, 2,3,0 give inFirst = 0b0111 and shared = 0b0101,
    // so vertices 0 and 2 form the common edge.
    unsigned inFirst = 0, shared = 0;
    for (int i = 0; i < 3; i++) inFirst |= 1u << idx[i];
    for (int i = 3; i < 6; i++) shared |= (inFirst >> idx[i] & 1u) << idx[i];
    if (std::popcount(inFirst) != 3 || std::popcount(shared) != 2) return false;
    int diag[2], nd = 0;
    for (int i = 0; i < 4; i++)
        if (shared >> i & 1u) diag[nd++] = corner[i];
    // Opposite corners differ in both bits (0 and 3, or 1 and 2), while corners along one side
    // differ in a single bit.
    if ((diag[0] ^ diag[1]) != 3) return false;

    const float left = minx + origin.x, top = miny + origin.y;
    const int x0 = std::max(CeilCenter(left), clip.x),
              x1 = std::min(CeilCenter(maxx + origin.x), clip.x + clip.width);
    const int y0 = std::max(CeilCenter(top), clip.y),
              y1 = std::min(CeilCenter(maxy + origin.y), clip.y + clip.height);
    // Nothing visible still counts as handled, which spares the triangle path.
    if (x0 >= x1 || y0 >= y1) return true;

    const Tint tint = TintOf(v[0].color);
    if (!tex) {
        const std::uint32_t src = tint.Packed();
        if (tint.a == 0) return true;
        std::uint32_t buf[kChunk];
        // One chunk of the flat colour is filled once and reused for every row. An opaque colour
        // is written straight to the target and does not need it.
        if (tint.a != 255) std::fill(buf, buf + kChunk, src);
        for (int y = y0; y < y1; y++) {
            std::uint32_t* d = pixels_ + y * pitch_;
            if (tint.a == 255) {
                std::fill(d + x0, d + x1, src);
                continue;
            }
            for (int x = x0; x < x1; x += kChunk)
                BlendSpan<false>(d + x, buf, std::min(kChunk, x1 - x), tint);
        }
        return true;
    }
    if (tint.a == 0) return true;
    // The default colour is drawn without the tint step.
    const bool white = v[0].color == Color32{};
    const int tw = tex->width, th = tex->height;
    // Texels per target pixel along each axis.
    const float du = (uR - uL) * tw / (maxx - minx), dv = (vB - vT) * th / (maxy - miny);
    // Texel position at the centre of pixel x0, in 16.16 fixed point. With 32 texels over 64
    // pixels from uL = 0 and no clipping, it starts at 16384 and steps by 32768, so the columns
    // read are 0, 0, 1, 1 and so on.
    const auto fu0 = static_cast<std::int64_t>(std::floor((uL * tw + (x0 + 0.5f - left) * du) * 65536.f));
    const auto fdu = static_cast<std::int64_t>(std::llround(du * 65536.f));
    // A 1:1 copy: texel columns step by one.
    const bool unit = fdu == 65536 && (fu0 >> 16) >= 0 && (fu0 >> 16) + (x1 - x0) <= tw;
    for (int y = y0; y < y1; y++) {
        // Computed afresh for each row, so rounding does not build up. Rows outside the texture
        // repeat its edge row.
        const int ty = std::clamp(static_cast<int>(std::floor(vT * th + (y + 0.5f - top) * dv)), 0, th - 1);
        const std::uint32_t* row = tex->pixels.data() + static_cast<std::size_t>(ty) * tw;
        std::uint32_t* d = pixels_ + y * pitch_;
        if (unit) {
            Blend(d + x0, row + (fu0 >> 16), x1 - x0, tint, !white);
            continue;
        }
        // Restarts on each row but carries on across chunks, keeping the sampling continuous along
        // the span.
        std::int64_t fu = fu0;
        std::uint32_t buf[kChunk];
        for (int x = x0; x < x1; x += kChunk) {
            const int n = std::min(kChunk, x1 - x);
            for (int k = 0; k < n; k++, fu += fdu)
                buf[k] = row[std::clamp(static_cast<int>(fu >> 16), 0, tw - 1)];
            Blend(d + x, buf, n, tint, !white);
        }
    }
    return true;
}

// Scan-converts one triangle. Values at the first pixel of each row come from the vertex p[0] plus
// gradients, then step along x. A triangle of one colour goes through Blend in chunks; one with
// differing colours is shaded pixel by pixel.
void SoftRaster::DrawTriangle(const SoftTexture* tex, const Vertex& va, const Vertex& vb, const Vertex& vc,
                              Vector2 origin, IntRect clip) {
    const float tw = tex ? static_cast<float>(tex->width) : 0.f,
                th = tex ? static_cast<float>(tex->height) : 0.f;
    // Premultiplying before interpolation keeps a transparent vertex's colour from bleeding into
    // the gradient.
    auto make = [&](const Vertex& q) {
        const float a = q.color.a;
        return P{q.position.x + origin.x, q.position.y + origin.y, q.uv.x * tw,           q.uv.y * th,
                 q.color.r * a / 255.f,   q.color.g * a / 255.f,   q.color.b * a / 255.f, a};
    };
    P p[3] = {make(va), make(vb), make(vc)};
    // Top to bottom, then left to right. Intercept needs this order, and it makes p[0] to p[2] the
    // edge that spans the full height.
    std::sort(p, p + 3, [](const P& l, const P& r) { return l.y < r.y || (l.y == r.y && l.x < r.x); });
    const float ex1 = p[1].x - p[0].x, ey1 = p[1].y - p[0].y, ex2 = p[2].x - p[0].x, ey2 = p[2].y - p[0].y;
    const float area = ex1 * ey2 - ex2 * ey1;
    // The area (twice the triangle's, signed by winding) divides the gradients below, so slivers
    // and NaN are dropped. Either winding is drawn.
    if (!(std::fabs(area) > 1e-6f) || !std::isfinite(area)) return;
    // Change of one field per pixel in x and y, from the plane through the three vertices. For
    // (0,0), (4,0), (0,4) with values 0, 8, 0 the area is 16, so dx = 8 * 4 / 16 = 2 and dy = 0.
    auto grad = [&](float P::*f, float& dx, float& dy) {
        const float f1 = p[1].*f - p[0].*f, f2 = p[2].*f - p[0].*f;
        dx = (f1 * ey2 - f2 * ey1) / area;
        dy = (f2 * ex1 - f1 * ex2) / area;
    };
    float dudx, dudy, dvdx, dvdy, drdx, drdy, dgdx, dgdy, dbdx, dbdy, dadx, dady;
    grad(&P::u, dudx, dudy);
    grad(&P::v, dvdx, dvdy);
    grad(&P::r, drdx, drdy);
    grad(&P::g, dgdx, dgdy);
    grad(&P::b, dbdx, dbdy);
    grad(&P::a, dadx, dady);
    const bool flat = va.color == vb.color && va.color == vc.color;
    const Tint flatTint = TintOf(va.color);
    if (flat && flatTint.a == 0) return;
    const bool white = flat && va.color == Color32{};
    const int itw = tex ? tex->width : 0;

    const int y0 = std::max(CeilCenter(p[0].y), clip.y);
    const int y1 = std::min(CeilCenter(p[2].y), clip.y + clip.height);
    std::uint32_t buf[kChunk];
    for (int y = y0; y < y1; y++) {
        const float yc = y + 0.5f;
        // xa follows the long edge and xb the two short ones, switching at the middle vertex. That
        // vertex may lie on either side, hence the min and max below.
        const float xa = Intercept(p[0], p[2], yc);
        const float xb = yc < p[1].y ? Intercept(p[0], p[1], yc) : Intercept(p[1], p[2], yc);
        const int x0 = std::max(CeilCenter(std::min(xa, xb)), clip.x);
        const int x1 = std::min(CeilCenter(std::max(xa, xb)), clip.x + clip.width);
        if (x0 >= x1) continue;
        // Distance from p[0] to the centre of the first visible pixel. Taking it after clipping
        // makes a clipped span sample the same texels as an unclipped one.
        const float ox = x0 + 0.5f - p[0].x, oy = yc - p[0].y;
        float u = p[0].u + dudx * ox + dudy * oy, v = p[0].v + dvdx * ox + dvdy * oy;
        float r = p[0].r + drdx * ox + drdy * oy, g = p[0].g + dgdx * ox + dgdy * oy;
        float b = p[0].b + dbdx * ox + dbdy * oy, a = p[0].a + dadx * ox + dady * oy;
        std::uint32_t* d = pixels_ + y * pitch_;
        if (flat) {
            // Gather the span's texels (16.16 fixed point: no float chain per pixel), then blend them.
            const int ith = tex ? tex->height : 0;
            // The clamp keeps extreme coordinates within 64 bits, even after fdu is multiplied by
            // a chunk length.
            auto fixed = [](float f) {
                return static_cast<std::int64_t>(std::clamp(f, -1e9f, 1e9f) * 65536.f);
            };
            std::int64_t fu = fixed(u), fv = fixed(v);
            const std::int64_t fdu = fixed(dudx), fdv = fixed(dvdx);
            for (int x = x0; x < x1; x += kChunk) {
                const int n = std::min(kChunk, x1 - x);
                if (tex) {
                    // Coordinates move linearly: when both ends are inside, every texel between is.
                    auto inside = [&](std::int64_t f, int size) { return f >= 0 && (f >> 16) < size; };
                    // Texel position of the chunk's last pixel, with n - 1 steps after the first.
                    const std::int64_t lu = fu + fdu * (n - 1), lv = fv + fdv * (n - 1);
                    if (inside(fu, itw) && inside(lu, itw) && inside(fv, ith) && inside(lv, ith)) {
                        for (int k = 0; k < n; k++, fu += fdu, fv += fdv)
                            buf[k] = tex->pixels[static_cast<std::size_t>(fv >> 16) * itw + (fu >> 16)];
                    } else {
                        // Some coordinate leaves the texture, so each one is clamped and the edge
                        // texels repeat.
                        for (int k = 0; k < n; k++, fu += fdu, fv += fdv) {
                            const auto tx = std::clamp<std::int64_t>(fu >> 16, 0, itw - 1);
                            const auto ty = std::clamp<std::int64_t>(fv >> 16, 0, ith - 1);
                            buf[k] = tex->pixels[static_cast<std::size_t>(ty * itw + tx)];
                        }
                    }
                } else {
                    std::fill(buf, buf + n, flatTint.Packed());
                }
                // Without a texture the buffer already holds the tint, and tinting again would
                // apply it twice.
                Blend(d + x, buf, n, flatTint, tex && !white);
            }
            continue;
        }
        for (int x = x0; x < x1; x++) {
            // Colours blend across the triangle (gradients, radial fills).
            auto ch = [](float c) { return static_cast<std::uint32_t>(std::clamp(c + 0.5f, 0.f, 255.f)); };
            Tint t = {ch(r), ch(g), ch(b), ch(a)};
            // Channels are rounded separately, so a colour can end up above its alpha: 100.5
            // becomes 101 while an alpha of 100.4 becomes 100. Capping restores the limit that
            // Over needs to avoid a carry between bytes.
            t = {std::min(t.r, t.a), std::min(t.g, t.a), std::min(t.b, t.a), t.a};
            r += drdx, g += dgdx, b += dbdx, a += dadx;
            std::uint32_t s;
            if (tex) {
                // Clamping first keeps the value from going negative, so the cast, which
                // truncates, acts as a floor.
                const int tx = static_cast<int>(std::clamp(u, 0.f, tw - 1.f));
                const int ty = static_cast<int>(std::clamp(v, 0.f, th - 1.f));
                s = Modulate(tex->pixels[static_cast<std::size_t>(ty) * itw + tx], t);
                u += dudx, v += dvdx;
            } else {
                s = t.Packed();
            }
            d[x] = Over(d[x], s);
        }
    }
}

}  // namespace engine::detail
