/*
 * Replaces drawing with bookkeeping: draws become records, textures become stored sizes, and input
 * comes from a queue. BeginFrame empties the records and counts, while EndFrame only copies the
 * counts, so the records stay readable until the next BeginFrame.
 */
#include "platform/backend/null_backend.h"

#include <SDL_surface.h>

namespace engine {

NullBackend::NullBackend(IntSize screen) : screen_(screen) {}

void NullBackend::BeginFrame(Color clear) {
    clear_ = clear;
    draws_.clear();
    stats_ = {};
}

void NullBackend::DrawGeometry(TextureId texture, std::span<const Vertex> vertices,
                               std::span<const std::uint32_t> indices, const std::optional<IntRect>& clip) {
    // Six indices make two triangles; without indices the vertices are counted, and fewer than
    // three record nothing.
    const auto triangles =
        static_cast<std::uint32_t>((indices.empty() ? vertices.size() : indices.size()) / 3);
    if (triangles == 0) return;
    draws_.push_back({texture, triangles, clip});
    stats_.drawCalls++;
    stats_.triangles += triangles;
}

void NullBackend::EndFrame() {
    lastStats_ = stats_;
    frames_++;
}

bool NullBackend::ReadPixels(Pixels& out, std::string* error) {
    out = {};
    if (error) *error = "the null backend draws no pixels";
    return false;
}

TextureId NullBackend::CreateTexture(SDL_Surface* surface) {
    if (!surface) return {};
    return CreateTexture(IntSize{surface->w, surface->h});
}

TextureId NullBackend::CreateTexture(IntSize size) {
    if (size.width <= 0 || size.height <= 0) return {};
    TextureId id = textures_.Add(size);
    // Counts only ids really handed out, just as DestroyTexture counts down only when Remove
    // succeeds.
    if (id) liveTextures_++;
    return id;
}

void NullBackend::DestroyTexture(TextureId texture) {
    if (textures_.Remove(texture)) liveTextures_--;
}

IntSize NullBackend::TextureSize(TextureId texture) const {
    const IntSize* s = textures_.Find(texture);
    return s ? *s : IntSize{};
}

void NullBackend::PollEvents(std::vector<InputEvent>& out) {
    while (!queued_.empty()) {
        out.push_back(std::move(queued_.front()));
        queued_.pop_front();
    }
}

void NullBackend::Resize(IntSize drawable) {
    // Only the picture inside the bars counts: a 1000x1000 drawable gives a 1000x562 screen.
    const IntRect vp = LetterboxViewport(drawable);
    screen_ = {vp.width, vp.height};
    InputEvent e;
    e.type = EventType::WindowResized;
    e.size = screen_;
    queued_.push_back(std::move(e));
}

}  // namespace engine
