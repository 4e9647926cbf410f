// One cell of the character grid, as video memory holds it, with room for one
// UTF-8 character of a UTF-8 window, and the grid's sizes.
#pragma once

// The original screen: the frame of the help pages and of `screen = 80x25`,
// and the size from which on the full layout applies.
constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;
// The smallest terminal the editor lays itself out for; below it the
// terminal shows a one-line notice.
constexpr int MinScreenCols = 40;
constexpr int MinScreenRows = 10;
// The largest grid: a larger terminal shows the editor in its top-left part.
constexpr int MaxScreenCols = 500;
constexpr int MaxScreenRows = 300;

constexpr int CellUtf8Bytes = 12;  // room for a character's UTF-8 in a cell

// The part of a wide character (two cells) a cell holds.
constexpr unsigned char CellNarrow = 0;      // a character of one cell
constexpr unsigned char CellWideFirst = 1;   // the first cell of a wide character
constexpr unsigned char CellWideSecond = 2;  // its second cell: nothing is written there

struct Cell {
    unsigned char ch = ' ';           // code page 437 byte, shown as its glyph when `length` is 0
    unsigned char attr = 0x07;        // PC attribute: fg low nibble, bg bits 4-6, blink bit 7
    unsigned char wide = CellNarrow;  // CellNarrow, CellWideFirst or CellWideSecond
    unsigned char length = 0;         // bytes of `utf8` shown instead of ch's glyph, 0..12
    // A character of a UTF-8 window (a longer one keeps the code points that
    // fit); the bytes past `length` are always 0, so equal cells are equal bytes.
    unsigned char utf8[CellUtf8Bytes] = {};
};

// Equal cells are equal bytes (no padding, the unused UTF-8 bytes 0): two
// eight-byte compares, always inlined (a call would cost more than they do).
[[gnu::always_inline]] inline bool operator==(const Cell& a, const Cell& b) {
    unsigned long long a0, a1, b0, b1;
    __builtin_memcpy(&a0, &a, 8);
    __builtin_memcpy(&a1, reinterpret_cast<const unsigned char*>(&a) + 8, 8);
    __builtin_memcpy(&b0, &b, 8);
    __builtin_memcpy(&b1, reinterpret_cast<const unsigned char*>(&b) + 8, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}
