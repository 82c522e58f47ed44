/*
 * Rewrites Arabic text so that a simple left-to-right renderer can draw it. ShapeArabic decodes
 * the UTF-8, passes each line to ShapeLine and encodes the result; ShapeLine filters the
 * characters, then has FriBidi work out directions, join letters and reorder. Lines share no
 * state, so each one gets its own base direction.
 */
#include "platform/text/arabic.h"

#include <fribidi.h>

#include <vector>

#include "platform/text/utf8.h"

namespace engine {

bool IsHaraka(char32_t c) {
    // The gaps are deliberate: U+06DD, U+06DE, U+06E5, U+06E6 and U+06E9 lie among these ranges
    // but are not combining marks.
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670 || (c >= 0x0610 && c <= 0x061A) ||
           (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
           (c >= 0x06EA && c <= 0x06ED);
}

namespace {

void ShapeLine(std::u32string_view line, const ArabicOptions& options, std::u32string& out) {
    std::vector<FriBidiChar> str;
    str.reserve(line.size());
    for (char32_t c : line) {
        if (!options.keepHarakat && IsHaraka(c)) continue;
        // '7' becomes U+0667. This happens before the types are read because the two digit sets
        // have different bidirectional types, which affects the levels.
        if (options.easternDigits && c >= U'0' && c <= U'9') c = 0x0660 + (c - U'0');
        str.push_back(c);
    }
    if (str.empty()) return;

    const auto len = static_cast<FriBidiStrIndex>(str.size());
    std::vector<FriBidiCharType> types(str.size());
    std::vector<FriBidiBracketType> brackets(str.size());
    std::vector<FriBidiLevel> levels(str.size());
    std::vector<FriBidiArabicProp> joining(str.size());
    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    // A weak right-to-left base: the first strong letter decides, and right to left applies only
    // if there is none. The call below stores the resolved direction in base, which the reordering
    // then uses.
    FriBidiParType base = FRIBIDI_PAR_WRTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()) == 0) {
        // Only an allocation failure gets here; unshaped text beats no text.
        out.append(line);
        return;
    }
    // Joining and shaping depend on a letter's neighbours in reading order, so both must be done
    // before fribidi_reorder_line moves anything.
    fribidi_get_joining_types(str.data(), len, joining.data());
    fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    fribidi_shape(flags, levels.data(), len, joining.data(), str.data());
    if (fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), str.data(), nullptr) == 0) {
        // Falls back to the untouched input line, since str has already been shaped.
        out.append(line);
        return;
    }

    // A ligature leaves a zero-width filler where its second letter was.
    for (FriBidiChar c : str) {
        if (c != FRIBIDI_CHAR_FILL) out.push_back(c);
    }
}

}  // namespace

std::string ShapeArabic(const std::string& utf8, ArabicOptions options) {
    const std::u32string text = DecodeUtf8(utf8);
    std::u32string out;
    out.reserve(text.size());
    size_t start = 0;
    while (true) {
        const size_t end = text.find(U'\n', start);
        // For the last line end is npos, and substr cuts the oversized count to what remains. Text
        // ending in '\n' gets one final empty line, so the number of line breaks is kept.
        ShapeLine(std::u32string_view(text).substr(start, end - start), options, out);
        if (end == std::u32string::npos) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return EncodeUtf8(out);
}

}  // namespace engine
