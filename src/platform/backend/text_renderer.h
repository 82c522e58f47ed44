#pragma once
// Text to textures with SDL_ttf (HarfBuzz). Strings arrive ready to draw: Arabic is shaped and in
// visual order before it gets here, so every line is laid out left to right.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/backend/render_backend.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class HAlign : std::uint8_t { Left, Center, Right };
enum class VAlign : std::uint8_t { Top, Middle, Bottom };

struct FontId {
    std::uint16_t value = 0;
    constexpr explicit operator bool() const { return value != 0; }
    constexpr bool operator==(const FontId&) const = default;
};

struct TextStyle {
    FontId font;
    int pixelSize = 32;
    HAlign align = HAlign::Left;  // of the lines inside the block, and of the block in its box
    VAlign valign = VAlign::Top;  // of the block in its box
    int wrapWidth = 0;            // pixels; 0 breaks lines only at '\n'
};

// A rasterized text: white glyphs (the colour is applied when drawn, so a colour change or a fade
// costs no rasterizing). `texture` is none for an empty string.
struct TextBlock {
    TextureId texture;
    IntSize size;
};

// The Debian font files the game uses.
inline constexpr std::string_view kDejaVuSans = "DejaVuSans.ttf";
inline constexpr std::string_view kDejaVuSansBold = "DejaVuSans-Bold.ttf";
inline constexpr std::string_view kWenQuanYiMicroHei = "wqy-microhei.ttc";

// Looks for a font file by name under the usual font folders (/usr/share/fonts,
// /usr/local/share/fonts, ~/.local/share/fonts, ~/.fonts). Empty when not found.
std::filesystem::path FindSystemFont(std::string_view fileName);

class TextRenderer {
  public:
    // The backend must outlive the renderer. Works with the null backend too (no video needed).
    explicit TextRenderer(RenderBackend& backend);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Reads a .ttf/.ttc file once. None, with the reason naming the file, when it cannot be used.
    FontId LoadFont(const std::filesystem::path& file, std::string* error);
    // Text with a character `font` lacks (and `fallback` has) is drawn in `fallback` instead, so a
    // Chinese name in a Latin font still shows.
    void SetFallback(FontId font, FontId fallback);

    // The rasterized text, made once per (text, font, size, wrap width, alignment). The reference is
    // valid until the next EndFrame().
    const TextBlock& Render(std::string_view text, const TextStyle& style);
    // Size of the rendered block, without rasterizing when the text is a single line.
    IntSize MeasureText(std::string_view text, const TextStyle& style);
    // TEXT with a '\n' wherever a line must break to stay within WRAPWIDTH pixels: after spaces, and
    // between the characters of Chinese and Japanese (not before closing or after opening punctuation).
    // Lines holding Arabic arrive in visual order and are filled from their right end, where they begin.
    // A word wider than the box keeps a line of its own rather than being cut.
    std::string BreakLines(std::string_view text, FontId font, int pixelSize, int wrapWidth);
    // Distance between baselines of two lines.
    int LineHeight(FontId font, int pixelSize);

    // Renders (or reuses) the text and draws it aligned inside `box`, tinted with `color`.
    void Draw(std::string_view text, const TextStyle& style, FloatRect box, Color color,
              const std::optional<IntRect>& clip = std::nullopt);
    // Where a block of `size` goes in `box`, snapped to whole pixels so glyphs stay crisp.
    static FloatRect Place(IntSize size, FloatRect box, HAlign align, VAlign valign);

    // Ends a frame: texts not used for `MaxUnusedFrames()` frames are dropped.
    void EndFrame();
    void SetMaxUnusedFrames(int frames) { maxUnused_ = frames; }
    int MaxUnusedFrames() const { return maxUnused_; }

    std::size_t Rasterized() const { return rasterized_; }  // cache misses so far
    std::size_t CacheHits() const { return hits_; }
    std::size_t CachedTexts() const { return entries_.size(); }

  private:
    struct Font;
    struct KeyView {
        std::string_view text;
        std::uint16_t font;
        std::uint8_t align;
        int size;
        int wrap;
    };
    struct Key {
        std::string text;
        std::uint16_t font;
        std::uint8_t align;
        int size;
        int wrap;
        KeyView View() const { return {text, font, align, size, wrap}; }
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& k) const noexcept;
        std::size_t operator()(const Key& k) const noexcept { return (*this)(k.View()); }
    };
    struct KeyEq {
        using is_transparent = void;
        static KeyView V(const Key& k) { return k.View(); }
        static KeyView V(const KeyView& k) { return k; }
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const noexcept {
            const KeyView x = V(a), y = V(b);
            return x.text == y.text && x.font == y.font && x.align == y.align && x.size == y.size &&
                   x.wrap == y.wrap;
        }
    };
    struct Entry {
        TextBlock block;
        std::uint64_t lastUsed = 0;
    };

    TTF_Font* Sized(FontId font, int pixelSize);
    FontId Choose(FontId font, std::string_view text);
    static KeyView MakeKey(std::string_view text, const TextStyle& style);

    RenderBackend& backend_;
    // SDL_ttf starts with the first font.
    bool StartTtf();
    bool ttfTried_ = false;
    bool ttfInit_ = false;
    std::vector<std::unique_ptr<Font>> fonts_;
    std::unordered_map<Key, Entry, KeyHash, KeyEq> entries_;
    std::uint64_t frame_ = 0;
    int maxUnused_ = 120;
    std::size_t rasterized_ = 0;
    std::size_t hits_ = 0;
};

}  // namespace engine
