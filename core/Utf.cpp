/*
 * Converts between UTF-8 bytes and UTF-16 text through one decoder, DecodeAt, and two encoders,
 * AppendUtf8 and AppendUtf16. The lenient and strict readers differ only in what an invalid
 * sequence does: it becomes U+FFFD or ends the call with nullopt. The path functions map each byte
 * of an invalid sequence to a surrogate in U+DC80..U+DCFF and back. PathTextToBytes decodes its
 * own result again to prove the round trip gives back the same text.
 */
#include "core/Utf.h"

namespace {

constexpr char32_t Replacement = 0xFFFD;

// Expects a code point up to 0x10FFFF; U+00E9 is below 0x800, so it becomes two bytes: 0xC0 | 3 =
// 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // For U+1F600, c becomes 0xF600; 0xF600 >> 10 is 0x3D and its low ten bits are 0x200,
        // giving 0xD83D 0xDE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// The one UTF-8 decoder: the sequence at i, valid or not. An invalid one
// spans its lead byte and the continuation bytes that follow it, up to the
// count the lead announces: the stretch that one U+FFFD stands for.
struct TSequence {
    char32_t CodePoint = 0;
    std::size_t Length = 1;
    bool Valid = false;
};

// Precondition: i < bytes.size().
TSequence DecodeAt(std::string_view bytes, std::size_t i)
{
    const auto b = static_cast<unsigned char>(bytes[i]);
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t min = 0;
    if (b < 0x80) {
        return { b, 1, true };
    } else if ((b & 0xE0) == 0xC0) {
        extra = 1, c = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, c = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, c = b & 0x07, min = 0x10000;
    } else {
        // A continuation byte or 0xF8..0xFF as lead is a one-byte invalid sequence.
        return {};
    }
    std::size_t length = 1;
    // Stops at the first byte that is not a continuation, or at the end, and leaves it for the
    // next call: for E2 82 41, length stops at 2 and 'A' is decoded next.
    for (; length <= extra && i + length < bytes.size(); ++length) {
        const auto next = static_cast<unsigned char>(bytes[i + length]);
        if ((next & 0xC0) != 0x80) {
            break;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // min refuses overlong forms (C0 80 decodes to 0, below 0x80), the cap refuses F4 90 80 80 and
    // F5..F7 leads, and the range test refuses encoded surrogates such as ED A0 80.
    const bool valid = length == extra + 1 && c >= min && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    return { c, length, valid };
}

constexpr char16_t EscapeBase = 0xDC00;

bool IsEscape(char16_t c) { return c >= 0xDC80 && c <= 0xDCFF; }

} // namespace

std::u16string Utf8ToUtf16(std::string_view bytes)
{
    std::u16string out;
    // Each byte yields at most one UTF-16 unit, and a four-byte sequence yields two, so the byte
    // count is an upper bound.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const TSequence sequence = DecodeAt(bytes, i);
        // One U+FFFD stands for the whole invalid stretch: C0 80 gives one replacement, not two.
        AppendUtf16(out, sequence.Valid ? sequence.CodePoint : Replacement);
        i += sequence.Length;
    }
    return out;
}

std::optional<std::u16string> StrictUtf8ToUtf16(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const TSequence sequence = DecodeAt(bytes, i);
        if (!sequence.Valid) {
            return std::nullopt;
        }
        AppendUtf16(out, sequence.CodePoint);
        i += sequence.Length;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate followed by a low one is combined: D83D DE00 gives 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = Replacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string PathBytesToText(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (const TSequence sequence = DecodeAt(bytes, i); sequence.Valid) {
            AppendUtf16(out, sequence.CodePoint);
            i += sequence.Length;
        } else {
            // Only the lead byte is escaped and i moves on by one, so each following continuation
            // byte is decoded again and escaped on its own: E2 82 41 gives U+DCE2, U+DC82, 'A'.
            // Bytes below 0x80 always decode validly, so escapes land only in U+DC80..U+DCFF.
            out += static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[i]));
            ++i;
        }
    }
    return out;
}

std::optional<std::string> PathTextToBytes(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // POSIX byte strings end at a NUL, so a path text that holds one names no file.
        if (c == 0) {
            return std::nullopt;
        }
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (IsEscape(c)) {
            out += static_cast<char>(c - EscapeBase);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            return std::nullopt;
        } else {
            AppendUtf8(out, c);
        }
    }
    // Escapes that happen to spell valid UTF-8 are not how those bytes read.
    if (PathBytesToText(out) != text) {
        return std::nullopt;
    }
    return out;
}

std::u16string PathDisplayText(std::u16string_view text)
{
    static constexpr char16_t Hex[] = u"0123456789ABCDEF";
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool paired = (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF);
        if (paired) {
            out += c;
            out += text[++i];
        } else if (IsEscape(c)) {
            // U+DCFF is shown as "\xFF".
            const unsigned byte = c - EscapeBase;
            out += u"\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0x0F];
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // Unpaired surrogates that are not escapes are shown as U+FFFD, so every shown text
            // can be encoded.
            out += static_cast<char16_t>(Replacement);
        } else {
            out += c;
        }
    }
    return out;
}
