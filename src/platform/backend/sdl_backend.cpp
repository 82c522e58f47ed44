/*
 * Draws in one of two ways: through an SDL renderer in a window, or offscreen, where raster_ fills
 * a plain surface in memory. Whether surface_ is set decides the path. UpdateLayout works out the
 * window size, the drawable size and the 16:9 viewport that drawing, reading back and pointer
 * mapping share, so it has to run after a size change. Create builds the parts in order and
 * returns null with a reason if a needed one fails. A frame runs from BeginFrame through the
 * DrawGeometry calls to EndFrame, with ReadPixels before the end.
 */
#include "platform/backend/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include "platform/base/log.h"
#include "platform/base/sdl_library.h"

namespace engine {

// Vertex goes to SDL_RenderGeometryRaw by strides; its colour must read as an SDL_Color.
static_assert(sizeof(Color32) == sizeof(SDL_Color) && offsetof(Color32, a) == offsetof(SDL_Color, a));
// SDL gets only the address of x (or u) and reads the second float right behind it, so there must
// be no padding.
static_assert(sizeof(Vector2) == 2 * sizeof(float));

namespace {
InputEvent Event(EventType type, IntSize size = {}) {
    InputEvent e;
    e.type = type;
    e.size = size;
    return e;
}
}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& o, std::string* error) {
    // Reads SDL's last error, so it must be called right after the call that failed. The two
    // checks below do without it: a bad size is no SDL error, and without the library there is no
    // SDL_GetError to call.
    auto fail = [&](const std::string& what) {
        if (error) *error = what + ": " + Sdl().SDL_GetError();
        return std::unique_ptr<SdlBackend>();
    };
    if (o.size.width <= 0 || o.size.height <= 0) {
        if (error) *error = "window size must be positive";
        return nullptr;
    }
    if (const std::string& why = Sdl().error; !why.empty()) {
        if (error) *error = why;
        return nullptr;
    }
    // Owned from here on, so each early return runs the destructor, which releases just the parts
    // made so far.
    std::unique_ptr<SdlBackend> b(new SdlBackend());

    if (o.offscreen) {
        // A driver already chosen in the environment is kept.
        if (!Sdl().SDL_getenv("SDL_VIDEODRIVER")) Sdl().SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The target is a plain surface; video only serves events and keyboard state, so its absence
        // is no reason to fail.
        b->videoInit_ = Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!b->videoInit_) b->eventsInit_ = Sdl().SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
        b->surface_ = Sdl().SDL_CreateRGBSurfaceWithFormat(0, o.size.width, o.size.height, 32,
                                                           SDL_PIXELFORMAT_ARGB8888);
        if (!b->surface_) return fail("cannot create the offscreen surface");
        // SDL gives the pitch in bytes, while the rasterizer works in 32-bit pixels: a pitch of
        // 5120 is 1280 pixels.
        b->raster_.SetTarget(static_cast<std::uint32_t*>(b->surface_->pixels), b->surface_->pitch / 4,
                             b->surface_->w, b->surface_->h);
        b->software_ = true;
    } else {
        if (Sdl().SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
        b->videoInit_ = true;
        // Without a display SDL falls back to a driver whose windows nobody sees; asked for by name
        // (SDL_VIDEODRIVER, as the tests do) it is meant.
        const char* driver = Sdl().SDL_GetCurrentVideoDriver();
        const std::string drv = driver ? driver : "";
        if (!Sdl().SDL_getenv("SDL_VIDEODRIVER") && (drv == "offscreen" || drv == "dummy")) {
            if (error)
                *error = "no display to open a window on (SDL found only its '" + drv +
                         "' video driver; is DISPLAY or WAYLAND_DISPLAY set?)";
            return nullptr;
        }
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        // Desktop fullscreen keeps the display's resolution, so the drawable may differ from
        // o.size; UpdateLayout asks for the real size later.
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        b->window_ = Sdl().SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                            o.size.width, o.size.height, flags);
        if (!b->window_) return fail("cannot open the window");
        if (!o.forceSoftware) {
            // SDL reads this hint when a texture is created, so it has to be set before the first
            // one.
            Sdl().SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
            Uint32 rflags = SDL_RENDERER_ACCELERATED | (o.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
            b->renderer_ = Sdl().SDL_CreateRenderer(b->window_, -1, rflags);
            if (!b->renderer_)
                LogWarn(std::string("no hardware renderer, using software: ") + Sdl().SDL_GetError());
        }
        // Reached both when software was asked for and when the hardware renderer failed; only a
        // failure here is final.
        if (!b->renderer_) {
            b->renderer_ = Sdl().SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
            if (!b->renderer_) return fail("cannot create a renderer");
        }
        SDL_RendererInfo info;
        // Asked of the renderer instead of taken from the branch above; if the query fails, it
        // counts as not software.
        b->software_ =
            Sdl().SDL_GetRendererInfo(b->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }
    b->UpdateLayout();
    // Without this the first PollEvents would report the opening size as a resize.
    b->reportedScreen_ = b->ScreenSize();
    LogInfo("renderer: " + b->RendererName() + ", screen " + std::to_string(b->viewport_.width) + "x" +
            std::to_string(b->viewport_.height));
    return b;
}

SdlBackend::~SdlBackend() {
    // The order matters: SDL_DestroyRenderer frees its textures as well, so they must go first,
    // and the window must outlast its renderer. Offscreen textures have no SDL texture to free.
    textures_.ForEachLive([](Tex& t) {
        if (t.texture) Sdl().SDL_DestroyTexture(t.texture);
    });
    if (renderer_) Sdl().SDL_DestroyRenderer(renderer_);
    if (surface_) Sdl().SDL_FreeSurface(surface_);
    if (window_) Sdl().SDL_DestroyWindow(window_);
    // SDL counts the starts of each subsystem, so only those this object started are ended.
    if (videoInit_) Sdl().SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (eventsInit_) Sdl().SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

std::string SdlBackend::RendererName() const {
    SDL_RendererInfo info;
    // Answered first, because offscreen there is no renderer to ask.
    if (IsOffscreen()) return "offscreen rasterizer";
    return Sdl().SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "unknown";
}

void SdlBackend::UpdateLayout() {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
        windowSize_ = {w, h};
    } else {
        // The window size is in window coordinates and the output size in pixels. On a high-DPI
        // display a 1280x720 window can have 2560x1440 pixels, and WindowToScreen needs both.
        Sdl().SDL_GetWindowSize(window_, &windowSize_.width, &windowSize_.height);
        Sdl().SDL_GetRendererOutputSize(renderer_, &w, &h);
    }
    drawableSize_ = {w, h};
    viewport_ = LetterboxViewport(drawableSize_);
}

void SdlBackend::BeginFrame(Color clear) {
    stats_ = {};
    if (surface_) {
        const Color32 c = ToColor32(clear);
        const std::uint32_t a = c.a;
        // Multiplies a channel by alpha, with 127 added to round to the nearest value: 200 at
        // alpha 128 gives 25727 / 255 = 100. At alpha 255 the channel is unchanged.
        auto pm = [a](std::uint32_t ch) { return (ch * a + 127) / 255; };
        // With bars, the whole surface turns black first and the viewport is painted over it;
        // without them, that extra fill is skipped.
        if (viewport_ != IntRect{0, 0, surface_->w, surface_->h})
            raster_.Fill({0, 0, surface_->w, surface_->h}, 0xFF000000u);
        // Packed with alpha in the top byte, then red, green and blue, matching the surface's
        // ARGB8888 format.
        raster_.Fill(viewport_, a << 24 | pm(c.r) << 16 | pm(c.g) << 8 | pm(c.b));
        return;
    }
    // Reset together with the renderer's own clip: SetClip compares against clip_, and a stale
    // value would make it skip a needed call.
    clip_.reset();
    Sdl().SDL_RenderSetClipRect(renderer_, nullptr);
    Sdl().SDL_RenderSetViewport(renderer_, nullptr);
    // The clear colour must replace what is there, even when it is translucent.
    Sdl().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    const Color32 c = ToColor32(clear);
    // SDL_RenderClear ignores the viewport and covers the whole target. With bars it therefore
    // paints them black, and the screen colour goes on with a fill, which does keep to the
    // viewport.
    const bool bars = viewport_.width != drawableSize_.width || viewport_.height != drawableSize_.height;
    if (bars) {
        Sdl().SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        Sdl().SDL_RenderClear(renderer_);
    }
    const SDL_Rect vp{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    // From here on SDL measures from the viewport's corner, so geometry and clips can be passed in
    // screen pixels as they are.
    Sdl().SDL_RenderSetViewport(renderer_, &vp);
    Sdl().SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (bars)
        Sdl().SDL_RenderFillRect(renderer_, nullptr);
    else
        Sdl().SDL_RenderClear(renderer_);
    // Untextured geometry (dimming panels, bars) takes the draw blend mode: it must blend as textures do.
    Sdl().SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void SdlBackend::SetClip(const std::optional<IntRect>& clip) {
    // An unchanged clip needs no SDL call, which holds only while clip_ mirrors the renderer's
    // state.
    if (clip == clip_) return;
    clip_ = clip;
    if (clip) {
        const SDL_Rect r{clip->x, clip->y, clip->width, clip->height};
        Sdl().SDL_RenderSetClipRect(renderer_, &r);
    } else {
        Sdl().SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

void SdlBackend::DrawGeometry(TextureId texture, std::span<const Vertex> vertices,
                              std::span<const std::uint32_t> indices, const std::optional<IntRect>& clip) {
    if (vertices.empty() || (clip && (clip->width <= 0 || clip->height <= 0))) return;
    const Tex* t = nullptr;
    if (texture) {
        t = textures_.Find(texture);
        if (!t) return;  // destroyed texture: draw nothing rather than something else
    }
    // Counted after the early returns, so an empty clip or a destroyed texture does not show up in
    // the statistics.
    stats_.drawCalls++;
    stats_.triangles += static_cast<std::uint32_t>((indices.empty() ? vertices.size() : indices.size()) / 3);
    if (surface_) {
        IntRect box = viewport_;
        if (clip) {
            // Clip in screen pixels, cut to the viewport so nothing lands on the bars.
            const int x0 = std::max(viewport_.x, viewport_.x + clip->x);
            // With a viewport from y 60 to 1140, a clip at y -10 of height 50 starts at max(60,
            // 50) = 60 and ends at 100, so 40 rows remain.
            const int y0 = std::max(viewport_.y, viewport_.y + clip->y);
            const int x1 = std::min(viewport_.x + viewport_.width, viewport_.x + clip->x + clip->width);
            const int y1 = std::min(viewport_.y + viewport_.height, viewport_.y + clip->y + clip->height);
            box = {x0, y0, x1 - x0, y1 - y0};
        }
        // There is no SDL viewport on this path, so the offset of the bars is handed over with the
        // geometry.
        raster_.Draw(t ? &t->soft : nullptr, vertices, indices,
                     {static_cast<float>(viewport_.x), static_cast<float>(viewport_.y)}, box);
        return;
    }
    SetClip(clip);
    const Vertex& v0 = vertices.front();
    constexpr int stride = sizeof(Vertex);
    // The three attributes sit interleaved in Vertex, so each pointer starts in the first vertex
    // and all share one stride. The final 4 is the size of an index in bytes; with null indices
    // the vertices are taken in order.
    Sdl().SDL_RenderGeometryRaw(renderer_, t ? t->texture : nullptr, &v0.position.x, stride,
                                reinterpret_cast<const SDL_Color*>(&v0.color), stride, &v0.uv.x, stride,
                                static_cast<int>(vertices.size()), indices.empty() ? nullptr : indices.data(),
                                static_cast<int>(indices.size()), 4);
}

void SdlBackend::EndFrame() {
    lastStats_ = stats_;
    // After presenting, the contents of the back buffer are undefined, which is why a window must
    // be read before this. Offscreen there is nothing to present, and the surface keeps its
    // picture.
    if (!surface_) Sdl().SDL_RenderPresent(renderer_);
}

bool SdlBackend::ReadPixels(Pixels& out, std::string* error) {
    out.width = viewport_.width;
    out.height = viewport_.height;
    out.data.resize(static_cast<std::size_t>(out.width) * out.height);
    if (surface_) {
        // Skips the bars: whole rows by the pitch in bytes, then four bytes for each pixel to the
        // left of the viewport.
        const auto* src = static_cast<const std::uint8_t*>(surface_->pixels) + viewport_.y * surface_->pitch +
                          viewport_.x * 4;
        if (Sdl().SDL_ConvertPixels(out.width, out.height, SDL_PIXELFORMAT_ARGB8888, src, surface_->pitch,
                                    SDL_PIXELFORMAT_RGBA32, out.data.data(), out.width * 4) == 0)
            return true;
        if (error) *error = std::string("cannot read the screen: ") + Sdl().SDL_GetError();
        // Emptied on failure, so the size set above does not pass for a picture.
        out = {};
        return false;
    }
    const SDL_Rect vp{viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    // Set again so that the area read matches the size of `out`, even if UpdateLayout has changed
    // viewport_ since BeginFrame.
    Sdl().SDL_RenderSetViewport(renderer_, &vp);
    // With a viewport set, a null rectangle reads exactly the viewport.
    if (Sdl().SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data.data(),
                                   out.width * 4) != 0) {
        if (error) *error = std::string("cannot read the screen: ") + Sdl().SDL_GetError();
        out = {};
        return false;
    }
    return true;
}

TextureId SdlBackend::CreateTexture(SDL_Surface* surface) {
    if (!surface) return {};
    if (surface_) {
        Tex t;
        t.size = {surface->w, surface->h};
        // Offscreen textures live in memory for the rasterizer, and no SDL texture is made for
        // them.
        if (!detail::MakeSoftTexture(surface, t.soft)) {
            LogError(std::string("cannot create a texture: ") + Sdl().SDL_GetError());
            return {};
        }
        return textures_.Add(std::move(t));
    }
    SDL_Texture* t = Sdl().SDL_CreateTextureFromSurface(renderer_, surface);
    if (!t) {
        LogError(std::string("cannot create a texture: ") + Sdl().SDL_GetError());
        return {};
    }
    // Always blend, so vertex alpha fades opaque images too.
    Sdl().SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    TextureId id = textures_.Add({t, {}, {surface->w, surface->h}});
    // Without an id nothing would own the SDL texture, and it would leak.
    if (!id) Sdl().SDL_DestroyTexture(t);
    return id;
}

void SdlBackend::DestroyTexture(TextureId texture) {
    // The SDL texture is freed while its slot can still be read, and the slot is given up after
    // that. An id that finds nothing is ignored.
    if (Tex* t = textures_.Find(texture)) {
        if (t->texture) Sdl().SDL_DestroyTexture(t->texture);
        textures_.Remove(texture);
    }
}

IntSize SdlBackend::TextureSize(TextureId texture) const {
    const Tex* t = textures_.Find(texture);
    return t ? t->size : IntSize{};
}

void SdlBackend::AddPointer(std::vector<InputEvent>& out, EventType type, Vector2 windowPoint,
                            std::int64_t pointer, int button, bool pressed) const {
    InputEvent e;
    e.type = type;
    // Uses the layout as it stands at this event, so size changes have to be applied in queue
    // order.
    e.position = WindowToScreen(windowPoint, windowSize_, drawableSize_, viewport_);
    e.pointer = pointer;
    e.button = button;
    e.pressed = pressed;
    out.push_back(std::move(e));
}

void SdlBackend::PollEvents(std::vector<InputEvent>& out) {
    SDL_Event ev;
    while (Sdl().SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                out.push_back(Event(EventType::Quit));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // the touch itself is reported
                AddPointer(out,
                           ev.type == SDL_MOUSEBUTTONDOWN ? EventType::PointerDown : EventType::PointerUp,
                           {static_cast<float>(ev.button.x), static_cast<float>(ev.button.y)}, kMousePointer,
                           ev.button.button, ev.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                AddPointer(out, EventType::PointerMove,
                           {static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y)}, kMousePointer,
                           0, ev.motion.state != 0);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // A moving finger is touching by definition, so only lifting it reports `pressed`
                // as false. Scaling by the window size puts touches in the same coordinates as the
                // mouse: 0.5 of 1280 is 640.
                const EventType t = ev.type == SDL_FINGERDOWN ? EventType::PointerDown
                                    : ev.type == SDL_FINGERUP ? EventType::PointerUp
                                                              : EventType::PointerMove;
                // Finger positions are 0..1 of the window.
                AddPointer(out, t, {ev.tfinger.x * windowSize_.width, ev.tfinger.y * windowSize_.height},
                           static_cast<std::int64_t>(ev.tfinger.fingerId), 1, ev.type != SDL_FINGERUP);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                InputEvent e;
                e.type = ev.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
                e.key = KeyName(ev.key.keysym.sym);
                e.repeat = ev.key.repeat != 0;
                // Keys without a name are dropped, as receivers would have nothing to tell them
                // apart by.
                if (!e.key.empty()) out.push_back(std::move(e));
                break;
            }
            case SDL_TEXTINPUT: {
                InputEvent e;
                e.type = EventType::TextInput;
                // Copied into the event's own string, because the next poll overwrites `ev`.
                e.text = ev.text.text;
                out.push_back(std::move(e));
                break;
            }
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // Done at once and not after the loop, so that pointer events later in the
                        // queue are mapped with the new layout.
                        UpdateLayout();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        out.push_back(Event(EventType::FocusLost));
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        out.push_back(Event(EventType::FocusGained));
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    // Reported once per change, whatever caused it (a drag of the window edge, fullscreen).
    if (ScreenSize() != reportedScreen_) {
        // Checked after the queue is empty, so several size steps in one poll make a single event
        // with the final size. Growing from 1280x720 to 1280x800 only adds bars and reports
        // nothing.
        reportedScreen_ = ScreenSize();
        out.push_back(Event(EventType::WindowResized, reportedScreen_));
    }
}

void SdlBackend::ToggleFullscreen() {
    if (!window_) return;
    Sdl().SDL_SetWindowFullscreen(window_, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Brings the layout up to date at once but leaves reportedScreen_ alone, so the next
    // PollEvents still announces the new size.
    UpdateLayout();
}

bool SdlBackend::IsFullscreen() const {
    // The desktop flag contains the plain fullscreen bit, so either kind of fullscreen counts.
    return window_ && (Sdl().SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

int SdlBackend::DisplayRefreshRate() const {
    SDL_DisplayMode mode;
    // The window is tested first, and `mode` is read only once SDL has filled it in.
    if (!window_ || Sdl().SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// SDL sends the text events that PollEvents passes on only while text input is started.
void SdlBackend::SetTextInput(bool on) {
    if (on)
        Sdl().SDL_StartTextInput();
    else
        Sdl().SDL_StopTextInput();
}

}  // namespace engine
