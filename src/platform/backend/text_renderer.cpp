/*
 * Turns UTF-8 text into white textures through SDL_ttf and keeps them for reuse. Draw asks Render
 * for a block; on a cache miss Render picks the font or its fallback, opens it at the wanted size,
 * breaks the lines, rasterizes them and hands the surface to the backend. LoadFont has to succeed
 * first, because it starts SDL_ttf and sets the function table that the other calls go through;
 * without a loaded font they get a null font and return empty results. EndFrame advances the frame
 * counter that Render stamps on entries, and from time to time destroys textures that have gone
 * unused.
 */
#include "platform/backend/text_renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/base/log.h"
#include "platform/base/sdl_library.h"
#include "platform/base/shared_library.h"

namespace engine {

namespace {

constexpr int kMaxPixelSize = 512;

// SDL_ttf, opened by the first font (a headless run that draws nothing never needs one).
struct TtfApi {
    // The types come from the SDL_ttf header, so a pointer cannot drift from the real signature. A
    // new function needs a member here and a TM_BIND line in Ttf().
    decltype(&::TTF_Init) TTF_Init;
    decltype(&::TTF_Quit) TTF_Quit;
    decltype(&::TTF_OpenFontRW) TTF_OpenFontRW;
    decltype(&::TTF_CloseFont) TTF_CloseFont;
    decltype(&::TTF_SetFontDirection) TTF_SetFontDirection;
    decltype(&::TTF_SetFontWrappedAlign) TTF_SetFontWrappedAlign;
    decltype(&::TTF_GlyphIsProvided32) TTF_GlyphIsProvided32;
    decltype(&::TTF_SizeUTF8) TTF_SizeUTF8;
    decltype(&::TTF_FontHeight) TTF_FontHeight;
    decltype(&::TTF_FontLineSkip) TTF_FontLineSkip;
    decltype(&::TTF_RenderUTF8_Blended) TTF_RenderUTF8_Blended;
    decltype(&::TTF_RenderUTF8_Blended_Wrapped) TTF_RenderUTF8_Blended_Wrapped;
    std::string error;  // empty when every function was found
};
const TtfApi& Ttf() {
    return OpenOnce<TtfApi>("libSDL2_ttf-2.0.so.0", [](SharedLibrary& lib, TtfApi& a) {
        TM_BIND(lib, a, TTF_Init);
        TM_BIND(lib, a, TTF_Quit);
        TM_BIND(lib, a, TTF_OpenFontRW);
        TM_BIND(lib, a, TTF_CloseFont);
        TM_BIND(lib, a, TTF_SetFontDirection);
        TM_BIND(lib, a, TTF_SetFontWrappedAlign);
        TM_BIND(lib, a, TTF_GlyphIsProvided32);
        TM_BIND(lib, a, TTF_SizeUTF8);
        TM_BIND(lib, a, TTF_FontHeight);
        TM_BIND(lib, a, TTF_FontLineSkip);
        TM_BIND(lib, a, TTF_RenderUTF8_Blended);
        TM_BIND(lib, a, TTF_RenderUTF8_Blended_Wrapped);
    });
}
const TtfApi* g_ttf = nullptr;  // set once SDL_ttf started: every font call below runs after that

// Next code point of UTF-8 text; malformed bytes read as U+FFFD one byte at a time.
char32_t NextCodePoint(std::string_view s, std::size_t& i) {
    // Needs i < s.size(). The lead byte gives the length, and 0 marks a stray continuation byte or
    // an invalid lead. A sequence cut off by the end of the text counts as malformed too.
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        i++;
        return 0xFFFD;
    }
    // The mask strips the length bits from the lead byte. For C3 A9, C3 & 1F gives 3, then (3 <<
    // 6) | 29 gives E9, which is U+00E9.
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; k++) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) {
            // Moves past the lead byte only, so the byte that broke the sequence is decoded again
            // as a possible start.
            i++;
            return 0xFFFD;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    i += len;
    return cp;
}

bool Provides(TTF_Font* f, char32_t cp) {
    return g_ttf->TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0;
}

bool IsSpace(char32_t c) {
    // U+3000 is the full-width space of CJK text. The no-break space U+00A0 is left out, so it
    // stays inside its word.
    return c == U' ' || c == U'\t' || c == 0x3000;
}
// Scripts written without spaces: a line may break between any two of their characters.
bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}
// Punctuation that must not start a line, and punctuation that must not end one.
bool NoBreakBefore(char32_t c) {
    return std::u32string_view(
               U",.!?;:%)]}\u3001\u3002\uff0c\uff0e\uff01\uff1f\uff1b\uff1a\uff05\uff09\uff3d"
               U"\uff5d\u300d\u300f\u3011\u300b\u3009\u201d\u2019\u2026\u00b7\u30fc")
               .find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) {
    return std::u32string_view(U"([{\uff08\uff3b\uff5b\u300c\u300e\u3010\u300a\u3008\u201c\u2018").find(c) !=
           std::u32string_view::npos;
}
// Arabic letters (base and presentation forms): such a line arrives in visual order, right to left.
bool IsArabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF) ||
           (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

bool HasArabic(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (IsArabic(NextCodePoint(text, i))) return true;
    return false;
}

// A paragraph cut where a line may break: words (or single CJK characters) and runs of spaces.
struct Piece {
    // Byte offsets into the paragraph, end exclusive. Each piece starts where the one before it
    // ended, so a run of pieces is always one substring.
    std::size_t begin, end;
    bool space;
};

// Only ever turns rightToLeft on, so the caller must pass it in as false.
std::vector<Piece> Pieces(std::string_view para, bool& rightToLeft) {
    std::vector<Piece> pieces;
    char32_t prev = 0;
    for (std::size_t i = 0; i < para.size();) {
        const std::size_t at = i;
        const char32_t cp = NextCodePoint(para, i);
        rightToLeft = rightToLeft || IsArabic(cp);
        const bool space = IsSpace(cp);
        // A character joins the last piece if both are spaces, or if neither is and no break is
        // allowed between them. "ab 中文。" gives "ab", " ", "中" and "文。": the full stop may not
        // start a line, so it sticks to the character before it.
        const bool join =
            !pieces.empty() && pieces.back().space == space &&
            (space || !((IsCjk(prev) || IsCjk(cp)) && !NoBreakBefore(cp) && !NoBreakAfter(prev)));
        if (join)
            pieces.back().end = i;
        else
            pieces.push_back({at, i, space});
        prev = cp;
    }
    return pieces;
}

}  // namespace

struct TextRenderer::Font {
    // LoadFont compares this path as written, so two spellings of one file make two fonts.
    std::filesystem::path file;
    // SDL_ttf reads glyphs from this buffer for as long as a size is open, so it must not change
    // or go away before those fonts are closed.
    std::vector<unsigned char> bytes;
    FontId fallback;
    // Opened fonts by clamped pixel size. They are owned here and closed by the TextRenderer
    // destructor.
    std::unordered_map<int, TTF_Font*> sizes;
};

std::filesystem::path FindSystemFont(std::string_view fileName) {
    // Searched in this order, so a system-wide copy wins over one in the home folder.
    std::vector<std::filesystem::path> roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
    if (const char* home = std::getenv("HOME"); home && *home) {
        roots.emplace_back(std::filesystem::path(home) / ".local/share/fonts");
        roots.emplace_back(std::filesystem::path(home) / ".fonts");
    }
    std::error_code ec;
    for (const auto& root : roots) {
        if (!std::filesystem::is_directory(root, ec)) continue;
        // The error_code forms keep an unreadable folder from throwing; an error ends the search
        // of this root and the next one is tried.
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->path().filename() == fileName && it->is_regular_file(ec)) return it->path();
        }
    }
    return {};
}

TextRenderer::TextRenderer(RenderBackend& backend) : backend_(backend) {}

bool TextRenderer::StartTtf() {
    // Start-up is tried once per renderer. A failure is remembered, so later LoadFont calls fail
    // at once without logging it again.
    if (ttfTried_) return ttfInit_;
    ttfTried_ = true;
    const TtfApi& ttf = Ttf();
    if (!ttf.error.empty() || !Sdl().error.empty()) {
        LogError("cannot start SDL_ttf: " + (ttf.error.empty() ? Sdl().error : ttf.error));
        return false;
    }
    ttfInit_ = ttf.TTF_Init() == 0;
    if (ttfInit_)
        g_ttf = &ttf;
    else
        LogError(std::string("cannot start SDL_ttf: ") + Sdl().SDL_GetError());
    return ttfInit_;
}

// Fonts must be closed before TTF_Quit, and their byte buffers go only after this body, when
// fonts_ is destroyed. A font in the list means StartTtf succeeded, so g_ttf is set whenever the
// inner loop runs.
TextRenderer::~TextRenderer() {
    for (auto& [key, e] : entries_)
        if (e.block.texture) backend_.DestroyTexture(e.block.texture);
    for (auto& f : fonts_)
        for (auto& [size, ttf] : f->sizes) g_ttf->TTF_CloseFont(ttf);
    if (ttfInit_) g_ttf->TTF_Quit();
}

FontId TextRenderer::LoadFont(const std::filesystem::path& file, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = "font " + file.string() + ": " + why;
        return FontId{};
    };
    if (!StartTtf()) return fail("SDL_ttf is not available");
    // An id is the index plus one, which leaves 0 for "no font". Loading the same path again
    // returns the existing id.
    for (std::size_t i = 0; i < fonts_.size(); i++)
        if (fonts_[i]->file == file) return FontId{static_cast<std::uint16_t>(i + 1)};
    // Ids are 16 bits wide with 0 reserved, so 0xFFFF fonts is the most they can name.
    if (fonts_.size() >= 0xFFFF) return fail("too many fonts");
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return fail("cannot open the file");
    auto font = std::make_unique<Font>();
    font->file = file;
    // The stream was opened at its end, so the position is the file length.
    const std::streamoff length = in.tellg();
    if (length <= 0) return fail("the file is empty");
    font->bytes.resize(static_cast<std::size_t>(length));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(font->bytes.data()), length)) return fail("cannot read the file");
    // Added before the test below because Sized finds a font by its id; a failure takes it out
    // again.
    fonts_.push_back(std::move(font));
    const FontId id{static_cast<std::uint16_t>(fonts_.size())};
    // Open one size now so a file that is no font is an error here, not a blank text later.
    if (!Sized(id, 16)) {
        fonts_.pop_back();
        return fail(std::string("not a usable font: ") + Sdl().SDL_GetError());
    }
    return id;
}

void TextRenderer::SetFallback(FontId font, FontId fallback) {
    // Passing an empty fallback removes the current one. An unknown fallback id is stored but has
    // no effect, since Choose cannot open it.
    if (font && font.value <= fonts_.size() && font != fallback) fonts_[font.value - 1]->fallback = fallback;
}

TTF_Font* TextRenderer::Sized(FontId font, int pixelSize) {
    if (!font || font.value > fonts_.size()) return nullptr;
    Font& f = *fonts_[font.value - 1];
    // Clamped before the lookup, so 600 and 512 share one open font and 0 becomes 1.
    pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
    if (auto it = f.sizes.find(pixelSize); it != f.sizes.end()) return it->second;
    SDL_RWops* rw = Sdl().SDL_RWFromConstMem(f.bytes.data(), static_cast<int>(f.bytes.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails, so
    // it is not freed here.
    TTF_Font* ttf = rw ? g_ttf->TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!ttf) return nullptr;
    // Strings come in visual order (see the header): shape them left to right.
    g_ttf->TTF_SetFontDirection(ttf, TTF_DIRECTION_LTR);
    f.sizes.emplace(pixelSize, ttf);
    return ttf;
}

// Picks one font for the whole text, never a mix. The first non-ASCII character that the font
// lacks and the fallback has decides it; a character missing from both changes nothing. The
// fallback's own fallback is not followed.
FontId TextRenderer::Choose(FontId font, std::string_view text) {
    if (!font || font.value > fonts_.size()) return font;
    const FontId fallback = fonts_[font.value - 1]->fallback;
    if (!fallback) return font;
    // Which characters a font has does not depend on its size, so 16, already opened by LoadFont,
    // will do.
    TTF_Font* primary = Sized(font, 16);
    TTF_Font* other = Sized(fallback, 16);
    if (!primary || !other) return font;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        if (cp > 0x7F && !Provides(primary, cp) && Provides(other, cp)) return fallback;
    }
    return font;
}

std::string TextRenderer::BreakLines(std::string_view text, FontId font, int pixelSize, int wrapWidth) {
    TTF_Font* ttf = Sized(font, pixelSize);
    // With no wrap width the text comes back untouched, spaces at line ends included.
    if (!ttf || wrapWidth <= 0) return std::string(text);
    auto width = [&](std::string_view part) {
        int w = 0, h = 0;
        // Copied because SDL_ttf needs a terminated string. A failed measurement counts as width
        // 0, so that part is taken to fit.
        return g_ttf->TTF_SizeUTF8(ttf, std::string(part).c_str(), &w, &h) == 0 ? w : 0;
    };
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // An empty or all-space paragraph yields no lines, but its '\n' is still written below, so
        // blank lines survive wrapping.
        const std::string_view para = text.substr(start, end == std::string_view::npos ? end : end - start);
        bool rightToLeft = false;
        const std::vector<Piece> p = Pieces(para, rightToLeft);
        const auto n = static_cast<std::ptrdiff_t>(p.size());
        // Words [a, b) of the paragraph as one line, without the spaces at its ends.
        auto span = [&](std::ptrdiff_t a, std::ptrdiff_t b) {
            return para.substr(p[a].begin, p[b - 1].end - p[a].begin);
        };
        std::vector<std::string_view> lines;
        // A right-to-left paragraph comes in visual order: its first words are at the right end, so its
        // lines are filled from there. A word wider than the box keeps a line of its own.
        if (!rightToLeft) {
            for (std::ptrdiff_t a = 0; a < n;) {
                if (p[a].space) {
                    ++a;
                    continue;
                }
                std::ptrdiff_t b = a + 1;
                // Takes words while the line still fits. The whole span is measured each time
                // because kerning and shaping keep word widths from simply adding up. For "aa bb
                // cc", where only "aa bb" fits, b goes from 1 to 3, the line is pieces [0, 3), and
                // the next starts at "cc" after the space is skipped.
                for (std::ptrdiff_t c = b + 1; c <= n; ++c) {
                    if (p[c - 1].space) continue;
                    if (width(span(a, c)) > wrapWidth) break;
                    b = c;
                }
                lines.push_back(span(a, b));
                a = b;
            }
        } else {
            for (std::ptrdiff_t b = n; b > 0;) {
                if (p[b - 1].space) {
                    --b;
                    continue;
                }
                std::ptrdiff_t a = b - 1;
                // The same fill run backwards: if only "bb cc" of "aa bb cc" fits, it becomes the
                // first line and "aa" the second. The words inside a line keep their order.
                for (std::ptrdiff_t c = a - 1; c >= 0; --c) {
                    if (p[c].space) continue;
                    if (width(span(c, b)) > wrapWidth) break;
                    a = c;
                }
                lines.push_back(span(a, b));
                b = a;
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i) out.append(i ? "\n" : "").append(lines[i]);
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

TextRenderer::KeyView TextRenderer::MakeKey(std::string_view text, const TextStyle& s) {
    // Clamped as Sized and BreakLines would treat them, so equivalent styles share an entry. The
    // vertical alignment is left out because it moves the block without changing its pixels.
    return {text, s.font.value, static_cast<std::uint8_t>(s.align), std::clamp(s.pixelSize, 1, kMaxPixelSize),
            std::max(0, s.wrapWidth)};
}

std::size_t TextRenderer::KeyHash::operator()(const KeyView& k) const noexcept {
    std::size_t h = std::hash<std::string_view>{}(k.text);
    // Overlapping bits or equal hashes cost only time, since KeyEq compares the fields. MakeKey
    // keeps wrap from being negative; a sign-extended value would flood the upper bits.
    const std::uint64_t rest = (std::uint64_t{k.font} << 48) ^ (std::uint64_t{k.align} << 40) ^
                               (static_cast<std::uint64_t>(k.size) << 24) ^
                               static_cast<std::uint64_t>(k.wrap);
    return h ^ (rest * 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
}

// Failures are cached as well, as a block without a texture, so a text that cannot be drawn is not
// retried every frame. The returned reference survives later insertions because unordered_map does
// not move its elements; erasing the entry ends it.
const TextBlock& TextRenderer::Render(std::string_view text, const TextStyle& style) {
    const KeyView key = MakeKey(text, style);
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.lastUsed = frame_;
        hits_++;
        return it->second.block;
    }
    Entry e;
    e.lastUsed = frame_;
    const FontId chosen = Choose(style.font, text);
    TTF_Font* font = Sized(chosen, key.size);
    // Lines are broken here, not by SDL_ttf: it breaks only at spaces (so Chinese runs past the box) and
    // knows nothing of right-to-left lines.
    const std::string s = font ? BreakLines(text, chosen, key.size, key.wrap) : std::string();
    if (font && s.empty()) {
        // An empty text has no texture but keeps the font's height, so a layout still reserves a
        // line for it.
        e.block.size = {0, g_ttf->TTF_FontHeight(font)};
    } else if (font) {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* surface;
        if (s.find('\n') != std::string::npos) {
            // Right-to-left lines start at the right: a block placed at the left keeps its lines flush right.
            const bool rightToLeft = HasArabic(s);
            // The alignment is a setting of the shared font, left over from the last text, so it
            // is set before every wrapped render.
            g_ttf->TTF_SetFontWrappedAlign(font, style.align == HAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                 : style.align == HAlign::Right || rightToLeft
                                                     ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_LEFT);
            // A wrap length of 0 makes SDL_ttf break only at '\n', which keeps the lines chosen by
            // BreakLines.
            surface = g_ttf->TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), white, 0);
        } else {
            surface = g_ttf->TTF_RenderUTF8_Blended(font, s.c_str(), white);
        }
        rasterized_++;
        if (surface) {
            e.block.size = {surface->w, surface->h};
            e.block.texture = backend_.CreateTexture(surface);
            Sdl().SDL_FreeSurface(surface);
        } else {
            LogWarn("cannot render text \"" + s + "\": " + Sdl().SDL_GetError());
        }
    }
    return entries_.emplace(Key{std::string(text), key.font, key.align, key.size, key.wrap}, e)
        .first->second.block;
}

IntSize TextRenderer::MeasureText(std::string_view text, const TextStyle& style) {
    // A hit here does not refresh lastUsed, so measuring alone does not keep a text in the cache.
    if (auto it = entries_.find(MakeKey(text, style)); it != entries_.end()) return it->second.block.size;
    const FontId chosen = Choose(style.font, text);
    TTF_Font* font = Sized(chosen, style.pixelSize);
    if (!font) return {};
    const std::string lines = BreakLines(text, chosen, style.pixelSize, style.wrapWidth);
    if (lines.empty()) return {0, g_ttf->TTF_FontHeight(font)};
    if (lines.find('\n') == std::string::npos) {
        int w = 0, h = 0;
        if (g_ttf->TTF_SizeUTF8(font, lines.c_str(), &w, &h) != 0) return {};
        return {w, h};
    }
    // Several lines: measured by rendering (and the result kept), so the size is exactly what is drawn.
    return Render(text, style).size;
}

int TextRenderer::LineHeight(FontId font, int pixelSize) {
    TTF_Font* f = Sized(font, pixelSize);
    return f ? g_ttf->TTF_FontLineSkip(f) : 0;
}

// A block larger than its box is not cut: centred, it overhangs both sides equally. A width of 101
// in a box at x 10, 200 wide, gives 10 + 49.5 = 59.5, rounded to 60.
FloatRect TextRenderer::Place(IntSize size, FloatRect box, HAlign align, VAlign valign) {
    const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
    float x = box.x, y = box.y;
    if (align == HAlign::Center) x += (box.width - w) * 0.5f;
    if (align == HAlign::Right) x += box.width - w;
    if (valign == VAlign::Middle) y += (box.height - h) * 0.5f;
    if (valign == VAlign::Bottom) y += box.height - h;
    return {std::round(x), std::round(y), w, h};
}

void TextRenderer::Draw(std::string_view text, const TextStyle& style, FloatRect box, Color color,
                        const std::optional<IntRect>& clip) {
    const TextBlock& b = Render(text, style);
    // Checked after Render, so a text faded to zero alpha still counts as used and stays cached.
    if (!b.texture || color.a <= 0.f) return;
    backend_.DrawTexture(b.texture, Quad::FromRect(Place(b.size, box, style.align, style.valign)),
                         {0, 0, 1, 1}, color, clip);
}

void TextRenderer::EndFrame() {
    frame_++;
    // A sweep every few frames is enough: eviction only bounds memory.
    if (frame_ % 30 != 0) return;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With the default of 120 and a sweep every 30 frames, a text goes 121 to 150 frames after
        // its last use. The counter has already moved on, so with a limit of 0 a sweep drops even
        // the texts of the frame just ended.
        if (frame_ - it->second.lastUsed > static_cast<std::uint64_t>(std::max(0, maxUnused_))) {
            if (it->second.block.texture) backend_.DestroyTexture(it->second.block.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
