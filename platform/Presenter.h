// Turns the editor's cell grid into terminal output: a pure function of what
// the terminal shows now, the new grid and cursor, and what the terminal can do.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Cell.h"

struct TerminalCaps {
    bool linuxConsole = false;  // TERM=linux: its own cursor-shape sequence, no DECSCUSR
    bool trueColor = false;     // COLORTERM=truecolor/24bit: exact VGA colours
    bool syncOutput = false;    // mode 2026 answered as supported: bracket large frames
    bool eraseInPen =
        false;               // erasing fills with the pen's background (bce): blank runs are erased
    bool asciiOnly = false;  // the terminal shows no UTF-8: ASCII stand-ins beyond ASCII
};

// What the terminal shows, as far as the presenter knows it.
struct ShownScreen {
    Cell cells[ScreenRows * ScreenCols];
    bool valid = false;  // false: contents unknown, the next frame repaints all
    int cursorCol = 0;   // terminal cursor, 1-based; 0 = position unknown
    int cursorRow = 0;
    int attr = -1;        // PC attribute of the current SGR pen, -1 = unknown
    int cursorMode = -1;  // CursorMode last shown, -1 = unknown
};

// Appends to `out` the bytes that turn `shown` into `cells` with the cursor
// at (col,row) in `cursorMode`, and updates `shown` to match. Cell bytes
// always go out as their code page 437 glyphs in UTF-8, never raw; a cell's
// UTF-8 character goes out as it is, a wide one over its two cells. With
// `asciiOnly` every glyph and character beyond ASCII is its one ASCII
// stand-in (platform/StandIns.h) instead, a wide one followed by a blank.
void PresentFrame(ShownScreen& shown, const Cell* cells, int col, int row, int cursorMode,
                  const TerminalCaps& caps, std::string& out);

// The SGR sequence that sets the pen from attribute `from` (-1 unknown) to `to`.
void AppendAttribute(std::string& out, int from, int to, const TerminalCaps& caps);

// The cursor-shape bytes for a CursorMode (0 hidden, 1 underline, 2 half
// block, 3 block, 4 hidden with the cell painted by the editor).
void AppendCursorShape(std::string& out, int mode, const TerminalCaps& caps);
