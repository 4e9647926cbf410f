// OSC 52: the text converted for the desktop, base64, and the sequence that
// carries it (ESC ] 52 ; c ; ... BEL), cut into DCS pieces for GNU screen.
#include "platform/Clipboard.h"

#include "platform/Cp437.h"

namespace {

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Base64 bytes screen passes on in one DCS string: its buffer for such a
// string is short (a few hundred bytes).
constexpr size_t ScreenPieceBytes = 76;

// Turns each three bytes into four digits and pads the last group with '='. The reserve is exact:
// 4 bytes give (4 + 2) / 3 * 4 = 8 characters, and empty input gives an empty string.
std::string Base64(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The casts to uint8_t keep a char of 80h or more from being sign-extended over the bytes
        // beside it.
        const uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16 |
                           static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        out += Base64Digits[n >> 18];
        out += Base64Digits[(n >> 12) & 63];
        out += Base64Digits[(n >> 6) & 63];
        out += Base64Digits[n & 63];
    }
    // One byte left gives two digits and "==", two give three digits and "=". "A" (41h) makes n
    // 410000h, whose top two groups are both 16: "QQ==".
    if (const size_t rest = bytes.size() - i; rest > 0) {
        uint32_t n = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
        if (rest == 2) n |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
        out += Base64Digits[n >> 18];
        out += Base64Digits[(n >> 12) & 63];
        out += rest == 2 ? Base64Digits[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace

std::string ClipboardText(const uint8_t* bytes, size_t length, bool utf8) {
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const uint8_t b = bytes[i];
        if (b == '\r') {
            out += '\n';
            if (i + 1 < length && bytes[i + 1] == '\n') ++i;
        } else if (b >= 0x80 && !utf8) {
            char glyph[4];
            // GlyphUtf8 writes no terminating zero, so the count it returns sets the length.
            out.append(glyph, static_cast<size_t>(GlyphUtf8(b, glyph)));
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

bool AppendClipboardSequence(std::string& out, std::string_view utf8, bool screenPassthrough) {
    // The same formula as the length of Base64's result, tested first so that out stays untouched
    // on refusal: 76800 bytes make exactly 102400 digits and pass, 76801 do not.
    if ((utf8.size() + 2) / 3 * 4 > MaxClipboardBase64) return false;
    const std::string encoded = Base64(utf8);
    if (!screenPassthrough) {
        out += "\x1b]52;c;";
        out += encoded;
        out += '\a';
        return true;
    }
    out += "\x1bP\x1b]52;c;";
    for (size_t at = 0; at < encoded.size(); at += ScreenPieceBytes) {
        // Closes one DCS string and opens the next between two pieces: 100 digits go out as 76 and
        // 24. The closing BEL belongs to the inner sequence, so it must come before the last ESC
        // \.
        if (at > 0) out += "\x1b\\\x1bP";
        out.append(encoded, at, ScreenPieceBytes);
    }
    out += "\a\x1b\\";
    return true;
}
