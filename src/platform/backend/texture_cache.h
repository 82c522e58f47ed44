#pragma once
// Sprites loaded once by content path (relative to the sprites folder): SVG, rasterized at the
// document's own size or a multiple of it so they stay sharp, and PNG.
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/backend/render_backend.h"

namespace engine {

struct SpriteTexture {
    TextureId texture;   // none when the load failed
    IntSize size;        // pixels of the texture
    IntSize nativeSize;  // the file's own size (SVG document size, PNG pixels)
    std::string error;   // why the load failed, naming the file
    bool ok() const { return static_cast<bool>(texture); }
};

class TextureCache {
  public:
    // The backend must outlive the cache: the cache destroys its textures on the way out.
    TextureCache(RenderBackend& backend, std::filesystem::path spritesRoot);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // `path` is '/'-separated and relative to the sprites folder ("kitchen/pan.svg"). `scale`
    // rasterizes an SVG at that multiple of its own size (a PNG is always its own size). Each
    // (path, scale) is read once; a failure is remembered too, so a broken sprite costs one read.
    // The reference stays valid until Clear() or the cache's end.
    const SpriteTexture& Load(std::string_view path, float scale = 1.f);

    // Empty when `path` is an acceptable sprite path, else why not (absolute, "..", ...).
    static std::string CheckPath(std::string_view path);

    // Drops every texture (for a content reload).
    void Clear();
    // Nothing loaded will ever be drawn (the headless program over the null backend): an SVG at its
    // own size whose root element gives that size in pixels is read for the size alone, not
    // rasterized. Ignored over a backend that draws.
    void SetSizesOnly(bool on) { sizesOnly_ = on && backend_.IsNull(); }
    // The size an SVG document's root element gives in pixels ("200", "200px"), rounded up as the
    // rasterizer sizes its image; false when it gives none in pixels.
    static bool SvgDocumentSize(std::string_view svg, IntSize& out);
    const std::filesystem::path& Root() const { return root_; }
    // Files read so far.
    std::size_t FilesRead() const { return filesRead_; }

  private:
    struct Key {
        std::string path;
        int scale;  // thousandths
    };
    struct KeyView {
        std::string_view path;
        int scale;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const noexcept {
            return std::hash<std::string_view>{}(k.path) ^
                   (static_cast<std::size_t>(k.scale) * 0x9E3779B97F4A7C15ull);
        }
        std::size_t operator()(const Key& k) const noexcept { return (*this)(KeyView{k.path, k.scale}); }
    };
    struct KeyEq {
        using is_transparent = void;
        static KeyView View(const Key& k) { return {k.path, k.scale}; }
        static KeyView View(const KeyView& k) { return k; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const noexcept {
            return View(a).path == View(b).path && View(a).scale == View(b).scale;
        }
    };

    SpriteTexture Read(std::string_view path, float scale);

    RenderBackend& backend_;
    std::filesystem::path root_;
    std::filesystem::path canonRoot_;  // root_ with its links resolved, once
    std::unordered_map<Key, SpriteTexture, KeyHash, KeyEq> entries_;
    std::size_t filesRead_ = 0;
    bool sizesOnly_ = false;
};

}  // namespace engine
