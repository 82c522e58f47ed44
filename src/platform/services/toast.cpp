/*
 * Keeps one toast in a single shared state and ages and draws it from two callbacks that Install
 * registers. Show fills the state, Advance adds unscaled frame time in the animation phase and
 * clears the text once the duration is reached, and Draw paints a rounded box with the text at the
 * opacity worked out from the time left. Empty text is the sign that no toast is up, and both
 * callbacks return early on it. A second Show overwrites the first, as there is no queue.
 */
#include "platform/services/toast.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"

namespace engine {

namespace {

struct State {
    std::string text;
    double duration = 0;
    double elapsed = 0;
    bool fresh = false;  // shown since the timer last ran: its first frame is drawn in full
};
State& S() {
    static State s;
    return s;
}

// The fade takes the last half second, or the last quarter of a short toast.
double FadeSeconds(double duration) {
    // The two limits meet at 2 seconds: a 2.5 s toast fades for 0.5 s, a 1 s toast for 0.25 s.
    return std::min(0.5, duration * 0.25);
}

void Advance() {
    State& s = S();
    if (s.text.empty()) return;
    // The delta of this first tick covers time from before the toast was drawn, so it is not
    // counted; a long loading frame could otherwise use up a short toast unseen.
    if (s.fresh) {
        s.fresh = false;
        return;
    }
    s.elapsed += Time::unscaledDeltaTime;
    if (s.elapsed >= s.duration) s.text.clear();
}

// A filled rectangle with rounded corners as one triangle fan around its centre.
void FillRoundedRect(RenderBackend& backend, FloatRect r, float radius, Color color) {
    constexpr int kSegments = 6;  // per quarter circle: round enough at toast sizes
    radius = std::clamp(radius, 0.f, std::min(r.width, r.height) * 0.5f);
    const Color32 c = ToColor32(color);
    std::vector<Vertex> v;
    v.reserve(1 + 4 * (kSegments + 1));
    v.push_back({{r.x + r.width * 0.5f, r.y + r.height * 0.5f}, c, {}});
    // Corner centres clockwise from the top-right (y down), each sweeping its own quarter.
    const Vector2 centres[4] = {{r.x + r.width - radius, r.y + radius},
                                {r.x + r.width - radius, r.y + r.height - radius},
                                {r.x + radius, r.y + r.height - radius},
                                {r.x + radius, r.y + radius}};
    constexpr float kQuarter = 1.57079632679f;
    for (int corner = 0; corner < 4; ++corner) {
        // With y down, the first corner sweeps from -90 degrees (straight up) to 0 (right), and
        // the next ones go on from there by a quarter turn.
        const float start = -kQuarter + static_cast<float>(corner) * kQuarter;
        for (int i = 0; i <= kSegments; ++i) {
            const float a = start + kQuarter * static_cast<float>(i) / kSegments;
            v.push_back({{centres[corner].x + radius * std::cos(a), centres[corner].y + radius * std::sin(a)},
                         c,
                         {}});
        }
    }
    const auto rim = static_cast<std::uint32_t>(v.size() - 1);
    std::vector<std::uint32_t> idx;
    idx.reserve(rim * 3);
    for (std::uint32_t i = 0; i < rim; ++i) {
        idx.push_back(0);
        idx.push_back(1 + i);
        // The 28 rim points give 28 triangles; for i = 27 the modulo wraps back to vertex 1 and
        // closes the outline.
        idx.push_back(1 + (i + 1) % rim);
    }
    backend.DrawGeometry(TextureId{}, v, idx);
}

void Draw() {
    const State& s = S();
    if (s.text.empty()) return;
    const float opacity = Toast::Opacity();
    if (opacity <= 0.f) return;

    RenderBackend& backend = Graphics::backend();
    const IntSize screen = backend.ScreenSize();
    const float scale = static_cast<float>(screen.height) / 1080.f;  // sized like the 1080p interface
    const float padX = std::round(36.f * scale), padY = std::round(20.f * scale);
    const float maxBoxWidth = std::round(static_cast<float>(screen.width) * 0.8f);

    TextStyle style;
    style.font = Graphics::Font(FontKind::Normal);
    style.pixelSize = std::max(12, static_cast<int>(std::lround(40.f * scale)));
    style.align = HAlign::Center;
    style.valign = VAlign::Middle;
    TextRenderer& text = Graphics::text();
    IntSize size = text.MeasureText(s.text, style);
    // The text is measured unwrapped first, and a wrap width is set just for text that is too
    // wide. On a 1920x1080 screen the box may be 1536 wide, so text wraps at 1536 - 72 = 1464.
    if (static_cast<float>(size.width) > maxBoxWidth - 2 * padX) {
        style.wrapWidth = std::max(1, static_cast<int>(maxBoxWidth - 2 * padX));
        size = text.MeasureText(s.text, style);
    }

    const float w = static_cast<float>(size.width) + 2 * padX;
    const float h = static_cast<float>(size.height) + 2 * padY;
    const float bottom = std::round(static_cast<float>(screen.height) * 0.88f);
    const FloatRect box{std::round((static_cast<float>(screen.width) - w) * 0.5f), bottom - h, w, h};
    FillRoundedRect(backend, box, 18.f * scale, Color{0.08f, 0.08f, 0.08f, 0.8f * opacity});
    text.Draw(s.text, style, box, Color{1, 1, 1, opacity});
}

}  // namespace

void Toast::Show(const std::string& text, float seconds) {
    State& s = S();
    // Written as a negated test so that NaN, for which the comparison is false, also takes the
    // default.
    if (!(seconds > 0.f) || !std::isfinite(seconds)) {
        LogWarn("toast \"" + text + "\": duration " + std::to_string(seconds) +
                " is not a positive time; using " + std::to_string(kDefaultSeconds));
        seconds = kDefaultSeconds;
    }
    s.text = text;
    s.duration = seconds;
    s.elapsed = 0;
    s.fresh = true;
    if (!text.empty()) LogInfo("toast: " + text);
}

void Toast::Hide() {
    S().text.clear();
}

const std::string& Toast::Current() {
    return S().text;
}

float Toast::Opacity() {
    const State& s = S();
    if (s.text.empty()) return 0.f;
    const double left = s.duration - s.elapsed;
    // A 2.5 s toast at 2.25 s has 0.25 s left of a 0.5 s fade, so its opacity is 0.5. The divisor
    // is above zero because Show stores a positive duration.
    return static_cast<float>(std::clamp(left / FadeSeconds(s.duration), 0.0, 1.0));
}

void Toast::Install() {
    S() = State{};
    World::Get().AddHook(Phase::Animation, Advance);
    Graphics::AddPass(kPassOrder, Draw);
}

}  // namespace engine
