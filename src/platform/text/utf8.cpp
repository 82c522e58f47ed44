/*
 * Converts between UTF-8 and code points without ever failing: input that is not valid becomes
 * kReplacementChar in either direction. DecodeUtf8 checks each sequence in full before accepting
 * it, and EncodeUtf8 builds its result through AppendUtf8, one code point at a time.
 */
#include "platform/text/utf8.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view utf8) {
    std::u32string out;
    // An upper bound, as each code point pushed uses up at least one byte.
    out.reserve(utf8.size());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        // The lead byte gives the number of continuation bytes and the top bits of the value.
        // minimum is the smallest value that needs this length, so overlong forms are refused: C0
        // AF decodes to 0x2F, below 0x80.
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, minimum = 0x10000;
        } else {
            // Reached by a continuation byte with no lead before it and by the bytes F8 to FF.
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        bool ok = i + extra < n;  // false when the text ends inside the sequence
        for (int k = 1; ok && k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(utf8[i + k]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
            } else {
                // For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
                cp = (cp << 6) | (b & 0x3F);
            }
        }
        // The upper limit is needed because a four-byte sequence can carry values up to 0x1FFFFF.
        // Surrogates are refused since they are not characters on their own.
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Resynchronise on the next byte so one bad byte costs one replacement.
            out.push_back(kReplacementChar);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Replaces the same values the decoder refuses, so the bytes written here always decode again.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementChar;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // U+0661 gives 0xC0 | 0x19 and 0x80 | 0x21, the bytes D9 A1.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string out;
    // Only a starting size: code points from U+0800 up take three or four bytes, and the string
    // grows when needed.
    out.reserve(codePoints.size() * 2);
    for (char32_t cp : codePoints) AppendUtf8(out, cp);
    return out;
}

}  // namespace engine
