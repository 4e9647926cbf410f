// Characters of UTF-8 text through utf8proc: grapheme cluster breaks, widths,
// case mappings and categories. ASCII, most of any text, is settled before
// the library is asked.
#include "platform/Unicode.h"

#include <utf8proc.h>

#include "platform/Cp437.h"

namespace {

constexpr uint32_t FirstRegionalIndicator = 0x1F1E6, LastRegionalIndicator = 0x1F1FF;
constexpr uint32_t CapitalIWithDot = 0x130;  // folds to nothing simpler: "i" needs U+0307 too

bool IsRegionalIndicator(uint32_t cp) {
    return cp >= FirstRegionalIndicator && cp <= LastRegionalIndicator;
}

// The cells of a cluster from its first code point; a flag (two regional
// indicators) is one wide character.
int ClusterCells(uint32_t first, bool flag) {
    if (first < 0x80) return 1;
    if (flag) return 2;
    const int w = utf8proc_charwidth(static_cast<utf8proc_int32_t>(first));
    return w <= 0 ? 1 : w;
}

// A position that is surely a character boundary, at or before `at`: the
// text's start, a control byte or the byte after one, or an ASCII byte after
// an ASCII byte (no rule of Unicode joins two of those, CR LF aside, and the
// editor keeps CR and LF apart).
size_t SafeStart(const uint8_t* text, size_t at) {
    size_t s = at;
    while (s > 0) {
        const uint8_t b = text[s];
        if (b < 0x80 && (IsControlByte(b) || text[s - 1] < 0x80)) break;
        if (IsControlByte(text[s - 1])) break;
        --s;
    }
    return s;
}

// The cells of a code point whose width is known without the library: Latin,
// Greek and Cyrillic letters, punctuation, currency and letterlike symbols,
// arrows and box drawing (one cell; the combining marks and the format
// characters among them are left out), CJK ideographs (two). 0 when the
// library must tell. None of them joins an ASCII character after it.
int KnownCells(uint32_t cp) {
    if (cp < 0x4E00) {
        if ((cp >= 0xA0 && cp <= 0x2FF) || (cp >= 0x370 && cp <= 0x47F) ||
            (cp >= 0x4C0 && cp <= 0x4FF) || (cp >= 0x2010 && cp <= 0x2027) ||
            (cp >= 0x2030 && cp <= 0x205E) || (cp >= 0x20A0 && cp <= 0x20C0) ||
            (cp >= 0x2100 && cp <= 0x214F) || (cp >= 0x2190 && cp <= 0x21FF) ||
            (cp >= 0x2500 && cp <= 0x259F))
            return 1;
        return 0;
    }
    return cp <= 0x9FFF ? 2 : 0;
}

// The cells of the two- or three-byte character at text[at] when the byte
// after it is ASCII (so that no mark or joiner ends it) and its width is
// known without the library; 0 when the library must tell.
int CommonCharacterCells(const uint8_t* text, size_t n, size_t at) {
    const uint8_t b = text[at];
    if (b >= 0xC2 && b <= 0xDF) {
        if (at + 2 >= n || (text[at + 1] & 0xC0) != 0x80 || text[at + 2] >= 0x80) return 0;
        return KnownCells((uint32_t{b} & 0x1F) << 6 | (text[at + 1] & 0x3F));
    }
    if (b >= 0xE1 && b <= 0xE9) {
        if (at + 3 >= n || (text[at + 1] & 0xC0) != 0x80 || (text[at + 2] & 0xC0) != 0x80 ||
            text[at + 3] >= 0x80)
            return 0;
        return KnownCells((uint32_t{b} & 0x0F) << 12 | (text[at + 1] & 0x3Fu) << 6 |
                          (text[at + 2] & 0x3F));
    }
    return 0;
}

}  // namespace

uint32_t CodePointAt(const uint8_t* text, size_t n, size_t at, size_t& used) {
    const uint8_t b = text[at];
    used = 1;
    if (b < 0x80) return b;
    uint32_t cp = 0;
    if (DecodeUtf8(text + at, n - at, cp, used) == Utf8Status::Complete) return cp;
    used = 1;
    return InvalidByteBase + b;
}

size_t NextCharBoundary(const uint8_t* text, size_t n, size_t at, int* width) {
    const uint8_t b = text[at];
    if (b < 0x80 && (IsControlByte(b) || at + 1 >= n || text[at + 1] < 0x80)) {
        // A control byte, or ASCII followed by ASCII (or nothing).
        if (width != nullptr) *width = 1;
        return at + 1;
    }
    if (const int cells = CommonCharacterCells(text, n, at); cells != 0) {
        if (width != nullptr) *width = cells;
        return at + (b < 0xE0 ? 2 : 3);
    }
    size_t used = 1;
    const uint32_t first = CodePointAt(text, n, at, used);
    if (first >= InvalidByteBase) {
        if (width != nullptr) *width = 1;
        return at + 1;
    }
    utf8proc_int32_t state = 0;
    uint32_t previous = first;
    bool flag = false;
    size_t p = at + used;
    while (p < n) {
        if (IsControlByte(text[p])) break;
        const uint32_t next = CodePointAt(text, n, p, used);
        if (next >= InvalidByteBase) break;
        if (utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(previous),
                                             static_cast<utf8proc_int32_t>(next), &state))
            break;
        flag = flag || (IsRegionalIndicator(first) && IsRegionalIndicator(next));
        previous = next;
        p += used;
    }
    if (width != nullptr) *width = ClusterCells(first, flag);
    return p;
}

size_t PrevCharBoundary(const uint8_t* text, size_t n, size_t at) {
    const size_t k = at - 1;
    const uint8_t b = text[k];
    if (b < 0x80 && (IsControlByte(b) || k == 0 || text[k - 1] < 0x80)) return k;
    // Forward from a sure boundary: clusters are told apart left to right.
    size_t p = SafeStart(text, k), last = p;
    while (p < at) {
        last = p;
        p = NextCharBoundary(text, n, p);
    }
    return last;
}

bool IsCharBoundary(const uint8_t* text, size_t n, size_t at) {
    if (at == 0 || at >= n) return true;
    const uint8_t b = text[at], before = text[at - 1];
    if (IsControlByte(b) || IsControlByte(before) || (b < 0x80 && before < 0x80)) return true;
    size_t p = SafeStart(text, at - 1);
    while (p < at) p = NextCharBoundary(text, n, p);
    return p == at;
}

int CharWidth(const uint8_t* ch, size_t n) {
    int width = 1;
    if (n > 0) NextCharBoundary(ch, n, 0, &width);
    return width;
}

bool ShowsOnPlaceholder(uint32_t cp) {
    if (cp < 0x80 || cp >= InvalidByteBase || KnownCells(cp) != 0) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
        // Controls, format characters (direction overrides among them) and
        // the line and paragraph separators act rather than show; a mark
        // that starts a character has nothing to stand on.
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME: return true;
        default: return utf8proc_charwidth(static_cast<utf8proc_int32_t>(cp)) == 0;
    }
}

bool IsMarkCodePoint(uint32_t cp) {
    if (cp < 0x300 || cp >= InvalidByteBase) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME: return true;
        default: return false;
    }
}

uint32_t FoldCodePoint(uint32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    if (cp >= InvalidByteBase) return cp;
    utf8proc_int32_t folded[4];
    utf8proc_int32_t boundClass = 0;
    const utf8proc_ssize_t n = utf8proc_decompose_char(static_cast<utf8proc_int32_t>(cp), folded, 4,
                                                       UTF8PROC_CASEFOLD, &boundClass);
    if (n == 1) return static_cast<uint32_t>(folded[0]);
    // The library keeps only the full folding: where it gives more than one
    // code point ("ß" to "ss") the simple folding is the lower case ("ẞ" to
    // "ß"), or the character itself.
    if (cp == CapitalIWithDot) return cp;
    return static_cast<uint32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
}

uint32_t CompatibilityBase(uint32_t cp) {
    if (cp < 0x80 || cp >= InvalidByteBase) return cp;
    // The longest decomposition Unicode has is 18 code points.
    utf8proc_int32_t parts[18];
    utf8proc_int32_t boundClass = 0;
    const utf8proc_ssize_t n = utf8proc_decompose_char(
        static_cast<utf8proc_int32_t>(cp), parts, 18,
        static_cast<utf8proc_option_t>(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT), &boundClass);
    return n >= 1 ? static_cast<uint32_t>(parts[0]) : cp;
}

uint32_t UpperCodePoint(uint32_t cp) {
    if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 32 : cp;
    if (cp >= InvalidByteBase) return cp;
    return static_cast<uint32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp)));
}

uint32_t LowerCodePoint(uint32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
    if (cp >= InvalidByteBase) return cp;
    return static_cast<uint32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(cp)));
}

bool IsUpperCodePoint(uint32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z';
    return cp < InvalidByteBase && utf8proc_isupper(static_cast<utf8proc_int32_t>(cp)) != 0;
}

bool IsLowerCodePoint(uint32_t cp) {
    if (cp < 0x80) return cp >= 'a' && cp <= 'z';
    return cp < InvalidByteBase && utf8proc_islower(static_cast<utf8proc_int32_t>(cp)) != 0;
}

bool IsLetterCodePoint(uint32_t cp) {
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z');
    if (cp >= InvalidByteBase) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(cp))) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO: return true;
        default: return false;
    }
}

int EncodeUtf8(uint32_t cp, uint8_t out[4]) {
    if (cp < 0x80) {
        out[0] = static_cast<uint8_t>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<uint8_t>(0xC0 | (cp >> 6));
        out[1] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<uint8_t>(0xE0 | (cp >> 12));
        out[1] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<uint8_t>(0xF0 | (cp >> 18));
    out[1] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
    return 4;
}

bool IsValidUtf8(const uint8_t* text, size_t n) {
    for (size_t i = 0; i < n;) {
        if (text[i] < 0x80) {
            ++i;
            continue;
        }
        size_t used = 1;
        if (CodePointAt(text, n, i, used) >= InvalidByteBase) return false;
        i += used;
    }
    return true;
}
