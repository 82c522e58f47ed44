/*
 * Holds what backends share: key names, the 16:9 layout, and helpers built on the virtual
 * DrawGeometry and ReadPixels. LetterboxViewport places the picture in the drawable, and
 * WindowToScreen needs that same rectangle to map pointer positions into it. DrawTexture and
 * FillRect both end in DrawGeometry, while SavePNG fetches its pixels through ReadPixels.
 */
#include "platform/backend/render_backend.h"

#include <SDL.h>

#include <cctype>
#include <system_error>

#include "platform/backend/image_library.h"
#include "platform/base/sdl_library.h"

namespace engine {

std::string KeyName(std::int32_t sdlKeycode) {
    if (!Sdl().error.empty()) return {};
    std::string name = Sdl().SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned cast.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

IntRect LetterboxViewport(IntSize drawable) {
    if (drawable.width <= 0 || drawable.height <= 0) return {};
    // Integer arithmetic so the same window always gives the same pixels.
    const long long w = drawable.width, h = drawable.height;
    IntRect r;
    // Compares the shapes without dividing. For 1920x1200, 17280 is less than 19200, so the width
    // is kept, the height becomes 1080 and y is 60.
    if (w * 9 >= h * 16) {
        r.height = drawable.height;
        r.width = static_cast<int>(h * 16 / 9);
    } else {
        r.width = drawable.width;
        r.height = static_cast<int>(w * 9 / 16);
    }
    r.x = (drawable.width - r.width) / 2;
    r.y = (drawable.height - r.height) / 2;
    return r;
}

Vector2 WindowToScreen(Vector2 p, IntSize window, IntSize drawable, IntRect viewport) {
    // A window without size gets scale 1 instead of a division by zero.
    const float sx = window.width > 0 ? static_cast<float>(drawable.width) / window.width : 1.f;
    const float sy = window.height > 0 ? static_cast<float>(drawable.height) / window.height : 1.f;
    return {p.x * sx - viewport.x, p.y * sy - viewport.y};
}

void RenderBackend::DrawTexture(TextureId texture, const Quad& dest, FloatRect uv, Color color,
                                const std::optional<IntRect>& clip) {
    const Color32 c = ToColor32(color);
    const Vertex v[4] = {
        {dest.corners[0], c, {uv.x, uv.y}},
        {dest.corners[1], c, {uv.x + uv.width, uv.y}},
        {dest.corners[2], c, {uv.x + uv.width, uv.y + uv.height}},
        {dest.corners[3], c, {uv.x, uv.y + uv.height}},
    };
    // Two triangles that share the diagonal from corner 0 to corner 2.
    static constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    DrawGeometry(texture, v, kQuad, clip);
}

void RenderBackend::FillRect(FloatRect rect, Color color, const std::optional<IntRect>& clip) {
    DrawTexture(TextureId{}, Quad::FromRect(rect), {0, 0, 1, 1}, color, clip);
}

bool RenderBackend::SavePNG(const std::filesystem::path& file, std::string* error) {
    const ImageApi& img = Images();
    if (!img.error.empty() || !Sdl().error.empty()) {
        if (error)
            *error = "cannot save " + file.string() + ": " + (img.error.empty() ? Sdl().error : img.error);
        return false;
    }
    Pixels px;
    if (!ReadPixels(px, error)) return false;
    // The surface borrows the memory of `px`, so `px` must stay alive and unchanged until the
    // surface is freed.
    SDL_Surface* s = Sdl().SDL_CreateRGBSurfaceWithFormatFrom(px.data.data(), px.width, px.height, 32,
                                                              px.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        if (error) *error = "cannot save " + file.string() + ": " + Sdl().SDL_GetError();
        return false;
    }
    // Kept beside the target, so the rename stays within one directory.
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    const int rc = img.IMG_SavePNG(s, tmp.string().c_str());
    Sdl().SDL_FreeSurface(s);
    std::error_code ec;
    if (rc != 0) {
        if (error) *error = "cannot save " + file.string() + ": " + Sdl().SDL_GetError();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        if (error) *error = "cannot save " + file.string() + ": " + ec.message();
        // Runs after the message is built, because it overwrites `ec`.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
