#pragma once
// The drawing and window layer under the engine. It knows textures, triangles, screen pixels and
// input events, nothing of game objects. Two implementations: SdlBackend (window or offscreen) and
// NullBackend (headless tests).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/backend/types.h"

struct SDL_Surface;

namespace engine {

enum class EventType : std::uint8_t {
    PointerDown,
    PointerMove,
    PointerUp,
    KeyDown,
    KeyUp,
    TextInput,
    Quit,
    WindowResized,
    FocusLost,
    FocusGained,
};

inline constexpr std::int64_t kMousePointer = -1;

// A window event in the engine's terms. Pointer positions are screen pixels of the 16:9 drawing
// surface; they are not clamped, so a pointer over a letterbox bar or dragged out of the window reads
// below 0 or beyond ScreenSize() (hit testing simply misses there, and drags keep their direction).
struct InputEvent {
    EventType type = EventType::Quit;
    Vector2 position;                      // pointer events
    std::int64_t pointer = kMousePointer;  // kMousePointer, or the touch finger id
    int button = 0;                        // 1 left, 2 middle, 3 right; touches are 1
    bool pressed = false;                  // PointerMove: a button or finger is down
    bool repeat = false;                   // KeyDown: auto-repeat
    std::string key;                       // KeyDown/KeyUp: lower-case name, see KeyName()
    std::string text;                      // TextInput: UTF-8
    IntSize size;                          // WindowResized: the new ScreenSize()
};

// Lower-case key names: "escape", "a", "space", "f11", "return", "backspace", "left", "tab", ...
// (SDL's key names, lower-cased). Empty for keys without a name.
std::string KeyName(std::int32_t sdlKeycode);

// The game's surface is always 16:9: the largest such rectangle centred in the drawable area.
IntRect LetterboxViewport(IntSize drawable);
// Maps a window point (window coordinates, as mouse events give them) to screen pixels. `window`
// and `drawable` differ on high-DPI displays.
Vector2 WindowToScreen(Vector2 windowPoint, IntSize window, IntSize drawable, IntRect viewport);

// RGBA pixels, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<Color32> data;
    Color32 At(int x, int y) const { return data[static_cast<std::size_t>(y) * width + x]; }
};

struct DrawStats {
    std::uint32_t drawCalls = 0;
    std::uint32_t triangles = 0;
};

class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    RenderBackend() = default;
    RenderBackend(const RenderBackend&) = delete;
    RenderBackend& operator=(const RenderBackend&) = delete;

    virtual bool IsNull() const = 0;

    // Size of the game's 16:9 drawing surface in pixels (the letterboxed viewport).
    virtual IntSize ScreenSize() const = 0;

    // Starts a frame: letterbox bars black, the screen filled with `clear`.
    virtual void BeginFrame(Color clear) = 0;
    // Draws a triangle list. `indices` may be empty (then every three vertices make a triangle).
    // `texture` may be none: the triangles are filled with the vertex colours. `clip` is in screen
    // pixels. Alpha blending is always on.
    virtual void DrawGeometry(TextureId texture, std::span<const Vertex> vertices,
                              std::span<const std::uint32_t> indices,
                              const std::optional<IntRect>& clip = std::nullopt) = 0;
    // Presents the frame (waits for vsync in a window).
    virtual void EndFrame() = 0;

    // One textured quad; `uv` is the source rectangle in 0..1 texture coordinates.
    void DrawTexture(TextureId texture, const Quad& dest, FloatRect uv = {0, 0, 1, 1},
                     Color color = Color::white(), const std::optional<IntRect>& clip = std::nullopt);
    void FillRect(FloatRect rect, Color color, const std::optional<IntRect>& clip = std::nullopt);

    // Reads the screen (not the letterbox bars) of the frame being drawn: call it before EndFrame.
    // False with a reason when the backend has no pixels.
    virtual bool ReadPixels(Pixels& out, std::string* error) = 0;
    // Writes the screen as a PNG (atomically: temporary file, then rename).
    bool SavePNG(const std::filesystem::path& file, std::string* error);

    // Textures. CreateTexture copies the surface (the caller keeps and frees it); the null backend
    // only remembers its size. Returns none on failure.
    virtual TextureId CreateTexture(SDL_Surface* surface) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    // {0,0} for none or a destroyed texture.
    virtual IntSize TextureSize(TextureId texture) const = 0;

    // Appends the events that arrived since the last call.
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    virtual void ToggleFullscreen() {}
    virtual bool IsFullscreen() const { return false; }
    // Turns on-screen keyboard / IME text input on or off (for input fields).
    virtual void SetTextInput(bool /*on*/) {}
    // Refresh rate of the display the window is on, in Hz; 0 when unknown or there is no window.
    virtual int DisplayRefreshRate() const { return 0; }

    // Counts of the last finished frame (BeginFrame..EndFrame).
    const DrawStats& LastFrameStats() const { return lastStats_; }

  protected:
    DrawStats stats_;      // frame being drawn
    DrawStats lastStats_;  // last finished frame
};

}  // namespace engine
