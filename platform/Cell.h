// One cell of the 80 x 25 character grid, as video memory holds it.
#pragma once

constexpr int ScreenCols = 80;
constexpr int ScreenRows = 25;

struct Cell {
    unsigned char ch = ' ';     // code page 437 byte
    unsigned char attr = 0x07;  // PC attribute: fg low nibble, bg bits 4-6, blink bit 7
};

inline bool operator==(const Cell& a, const Cell& b) { return a.ch == b.ch && a.attr == b.attr; }
