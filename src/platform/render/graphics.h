#pragma once
// The drawing context every drawing component shares: the backend, the sprite and text caches, the
// fonts, and the ordered drawing passes of a frame.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/backend/render_backend.h"
#include "platform/backend/text_renderer.h"
#include "platform/backend/texture_cache.h"
#include "platform/core/reflect.h"

namespace engine {

// A sprite: a file under content/sprites ("kitchen/stove.svg"), drawn at 100 pixels per unit.
struct Sprite {
    std::string path;  // "" is no sprite
    const SpriteTexture* texture = nullptr;
    explicit operator bool() const { return texture && texture->ok(); }
    bool operator==(const Sprite& o) const { return path == o.path; }
    // Size in pixels of the file (SVG document size or PNG pixels); {0,0} for none.
    IntSize pixelSize() const { return texture ? texture->nativeSize : IntSize{}; }
    // Size in world units at 100 pixels per unit.
    Vector2 worldSize() const;
    // Loads (once) and returns the sprite; an empty sprite with `error` set when the file is missing or
    // refused.
    static Sprite Load(const std::string& path, std::string* error = nullptr);
};

template <>
struct FieldCodec<Sprite> {
    static void Load(Sprite& s, const Json& j, LoadContext& c);  // "path/in/sprites.svg" or null
    static void Copy(Sprite& d, const Sprite& s, CloneContext&) { d = s; }
    static std::string Text(const Sprite& s) { return s.path.empty() ? "null" : s.path; }
};

// Fonts the interface uses; the files are named in content/project.json ("fonts").
enum class FontKind { Normal, Header, Chinese };

class Graphics {
  public:
    // Sets the backend (the app: SdlBackend in a window or offscreen, NullBackend headless) and the
    // content folder whose sprites/ the texture cache reads. Keeps caches across World::Reset.
    static void Init(std::unique_ptr<RenderBackend> backend, const std::filesystem::path& contentDir);
    // A NullBackend over the current content folder, when nothing was initialised (tests, the checker).
    static RenderBackend& backend();
    static TextureCache& textures();
    static TextRenderer& text();
    static FontId Font(FontKind kind);
    static bool initialised();

    static constexpr float kPixelsPerUnit = 100.f;
    static Color clearColor;
    // False when nothing will ever be looked at (the headless program): a frame does only the drawing
    // work whose results the game reads. The world pass works out visibility (OnBecameVisible) but
    // sorts and draws nothing; the passes after it (world-space and overlay canvases, overlays) only
    // paint and are skipped.
    static inline bool paint = true;

    // Drawing passes of a frame, run in Phase::Draw by `order` (lower first): world cameras use 0,
    // interface canvases 100 + their sorting order, overlays (toast, ad panels) 10000+.
    // The frame is begun before the first pass; the app ends it (so a screenshot can read it first).
    static void AddPass(int order, std::function<void()> draw);
    // Registers the Draw hook; call after World::Reset. Passes registered before are dropped.
    static void Install();
    // Backend screen (top-left origin, y down) from engine screen coordinates (bottom-left, y up).
    static Vector2 ToBackend(Vector2 screen);
    static void Shutdown();
};

}  // namespace engine
