// Code page 437 glyphs and the UTF-8 conversions of the terminal layer.
#include "platform/Cp437.h"

#include <algorithm>
#include <array>
#include <utility>

// Indexed by the code page byte. No entry is above FFFFh, so 16 bits hold each one and its UTF-8
// takes at most three bytes. Bytes 01h-1Fh stand for their pictures here, not for control codes.
constexpr uint16_t Cp437ToUnicode[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8
};

// Returns the number of bytes written, 1 to 3, with no terminating zero. B0h is 2591h, which goes
// out as E2 96 91.
int GlyphUtf8(uint8_t b, char out[4]) {
    const uint32_t cp = Cp437ToUnicode[b];
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

namespace {

// The glyphs of bytes 01h-FFh other than ASCII's, sorted by code point, each
// with its byte: found by halving rather than by a walk over all 256 (a
// typed character, a cell of a UTF-8 window and a pasted one all ask).
struct GlyphByte {
    uint16_t codePoint;
    uint8_t byte;
};
// 255 bytes less the 95 from 20h to 7Eh leave 160. The count must agree with the test in
// SortedGlyphs, which fills one entry for each byte that passes it.
constexpr size_t GlyphCount = 255 - (0x7E - 0x20 + 1);

// Runs at compile time, as its result initializes a constexpr table. Byte 0 is left out: its entry
// is a blank like that of 20h, and a blank must map back to 20h.
constexpr std::array<GlyphByte, GlyphCount> SortedGlyphs() {
    std::array<GlyphByte, GlyphCount> t{};
    size_t n = 0;
    for (int b = 1; b < 256; ++b)
        if (b < 0x20 || b > 0x7E) t[n++] = GlyphByte{Cp437ToUnicode[b], static_cast<uint8_t>(b)};
    std::sort(t.begin(), t.end(),
              [](const GlyphByte& x, const GlyphByte& y) { return x.codePoint < y.codePoint; });
    return t;
}
constexpr std::array<GlyphByte, GlyphCount> GlyphsByCodePoint = SortedGlyphs();

}  // namespace

// Returns the code page byte, or -1 when there is none. Control codes and 7Fh also give -1, so
// callers that want to keep them must copy them without asking here.
int UnicodeToCp437(uint32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<int>(cp);
    // Other spellings of the same glyphs that terminals and fonts also use.
    if (cp == 0x25B6) return 0x10;
    if (cp == 0x25C0) return 0x11;
    if (cp == 0x03B2) return 0xE1;
    if (cp < 0x80 || cp > 0xFFFF) return -1;
    // lower_bound stops at the first entry not below cp, which need not be cp itself: 20ACh has no
    // glyph and lands on 2190h. Hence the comparison before the byte is taken.
    const auto* found =
        std::lower_bound(GlyphsByCodePoint.begin(), GlyphsByCodePoint.end(), cp,
                         [](const GlyphByte& g, uint32_t value) { return g.codePoint < value; });
    return found != GlyphsByCodePoint.end() && found->codePoint == cp ? found->byte : -1;
}

// Decodes the character at p. cp is set only on Complete; used is the number of bytes to step
// over, and is at least 1 even on failure, so a loop that adds it moves on. Lead bytes C0h, C1h
// and F5h upward are refused at once, since no valid character starts with them.
Utf8Status DecodeUtf8(const uint8_t* p, size_t n, uint32_t& cp, size_t& used) {
    used = 1;
    if (n == 0) return Utf8Status::Incomplete;
    const uint8_t lead = p[0];
    size_t need = 0;
    uint32_t value = 0, minimum = 0;
    if (lead < 0x80) {
        cp = lead;
        return Utf8Status::Complete;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return Utf8Status::Invalid;
    }
    for (size_t i = 1; i < need; ++i) {
        // A character cut off by the end leaves used at 1, so a caller that steps on meets its
        // remaining bytes one by one.
        if (i >= n) return Utf8Status::Incomplete;
        if ((p[i] & 0xC0) != 0x80) {
            // The byte that broke the sequence is not consumed, as it may start a character of its
            // own: in E2 41 used is 1, and 41h is read next.
            used = i;
            return Utf8Status::Invalid;
        }
        value = (value << 6) | (p[i] & 0x3F);
    }
    // From here the sequence has its full length, so a refused one is stepped over whole. The test
    // refuses overlong forms (E0 80 80 gives 0, below 800h), surrogates and values above 10FFFFh.
    used = need;
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return Utf8Status::Invalid;
    cp = value;
    return Utf8Status::Complete;
}

// Appends to out and returns true when something became '?'. Every line end goes out as CR LF. The
// loop stops only once more than maxBytes were added, so out can grow by up to maxBytes + 4 bytes,
// and growth beyond maxBytes shows that the limit was passed.
bool PasteToText(const uint8_t* p, size_t n, size_t maxBytes, bool codePage, std::string& out) {
    bool lost = false;
    out.reserve(out.size() + (n < maxBytes ? n : maxBytes));
    const size_t limit = out.size() + maxBytes;
    size_t i = 0;
    while (i < n && out.size() <= limit) {
        // A run of ASCII without a line end goes over as one block.
        const size_t room = limit + 1 - out.size();
        // Ends the run one byte past the limit at the latest. Comparing n - i with room first
        // keeps the end within the input.
        const size_t stop = n - i < room ? n : i + room;
        size_t j = i;
        while (j < stop && p[j] < 0x80 && p[j] != '\r' && p[j] != '\n') ++j;
        if (j > i) {
            out.append(reinterpret_cast<const char*>(p + i), j - i);
            i = j;
            continue;
        }
        const uint8_t b = p[i];
        if (b == '\r' || b == '\n') {
            // CR LF counts as one line end; LF alone and CR alone likewise.
            i += (b == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
            out += "\r\n";
            continue;
        }
        uint32_t cp = 0;
        size_t used = 1;
        // Only bytes of 80h and above get here, the others having been handled above. A bad
        // sequence becomes one '?' for the used bytes it spans, so E2 96 at the very end gives
        // two.
        if (DecodeUtf8(p + i, n - i, cp, used) != Utf8Status::Complete) {
            lost = true;
            out += '?';
        } else if (!codePage) {
            out.append(reinterpret_cast<const char*>(p + i), used);
        } else {
            const int mapped = UnicodeToCp437(cp);
            lost |= mapped < 0;
            out += mapped < 0 ? '?' : static_cast<char>(mapped);
        }
        i += used;
    }
    return lost;
}

// Keeps the text in UTF-8, unlike a call with codePage set; replaced may be null when the caller
// does not need to know.
std::string PasteText(const uint8_t* p, size_t n, size_t maxBytes, bool* replaced) {
    std::string out;
    const bool lost = PasteToText(p, n, maxBytes, false, out);
    if (replaced != nullptr) *replaced = lost;
    return out;
}

bool Utf8ToCp437(const uint8_t* p, size_t n, std::string& out) {
    bool lost = false;
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n;) {
        const uint8_t b = p[i];
        // ASCII is copied without a lookup, control codes included: UnicodeToCp437 gives -1 for
        // them, which would turn each line break into '?'.
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t used = 1;
        // Stays -1 when decoding fails, so a bad sequence and a character without a glyph both end
        // as '?' and count as lost.
        int mapped = -1;
        if (DecodeUtf8(p + i, n - i, cp, used) == Utf8Status::Complete) mapped = UnicodeToCp437(cp);
        lost |= mapped < 0;
        out += mapped < 0 ? '?' : static_cast<char>(mapped);
        i += used;
    }
    return lost;
}

void Cp437ToUtf8(const uint8_t* p, size_t n, std::string& out) {
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) {
        // Bytes below 80h must not go through GlyphUtf8, which would turn a CR (0Dh) into the note
        // 266Ah.
        if (p[i] < 0x80) {
            out += static_cast<char>(p[i]);
            continue;
        }
        char glyph[4];
        out.append(glyph, static_cast<size_t>(GlyphUtf8(p[i], glyph)));
    }
}
