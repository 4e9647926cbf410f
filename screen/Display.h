// The display refresh: text rows 1-24 and the status line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <vector>

#include "platform/Cell.h"

// What a text row was painted from at the last refresh.
struct PaintedRow {
    uint32_t bytes = 0;      // bytes of the text it was painted from (from its first shown byte,
                             // or its line's start where its line is walked by characters)
    uint32_t blockFrom = 0;  // the block's part of them and of the byte after, relative to the
    uint32_t blockTo = 0;    // first, [from, to); both 0 when the block is elsewhere
    bool valid = false;      // false: painted again at the next refresh
};

// What the text rows were painted from, so that a refresh paints again only
// the rows whose source changed (and the presenter compares only those cell
// by cell): a row is kept when its bytes, the block's part of them and
// everything every row is painted with are what they were, and nothing else
// wrote the row since (Screen.rowWritten).
struct PaintedRows {
    // What every row was painted with; a change paints them all.
    uint32_t firstColumn = 0;  // the first shown column, 1-based
    int cols = 0;              // text columns
    int stride = 0;            // cells of a grid row
    int numberWidth = 0;       // cells of the line-number column
    int tabWidth = -1;         // the window's cells to a tab stop, 0 none; -1 nothing painted
    bool utf8 = false;         // a UTF-8 window's rows
    bool fixed = false;        // the 80 x 25 screen's rows
    uint8_t dotFor = 0;        // the byte a space shows as
    uint8_t textAttr = 0, blockAttr = 0;
    size_t room = 0;               // bytes kept for each row; a row of more is always painted
    std::vector<PaintedRow> rows;  // [row - 1]
    std::vector<uint8_t> sources;  // [(row - 1) * room ...]: the bytes each row was painted from
};

extern PaintedRows Painted;

void RefreshDisplay();
// The 80 characters of the status line for the current window.
std::string BuildStatusLine();
// The cell of one character of UTF-8 text (p[0..n), a whole grapheme
// cluster) that is not a plain byte: a code page glyph where the character is
// exactly one, else its UTF-8 in the cell (the code points that fit), on a
// dotted circle when it shows nothing alone (a mark with nothing before it);
// a dotted circle alone for a C1 control or a format character (a zero-width
// space, a direction override), which no terminal is sent. The caller marks a
// wide one's two cells.
Cell CharacterCell(const uint8_t* p, size_t n, uint8_t attr);
