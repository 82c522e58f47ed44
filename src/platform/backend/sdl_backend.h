#pragma once
// SDL2 backend: a real window with a hardware renderer (SDL's software one when that fails), or an
// offscreen target of a fixed size for screenshots and tests (no display needed), drawn by our own
// rasterizer (see soft_raster.h).
#include <memory>

#include "platform/backend/render_backend.h"
#include "platform/backend/soft_raster.h"
#include "platform/backend/texture_slots.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct SdlBackendOptions {
    std::string title = "Tallowmere";
    IntSize size = {1280, 720};  // window size, or the offscreen target size
    bool fullscreen = false;
    // Render into a software target of `size`; sets SDL_VIDEODRIVER=offscreen unless a driver is set.
    bool offscreen = false;
    bool vsync = true;
    bool forceSoftware = false;  // a window with the software renderer
};

class SdlBackend final : public RenderBackend {
  public:
    // Null with the reason in `error` when SDL cannot give a window or renderer.
    static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options, std::string* error);
    ~SdlBackend() override;

    bool IsNull() const override { return false; }
    IntSize ScreenSize() const override { return {viewport_.width, viewport_.height}; }
    // The screen inside the drawable area, in drawable pixels.
    IntRect Viewport() const { return viewport_; }
    bool IsSoftware() const { return software_; }
    bool IsOffscreen() const { return surface_ != nullptr; }
    std::string RendererName() const;

    void BeginFrame(Color clear) override;
    void DrawGeometry(TextureId texture, std::span<const Vertex> vertices,
                      std::span<const std::uint32_t> indices,
                      const std::optional<IntRect>& clip = std::nullopt) override;
    void EndFrame() override;
    bool ReadPixels(Pixels& out, std::string* error) override;

    TextureId CreateTexture(SDL_Surface* surface) override;
    void DestroyTexture(TextureId texture) override;
    IntSize TextureSize(TextureId texture) const override;

    void PollEvents(std::vector<InputEvent>& out) override;
    void ToggleFullscreen() override;
    bool IsFullscreen() const override;
    void SetTextInput(bool on) override;
    int DisplayRefreshRate() const override;

  private:
    SdlBackend() = default;
    void UpdateLayout();
    void SetClip(const std::optional<IntRect>& clip);
    void AddPointer(std::vector<InputEvent>& out, EventType type, Vector2 windowPoint, std::int64_t pointer,
                    int button, bool pressed) const;

    struct Tex {
        SDL_Texture* texture = nullptr;  // window renderer
        detail::SoftTexture soft;        // offscreen rasterizer
        IntSize size;
    };

    bool videoInit_ = false;
    bool eventsInit_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target, drawn by raster_
    detail::SoftRaster raster_;
    SDL_Renderer* renderer_ = nullptr;  // window only
    bool software_ = false;
    IntSize windowSize_;    // window coordinates (mouse events)
    IntSize drawableSize_;  // output pixels
    IntRect viewport_;
    IntSize reportedScreen_;
    std::optional<IntRect> clip_;
    detail::TextureSlots<Tex> textures_;
};

}  // namespace engine
