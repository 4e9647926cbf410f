// ASCII stand-ins: one table for the code page's glyphs, a few rules and
// names for the rest of Unicode, and the compatibility decomposition for the
// letters with marks and the full-width forms.
#include "platform/StandIns.h"

#include "platform/Cp437.h"
#include "platform/Unicode.h"

namespace {

// The glyphs of the control bytes 00h-1Fh: faces, suits, notes, arrows.
constexpr char ControlGlyphs[] = " oo*****#o#oodd*><|!PS-|^v><L-^v";
// The code page's upper half, 80h-FFh, a row of sixteen per line.
constexpr char UpperGlyphs[] =
    "CueaaaaceeeiiiAA"   // 80h: accented letters
    "EaAooouuyOUcLYPf"   // 90h: more letters, currencies
    "aiounNao?--//!<>"   // A0h: letters, inverted marks, fractions, guillemets
    "###|++++++|+++++"   // B0h: shades, frames
    "++++-++++++++-++"   // C0h: frames
    "+++++++++++#####"   // D0h: frames, blocks
    "asGpSsutFOOd8fen"   // E0h: Greek, infinity
    "=+><()/~o..vn2# ";  // F0h: mathematics, the no-break space
static_assert(sizeof ControlGlyphs == 32 + 1 && sizeof UpperGlyphs == 128 + 1);

// The box-drawing characters beyond the code page: a line across is "-", a
// line down "|", the diagonals themselves, and corners and joints "+".
constexpr uint16_t LinesAcross[] = {0x2500, 0x2501, 0x2504, 0x2505, 0x2508, 0x2509, 0x254C, 0x254D,
                                    0x2550, 0x2574, 0x2576, 0x2578, 0x257A, 0x257C, 0x257E};
constexpr uint16_t LinesDown[] = {0x2502, 0x2503, 0x2506, 0x2507, 0x250A, 0x250B, 0x254E, 0x254F,
                                  0x2551, 0x2575, 0x2577, 0x2579, 0x257B, 0x257D, 0x257F};

char BoxStandIn(uint32_t cp) {
    for (uint16_t c : LinesAcross)
        if (c == cp) return '-';
    for (uint16_t c : LinesDown)
        if (c == cp) return '|';
    if (cp == 0x2571) return '/';
    if (cp == 0x2572) return '\\';
    if (cp == 0x2573) return 'X';
    return '+';
}

// Geometric shapes beyond the code page: circles, triangles by the way they
// point, squares and the rest as blocks.
char ShapeStandIn(uint32_t cp) {
    if (cp >= 0x25B2 && cp <= 0x25B5) return '^';
    if (cp >= 0x25B6 && cp <= 0x25BB) return '>';
    if (cp >= 0x25BC && cp <= 0x25BF) return 'v';
    if (cp >= 0x25C0 && cp <= 0x25C5) return '<';
    if ((cp >= 0x25CB && cp <= 0x25CF) || cp == 0x25EF) return 'o';
    return '#';
}

// Characters whose decomposition gives no ASCII, or a worse one (a
// diaeresis alone decomposes to a blank and a mark): Latin letters without a
// decomposition, signs, quotation marks, arrows.
struct NamedStandIn {
    uint16_t codePoint;
    char standIn;
};
constexpr NamedStandIn Named[] = {
    {0x00A4, '*'},  {0x00A6, '|'}, {0x00A8, '"'}, {0x00A9, 'c'}, {0x00AE, 'R'},  {0x00AF, '-'},
    {0x00B4, '\''}, {0x00B8, ','}, {0x00BE, '/'}, {0x00D0, 'D'}, {0x00D7, 'x'},  {0x00D8, 'O'},
    {0x00DE, 'P'},  {0x00F0, 'd'}, {0x00F8, 'o'}, {0x00FE, 'p'}, {0x0110, 'D'},  {0x0111, 'd'},
    {0x0126, 'H'},  {0x0127, 'h'}, {0x0131, 'i'}, {0x0141, 'L'}, {0x0142, 'l'},  {0x014A, 'N'},
    {0x014B, 'n'},  {0x0152, 'O'}, {0x0153, 'o'}, {0x0166, 'T'}, {0x0167, 't'},  {0x2016, '|'},
    {0x2017, '_'},  {0x2020, '+'}, {0x2021, '+'}, {0x2030, '%'}, {0x2032, '\''}, {0x2033, '"'},
    {0x2039, '<'},  {0x203A, '>'}, {0x2044, '/'}, {0x20AC, 'E'}, {0x2190, '<'},  {0x2191, '^'},
    {0x2192, '>'},  {0x2193, 'v'}, {0x2194, '-'}, {0x2195, '|'}, {0x2196, '\\'}, {0x2197, '/'},
    {0x2198, '\\'}, {0x2199, '/'}, {0x21D0, '<'}, {0x21D1, '^'}, {0x21D2, '>'},  {0x21D3, 'v'},
    {0x21D4, '-'},  {0x2212, '-'}, {0x2215, '/'}, {0x2217, '*'}, {0x2260, '#'},
};

// 0: none named.
char NamedStandInOf(uint32_t cp) {
    if (cp >= 0x2010 && cp <= 0x2015) return '-';  // hyphens and dashes
    if (cp >= 0x2018 && cp <= 0x201B) return '\'';
    if (cp >= 0x201C && cp <= 0x201F) return '"';
    for (const NamedStandIn& n : Named)
        if (n.codePoint == cp) return n.standIn;
    return 0;
}

}  // namespace

char GlyphStandIn(uint8_t b) {
    if (b >= 0x20 && b <= 0x7E) return static_cast<char>(b);
    if (b < 0x20) return ControlGlyphs[b];
    if (b == 0x7F) return '^';  // the house
    return UpperGlyphs[b - 0x80];
}

char AsciiStandIn(uint32_t cp) {
    if (cp >= 0x20 && cp <= 0x7E) return static_cast<char>(cp);
    if (cp < 0x20 || cp == 0x7F || cp >= InvalidByteBase) return '?';
    if (const int b = UnicodeToCp437(cp); b >= 0) return GlyphStandIn(static_cast<uint8_t>(b));
    if (const char named = NamedStandInOf(cp); named != 0) return named;
    if (cp >= 0x2500 && cp <= 0x257F) return BoxStandIn(cp);
    if (cp >= 0x2580 && cp <= 0x259F) return '#';  // blocks and shades
    if (cp >= 0x25A0 && cp <= 0x25FF) return ShapeStandIn(cp);
    const uint32_t base = CompatibilityBase(cp);
    if (base >= 0x20 && base <= 0x7E) return static_cast<char>(base);
    return '?';
}

char CharacterStandIn(const uint8_t* text, size_t n) {
    if (n == 0) return ' ';
    size_t used = 0;
    return AsciiStandIn(CodePointAt(text, n, 0, used));
}
