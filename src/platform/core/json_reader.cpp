/*
 * Parses a JSON text in one forward pass and builds the value directly, with no separate token
 * stage. The first byte of a value picks the method that reads it, and Object and Array call back
 * into Value for their contents. The methods share one cursor, p_, which only moves forward, and a
 * false from one of them is passed straight up, so the read ends at the first thing not accepted.
 * The output may be half built by then, which is why ReadPlainJson returns it only when Document
 * succeeds.
 */
#include "platform/core/json_reader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace engine {
namespace {

// Deeper nesting goes to the general parser, which keeps its own stack.
constexpr int kMaxDepth = 200;

class Reader {
  public:
    // Keeps pointers into the caller's text, not a copy, so the text must outlive the Reader.
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool Document(Json& out) {
        if (end_ - p_ >= 3 && std::string_view(p_, 3) == "\xEF\xBB\xBF") p_ += 3;  // a byte-order mark
        if (!Skip() || !Value(out, 0) || !Skip()) return false;
        // Anything left over declines the text, such as the second value in "1 2".
        return p_ == end_;
    }

  private:
    // Whitespace and comments, as the general parser skips them between tokens.
    bool Skip() {
        while (p_ < end_) {
            const char c = *p_;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++p_;
            } else if (c == '/') {
                // A lone slash at the very end; the check also keeps p_[1] inside the text.
                if (end_ - p_ < 2) return false;
                if (p_[1] == '/') {
                    // To the end of the line; a NUL ends it too, and is taken with it.
                    p_ += 2;
                    while (p_ < end_ && *p_ != '\n' && *p_ != '\r' && *p_ != '\0') ++p_;
                    // A comment on the last line may lack a line end, and then the cursor must
                    // stay at end_.
                    if (p_ < end_) ++p_;
                } else if (p_[1] == '*') {
                    // A NUL before the close is an unclosed comment.
                    const std::string_view rest(p_ + 2, static_cast<size_t>(end_ - p_ - 2));
                    const size_t close = rest.find("*/");
                    if (close == std::string_view::npos ||
                        rest.substr(0, close).find('\0') != std::string_view::npos)
                        return false;
                    p_ += 2 + close + 2;
                } else {
                    return false;
                }
            } else {
                break;
            }
        }
        // Also true at the end of the text, so callers must compare p_ with end_ before they read
        // a byte.
        return true;
    }

    // Expects the cursor on the value's first byte, so callers run Skip first. The depth is the
    // number of containers around the value: a top-level array gets 1, the 200th nested one is
    // still read and the 201st is declined.
    bool Value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                return Literal("true", out, Json(true));
            case 'f':
                return Literal("false", out, Json(false));
            case 'n':
                return Literal("null", out, Json(nullptr));
            default:
                return Number(out);
        }
    }

    // Does not look at the byte after the word: "truex" passes here, and the caller declines it
    // when it meets the x.
    bool Literal(std::string_view word, Json& out, Json value) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        out = std::move(value);
        return true;
    }

    bool Object(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = Json::object();
        if (!Skip()) return false;
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return true;
        }
        std::string key;
        while (true) {
            // String steps over its first byte unseen, so the quote must be checked here. The same
            // check declines the trailing comma in {"a":1,}.
            if (p_ == end_ || *p_ != '"' || !String(key) || !Skip()) return false;
            if (p_ == end_ || *p_ != ':') return false;
            ++p_;
            // A repeated key keeps its last value, as the general parser does.
            if (!Skip() || !Value(out[key], depth) || !Skip() || p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            if (!Skip()) return false;
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++p_;
        out = Json::array();
        if (!Skip()) return false;
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return true;
        }
        while (true) {
            // The element is parsed in place in a fresh null slot. The reference from back() is
            // done with before the next push_back, which may move the elements. In "[1,]" the new
            // slot meets the bracket, which Number declines.
            out.push_back(Json());
            if (!Value(out.back(), depth) || !Skip() || p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return true;
            }
            if (*p_ != ',') return false;
            ++p_;
            if (!Skip()) return false;
        }
    }

    // A string with the simple escapes; its bytes must be well-formed UTF-8 with no control characters.
    bool String(std::string& out) {
        // The caller has already seen the opening quote.
        ++p_;
        out.clear();
        // Start of the bytes not yet copied; plain stretches are appended in one go. In ab\ncd,
        // "ab" is appended at the backslash, then the line feed, then "cd" at the closing quote.
        const char* run = p_;
        while (p_ < end_) {
            // Where char is signed, bytes from 0x80 up would be negative and fail the control
            // character test below.
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                out.append(run, p_);
                if (++p_ == end_) return false;
                switch (*p_) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    default:
                        return false;  // \u and anything else: the general parser's
                }
                // Continues after the escape letter, so neither it nor the backslash is copied
                // again.
                run = ++p_;
            } else if (c < 0x80) {
                ++p_;
            } else if (!Utf8()) {
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    // One well-formed multi-byte UTF-8 sequence (no overlong forms, no surrogates, at most U+10FFFF).
    bool Utf8() {
        const auto at = [this](ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto c = at(0);
        int n = 0;
        // Range of the second byte only; four lead bytes narrow it below, and later bytes use the
        // full 0x80 to 0xBF.
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            // E0 9F BF would be U+07FF, which fits in two bytes.
            if (c == 0xE0) lo = 0xA0;
            // ED A0 80 would be U+D800, the first surrogate.
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            // F0 8F BF BF would be U+FFFF, which fits in three bytes.
            if (c == 0xF0) lo = 0x90;
            // F4 90 80 80 would be U+110000, one past the last code point.
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // The sequence takes n + 1 bytes, so exactly n left is one too few.
        if (end_ - p_ <= n) return false;
        if (at(1) < lo || at(1) > hi) return false;
        for (int i = 2; i <= n; ++i)
            if (at(i) < 0x80 || at(i) > 0xBF) return false;
        p_ += n + 1;
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: integers as 64-bit signed (negative) or unsigned,
    // the rest as doubles, as the general parser stores them.
    bool Number(Json& out) {
        const char* start = p_;
        bool integer = true;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') {
            // No digit may follow a leading zero: "01" stops here as 0, and the caller declines
            // the 1.
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        } else {
            return false;
        }
        if (p_ < end_ && *p_ == '.') {
            // The spelling decides the type, not the value: 1.0 and 1e3 become doubles.
            integer = false;
            if (++p_ == end_ || *p_ < '0' || *p_ > '9') return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            if (++p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        }
        if (integer) {
            // The sign picks the type, so -5 is stored signed and 5 unsigned; "-0" becomes the
            // integer 0.
            if (*start == '-') {
                std::int64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec != std::errc() || r.ptr != p_) return false;  // out of range: the general parser's
                out = v;
            } else {
                std::uint64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                // 18446744073709551615 is the largest that fits; one more is declined.
                if (r.ec != std::errc() || r.ptr != p_) return false;
                out = v;
            }
            return true;
        }
        // Correctly rounded and independent of the locale; out of range either way is declined.
        double v = 0;
        const auto r = std::from_chars(start, p_, v);
        if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(v)) return false;
        out = v;
        return true;
    }

    const char* p_;
    // One past the last byte and not to be read: the text need not end in a NUL.
    const char* end_;
};

}  // namespace

std::optional<Json> ReadPlainJson(std::string_view text) {
    Json out;
    if (!Reader(text).Document(out)) return std::nullopt;
    return out;
}

}  // namespace engine
