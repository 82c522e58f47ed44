/*
 * Loads .svg and .png sprites from one root folder into backend textures and keeps each result
 * under its path and scale. Load looks in the cache and calls Read on a miss; Read checks the path
 * and scale, confirms that the file lies inside the root, decodes it and creates the texture.
 * Failures come back as a SpriteTexture with its error text set and are cached like successes.
 * When only sizes are wanted, an unscaled SVG can skip decoding, its size being taken from the
 * root tag.
 */
#include "platform/backend/texture_cache.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/backend/image_library.h"
#include "platform/backend/null_backend.h"
#include "platform/base/files.h"
#include "platform/base/sdl_library.h"

namespace engine {

TextureCache::TextureCache(RenderBackend& backend, std::filesystem::path spritesRoot)
    : backend_(backend), root_(std::move(spritesRoot)) {}

TextureCache::~TextureCache() {
    Clear();
}

// Ends every reference Load has returned. It also forgets failed loads, so a file that was missing
// is looked for again.
void TextureCache::Clear() {
    for (auto& [key, tex] : entries_)
        if (tex.texture) backend_.DestroyTexture(tex.texture);
    entries_.clear();
}

// Returns the reason for refusing, or an empty string. It looks only at the text of the path, so
// "a/../b.png" is refused although it would stay inside; links are resolved later, in Read.
std::string TextureCache::CheckPath(std::string_view path) {
    const std::string quoted = "sprite path \"" + std::string(path) + "\"";
    if (path.empty()) return "empty sprite path";
    if (path.find('\\') != std::string_view::npos) return quoted + " must use '/' as separator";
    const std::filesystem::path p{path};
    if (p.is_absolute() || p.has_root_path()) return quoted + " is absolute: sprite paths are relative";
    for (const auto& part : p)
        if (part == "..") return quoted + " leaves the sprites folder";
    return {};
}

const SpriteTexture& TextureCache::Load(std::string_view path, float scale) {
    // Scales are keyed in thousandths: 0.5 becomes 500, and 1.0004 shares the entry of 1. A NaN or
    // infinity cannot be rounded, so it gets key 0.
    const int scaleKey = std::isfinite(scale) ? static_cast<int>(std::lround(scale * 1000.f)) : 0;
    if (auto it = entries_.find(KeyView{path, scaleKey}); it != entries_.end()) return it->second;
    SpriteTexture t = Read(path, scale);
    return entries_.emplace(Key{std::string(path), scaleKey}, std::move(t)).first->second;
}

SpriteTexture TextureCache::Read(std::string_view path, float scale) {
    SpriteTexture t;
    if (std::string why = CheckPath(path); !why.empty()) {
        t.error = std::move(why);
        return t;
    }
    const std::string name = "sprite \"" + std::string(path) + "\"";
    // Written as a negated comparison so that NaN fails it too.
    if (!(scale > 0.f) || !std::isfinite(scale)) {
        t.error = name + ": scale must be positive";
        return t;
    }
    std::error_code ec;
    // Relies on CheckPath having refused absolute paths, since joining one would replace the root
    // altogether.
    const std::filesystem::path file = root_ / std::filesystem::path(path);
    if (!std::filesystem::is_regular_file(file, ec)) {
        t.error = name + " not found: " + file.string();
        return t;
    }
    // A symbolic link out of the folder is refused like "..".
    if (canonRoot_.empty()) canonRoot_ = std::filesystem::weakly_canonical(root_, ec);
    const auto& canonRoot = canonRoot_;
    const auto canonFile = std::filesystem::weakly_canonical(file, ec);
    // With the root /a/sprites, a link to /a/other/x.png gives "../other/x.png", whose first part
    // is "..".
    const auto rel = canonFile.lexically_relative(canonRoot);
    if (ec || rel.empty() || *rel.begin() == "..") {
        t.error = name + " leaves the sprites folder: " + file.string();
        return t;
    }

    std::string ext = file.extension().string();
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".svg" && ext != ".png") {
        t.error = name + ": only .svg and .png sprites are supported";
        return t;
    }

    if (sizesOnly_ && ext == ".svg" && scale == 1.f) {
        IntSize size;
        // If the file cannot be read or its tag has no plain size, control falls through to the
        // full decode below.
        if (auto text = ReadFile(file.string()); text && SvgDocumentSize(*text, size)) {
            filesRead_++;
            t.nativeSize = t.size = size;
            // A texture without pixels: sizes only are read for the null backend, which keeps the size.
            t.texture = static_cast<NullBackend&>(backend_).CreateTexture(size);
            if (!t.texture) t.error = name + ": cannot create its texture";
            return t;
        }
    }

    const ImageApi& img = Images();
    if (!img.error.empty()) {
        t.error = name + ": cannot read " + file.string() + ": " + img.error;
        return t;
    }
    // The picture loader brings SDL2 in with it: the table is whole when the loader is.
    if (!Sdl().error.empty()) {
        t.error = name + ": cannot read " + file.string() + ": " + Sdl().error;
        return t;
    }
    SDL_RWops* rw = Sdl().SDL_RWFromFile(file.string().c_str(), "rb");
    if (!rw) {
        t.error = name + ": cannot open " + file.string() + ": " + Sdl().SDL_GetError();
        return t;
    }
    filesRead_++;
    SDL_Surface* surface = ext == ".svg" ? img.IMG_LoadSVG_RW(rw) : img.IMG_LoadPNG_RW(rw);
    if (surface) t.nativeSize = {surface->w, surface->h};
    // An SVG is drawn again at the target size, which keeps edges sharp; a PNG keeps its own size
    // whatever the scale. At 0.25, 100 by 40 becomes 25 by 10, and a side that would round to 0 is
    // held at 1.
    if (surface && ext == ".svg" && std::fabs(scale - 1.f) > 1e-3f) {
        const int w = std::max(1, static_cast<int>(std::lround(surface->w * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(surface->h * scale)));
        Sdl().SDL_FreeSurface(surface);
        // The first load has consumed the stream, so it must be rewound before the second.
        Sdl().SDL_RWseek(rw, 0, RW_SEEK_SET);
        surface = img.IMG_LoadSizedSVG_RW(rw, w, h);
    }
    // The loaders leave the stream open, so this one close serves both loads.
    Sdl().SDL_RWclose(rw);
    if (!surface) {
        t.error = name + ": cannot read " + file.string() + ": " + Sdl().SDL_GetError();
        // The first load may have set this before the scaled one failed.
        t.nativeSize = {};
        return t;
    }
    t.size = {surface->w, surface->h};
    t.texture = backend_.CreateTexture(surface);
    Sdl().SDL_FreeSurface(surface);
    if (!t.texture) t.error = name + ": cannot create its texture";
    return t;
}

// Accepts only the simple cases and returns false for the rest, leaving out untouched so the
// caller can decode instead.
bool TextureCache::SvgDocumentSize(std::string_view svg, IntSize& out) {
    // The root element, past the XML declaration, comments and a doctype.
    size_t at = 0;
    for (;;) {
        at = svg.find('<', at);
        if (at == std::string_view::npos) return false;
        const std::string_view rest = svg.substr(at);
        const char* close = rest.starts_with("<!--") ? "-->"
                            : rest.starts_with("<?") ? "?>"
                            : rest.starts_with("<!") ? ">"
                                                     : nullptr;
        if (!close) break;
        at = svg.find(close, at + 2);
        if (at == std::string_view::npos) return false;
    }
    // The character after the name must end it, so that a longer tag name starting with "svg" does
    // not match.
    const char after = at + 4 < svg.size() ? svg[at + 4] : '\0';
    if (svg.substr(at, 4) != "<svg" ||
        !(after == ' ' || after == '\t' || after == '\n' || after == '\r' || after == '>'))
        return false;
    const size_t end = svg.find('>', at);
    if (end == std::string_view::npos) return false;
    const std::string_view tag = svg.substr(at, end - at);
    auto pixels = [&](std::string_view attr, int& v) {
        for (size_t p = tag.find(attr); p != std::string_view::npos; p = tag.find(attr, p + 1)) {
            // The tag begins with "<svg", so p is at least 1. Requiring a space before the name
            // skips "stroke-width" when looking for "width".
            const char before = tag[p - 1];
            if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
            size_t q = p + attr.size();
            if (q + 1 >= tag.size() || tag[q] != '=' || (tag[q + 1] != '"' && tag[q + 1] != '\'')) continue;
            const char quote = tag[q + 1];
            const size_t close = tag.find(quote, q + 2);
            if (close == std::string_view::npos) return false;
            std::string_view value = tag.substr(q + 2, close - q - 2);
            if (value.ends_with("px")) value.remove_suffix(2);
            float f = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), f);
            // Anything left after the number fails, so "24px" gives 24 but "100%" and "10mm" are
            // refused. The upper bound keeps the value within int.
            if (ec != std::errc() || ptr != value.data() + value.size() || !(f > 0) || f > 1e6f) return false;
            // Rounded up so that a part of a pixel still gets room: 24.2 gives 25.
            v = static_cast<int>(std::ceil(f));
            return true;
        }
        return false;
    };
    IntSize s;
    if (!pixels("width", s.width) || !pixels("height", s.height)) return false;
    out = s;
    return true;
}

}  // namespace engine
