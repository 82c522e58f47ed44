#pragma once
// Headless backend: no SDL video at all. It draws nothing but records every draw call of the frame
// (so tests can check draw order) and knows texture sizes (so layout and bounds work headless).
#include <deque>

#include "platform/backend/render_backend.h"
#include "platform/backend/texture_slots.h"

namespace engine {

class NullBackend final : public RenderBackend {
  public:
    struct DrawRecord {
        TextureId texture;
        std::uint32_t triangles = 0;
        std::optional<IntRect> clip;
    };

    explicit NullBackend(IntSize screen = {1280, 720});

    bool IsNull() const override { return true; }
    IntSize ScreenSize() const override { return screen_; }

    void BeginFrame(Color clear) override;
    void DrawGeometry(TextureId texture, std::span<const Vertex> vertices,
                      std::span<const std::uint32_t> indices,
                      const std::optional<IntRect>& clip = std::nullopt) override;
    void EndFrame() override;
    bool ReadPixels(Pixels& out, std::string* error) override;

    TextureId CreateTexture(SDL_Surface* surface) override;
    // A texture of a given size without pixels (for tests and generated content).
    TextureId CreateTexture(IntSize size);
    void DestroyTexture(TextureId texture) override;
    IntSize TextureSize(TextureId texture) const override;
    std::size_t LiveTextures() const { return liveTextures_; }

    void PollEvents(std::vector<InputEvent>& out) override;
    // Feeds events to the next PollEvents, as a window would.
    void QueueEvent(InputEvent event) { queued_.push_back(std::move(event)); }
    // Simulates a window resize: the screen becomes the letterboxed part of `drawable`.
    void Resize(IntSize drawable);

    // Draw calls of the frame being drawn, or of the last one after EndFrame.
    const std::vector<DrawRecord>& Draws() const { return draws_; }
    Color LastClearColor() const { return clear_; }
    std::uint64_t FramesPresented() const { return frames_; }

  private:
    IntSize screen_;
    Color clear_ = Color::black();
    std::vector<DrawRecord> draws_;
    std::uint64_t frames_ = 0;
    detail::TextureSlots<IntSize> textures_;
    std::size_t liveTextures_ = 0;
    std::deque<InputEvent> queued_;
};

}  // namespace engine
