/*
 * Passes rendering calls on to a wrapped null backend and copies the geometry on its way through,
 * so a test can inspect it afterwards. BeginFrame empties the list and EndFrame leaves it alone,
 * so the draws stay readable until the next frame begins. Each draw is kept both as sent and
 * expanded into plain triangles, which lets indexed and unindexed draws be measured alike.
 */
#pragma once
// A null backend that also keeps every draw of the frame, for tests that look at what was drawn.
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/null_backend.h"

namespace testsupport {

class RecordingBackend final : public engine::RenderBackend {
  public:
    struct Draw {
        engine::TextureId texture;
        std::vector<engine::Vertex> vertices;  // as sent
        std::vector<std::uint32_t> indices;    // as sent
        std::optional<engine::IntRect> clip;
        std::vector<engine::Vertex> triangles;  // three vertices per triangle
        // Sums half the absolute cross product of two edges, so winding does not matter: (0,0),
        // (10,0), (0,4) gives 20. Overlapping triangles count twice, and the clip is ignored.
        float Area() const {
            float a = 0;
            for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
                engine::Vector2 p = triangles[i].position, q = triangles[i + 1].position,
                                r = triangles[i + 2].position;
                a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
            }
            return a;
        }
    };
    // As a real backend when `drawsPixels` is set: sprites then come at the screen's density.
    bool IsNull() const override { return !drawsPixels; }
    engine::IntSize ScreenSize() const override { return inner.ScreenSize(); }
    void BeginFrame(engine::Color c) override {
        draws.clear();
        inner.BeginFrame(c);
    }
    void DrawGeometry(engine::TextureId t, std::span<const engine::Vertex> v,
                      std::span<const std::uint32_t> idx,
                      const std::optional<engine::IntRect>& clip) override {
        Draw d{t, {v.begin(), v.end()}, {idx.begin(), idx.end()}, clip, {}};
        // Without indices the vertices already come in threes; otherwise each index picks one, so
        // a quad's 4 vertices and 6 indices become 6 entries.
        if (idx.empty())
            d.triangles = d.vertices;
        else
            for (std::uint32_t i : idx) d.triangles.push_back(v[i]);
        draws.push_back(std::move(d));
        inner.DrawGeometry(t, v, idx, clip);
    }
    void EndFrame() override { inner.EndFrame(); }
    bool ReadPixels(engine::Pixels& out, std::string* e) override { return inner.ReadPixels(out, e); }
    engine::TextureId CreateTexture(SDL_Surface* s) override {
        // Counts textures made from a surface; the overload that takes a size leaves the count
        // alone.
        ++texturesMade_;
        return inner.CreateTexture(s);
    }
    engine::TextureId CreateTexture(engine::IntSize s) { return inner.CreateTexture(s); }
    void DestroyTexture(engine::TextureId t) override { inner.DestroyTexture(t); }
    engine::IntSize TextureSize(engine::TextureId t) const override { return inner.TextureSize(t); }
    void PollEvents(std::vector<engine::InputEvent>& out) override { inner.PollEvents(out); }
    int texturesMade() const { return texturesMade_; }

    engine::NullBackend inner{engine::IntSize{1280, 720}};
    std::vector<Draw> draws;
    bool drawsPixels = false;

  private:
    int texturesMade_ = 0;
};

}  // namespace testsupport
