// Turns the editor's cell grid into terminal output: a pure function of what
// the terminal shows now, the new grid and cursor, and what the terminal can do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Cell.h"

struct TerminalCaps {
    bool linuxConsole = false;  // TERM=linux: its own cursor-shape sequence, no DECSCUSR
    bool trueColor = false;     // COLORTERM=truecolor/24bit: exact VGA colours
    bool syncOutput = false;    // mode 2026 answered as supported: bracket large frames
    bool eraseInPen =
        false;               // erasing fills with the pen's background (bce): blank runs are erased
    bool asciiOnly = false;  // the terminal shows no UTF-8: ASCII stand-ins beyond ASCII
};

// Where the grid stands on the terminal: its size, the terminal cell of its
// top-left cell, and the terminal's size. What lies beyond the terminal's
// right or bottom edge is not shown; the rest of the terminal is the margin.
struct GridPlacement {
    int cols = ScreenCols;      // the grid's columns
    int rows = ScreenRows;      // the grid's rows
    int left = 1;               // terminal column of the grid's column 1
    int top = 1;                // terminal row of the grid's row 1
    int termCols = ScreenCols;  // the terminal's columns
    int termRows = ScreenRows;  // the terminal's rows
    bool operator==(const GridPlacement&) const = default;
};

// What the terminal shows, as far as the presenter knows it.
struct ShownScreen {
    std::vector<Cell> cells;  // the grid's cells as shown, cell (r-1)*cols + (c-1) of `at`
    GridPlacement at;         // where they stand; another placement repaints all
    bool valid = false;       // false: contents unknown, the next frame repaints all
    int cursorCol = 0;        // terminal cursor in grid cells, 1-based; 0 = position unknown
    int cursorRow = 0;
    int attr = -1;        // PC attribute of the current SGR pen, -1 = unknown
    int cursorMode = -1;  // CursorMode last shown, -1 = unknown
    // Of `at`, worked out once per placement: the grid's columns and rows
    // within the terminal, whether the grid covers the whole terminal,
    // whether its last column shown is the terminal's last, and whether it is
    // the 80 x 25 screen as it always was.
    int visCols = 0, visRows = 0;
    bool covers = false, atEdge = false;
    bool fixed = false;  // the 80 x 25 grid on an 80 x 25 terminal
};

// Appends to `out` the bytes that turn `shown` into `cells` (a grid placed
// as `at` says) with the cursor at (col,row) of the grid in `cursorMode`,
// and updates `shown` to match. Only the grid's cells within the terminal
// are written; a margin is cleared in the terminal's default colours when
// the placement is new, and never written after. Cell bytes always go out
// as their code page 437 glyphs in UTF-8, never raw; a cell's UTF-8
// character goes out as it is, a wide one over its two cells. With
// `asciiOnly` every glyph and character beyond ASCII is its one ASCII
// stand-in (platform/StandIns.h) instead, a wide one followed by a blank.
// `rowsChanged` ([row - 1], or nullptr for all): the rows that may differ
// from what `shown` holds; the others are not compared.
void PresentFrame(ShownScreen& shown, const Cell* cells, const GridPlacement& at, int col, int row,
                  int cursorMode, const TerminalCaps& caps, std::string& out,
                  const uint8_t* rowsChanged = nullptr);
// The same for an 80 x 25 grid that covers an 80 x 25 terminal.
inline void PresentFrame(ShownScreen& shown, const Cell* cells, int col, int row, int cursorMode,
                         const TerminalCaps& caps, std::string& out) {
    PresentFrame(shown, cells, GridPlacement{}, col, row, cursorMode, caps, out);
}

// The SGR sequence that sets the pen from attribute `from` (-1 unknown) to `to`.
void AppendAttribute(std::string& out, int from, int to, const TerminalCaps& caps);

// The cursor-shape bytes for a CursorMode (0 hidden, 1 underline, 2 half
// block, 3 block, 4 hidden with the cell painted by the editor).
void AppendCursorShape(std::string& out, int mode, const TerminalCaps& caps);
