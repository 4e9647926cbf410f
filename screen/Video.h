// The screen grid, cursor shapes, colour sets and pop-up areas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "platform/Cell.h"

// One key of the hint row: its name and what it does.
struct HintKey {
    std::string key;     // "F2", "Ctrl+S"
    std::string action;  // "Save"
};

// The layout for a terminal of C columns and R rows: rows 1 to R-1 show the
// text (1 to R-2 with the hint row in R-1), row R is the status, message and
// prompt line.
struct ScreenLayout {
    int cols = ScreenCols;           // C: columns of the text rows and of row R
    int rows = ScreenRows;           // R: the status, message and prompt line's row
    int textRows = ScreenRows - 1;   // text rows from row 1: with the hint row
    int pageLines = ScreenRows - 2;  // lines PgUp and PgDn move: one fewer than the text rows
    bool hintRow = false;            // row R-1 shows the main keys
    int left = 1;               // terminal column of the grid's column 1 (an 80 x 25 frame centred)
    int top = 1;                // terminal row of the grid's row 1
    int termCols = ScreenCols;  // the terminal's size the layout was made for
    int termRows = ScreenRows;
    bool operator==(const ScreenLayout&) const = default;
};

struct ScreenState {
    // ScreenBuffer, cell (r-1)*gridCols + (c-1): allocated once per size change.
    std::vector<Cell> cells = std::vector<Cell>(size_t{ScreenCols} * ScreenRows);
    // The grid's size: the layout's, or at least 80 x 25 while a pop-up that
    // does not fit a smaller screen is shown (PopupGrid).
    int gridCols = ScreenCols;
    int gridRows = ScreenRows;
    ScreenLayout layout;         // the layout the text, row R and the pages follow
    std::vector<HintKey> hints;  // the hint row's keys, of the active keymap
    bool lineNumbers = false;    // line-numbers = on: a column of line numbers left of the text
    int numberWidth = 0;         // cells of the line-number column at the last refresh
    bool ColorScreen = true;     // false on a monochrome display
    uint8_t CurrentAttribute = 0x07;  // attribute of cursor-based output and ClearArea
    uint8_t CursorCellAttr = 0x07;    // attribute under the painted cursor
    uint8_t StartupAttribute = 0x07;  // console attribute found at start
    uint8_t StartupCursorMode = 1;    // CursorMode found at start
    int cursorCol = 1;                // hardware cursor column 1..gridCols
    int cursorRow = 1;                // hardware cursor row 1..gridRows
    uint16_t cursorShape = 0;         // shape value last set; 0 = unknown (reads as mode 1)
    bool StatusLineDue = true;        // row R shows the status line at the next refresh
    // Per grid row [row]: 1 when something other than the text refresh's
    // painting may have written the row since the refresh painted it (every
    // write but that one goes through CellAt, WriteCells, WriteCell or a
    // clear, which set it), so the refresh paints the row again.
    std::vector<uint8_t> rowWritten = std::vector<uint8_t>(ScreenRows + 1, 1);
    // Per grid row [row - 1]: 1 when the row may have changed since the last
    // frame handed to the platform (which is told, and not compares the others).
    std::vector<uint8_t> rowsChanged = std::vector<uint8_t>(ScreenRows, 1);
};

extern ScreenState Screen;

constexpr uint8_t CursorHidden = 0, CursorUnderline = 1, CursorHalfBlock = 2, CursorBlock = 3,
                  CursorAttribute = 4;

struct ColorSet {
    uint8_t textAttr, highlightAttr, messageAttr, cursorAttr;
};

extern const ColorSet ColorSetTable[9];  // [1..8]
extern const uint8_t FrameChars[8];

using SavedArea = std::vector<Cell>;

// The layout for a terminal of termCols x termRows: the whole terminal, or
// with `fixed` (screen = 80x25) the 80 x 25 screen in its middle; the hint
// row where asked for and there are at least 26 rows. Below 80 x 25 the
// same layout down to 40 x 10; a larger terminal than the largest grid gets
// that grid in its top-left.
ScreenLayout LayoutFor(int termCols, int termRows, bool fixed, bool hints);
// Makes `layout` the one in use: the grid takes its size (its cells kept at
// the top-left, the rest blank in the text colour). True when it changed.
bool SetLayout(const ScreenLayout& layout);

// The grid's size before PopupGrid grew it; cols 0 when it did not.
struct GridSize {
    int cols = 0;
    int rows = 0;
};
// A pop-up that needs needCols x needRows does not fit a smaller grid: it is
// drawn as it is at 80 x 25, and the grid grows to at least 80 x 25 (its
// cells kept at the top-left) until EndPopupGrid; the terminal shows the part
// that fits. Nothing changes when it fits.
GridSize PopupGrid(int needCols, int needRows);
void EndPopupGrid(const GridSize& before);

// The layout in use: C, R, the text rows, the page length, the grid.
inline int ScreenWidth() { return Screen.layout.cols; }       // C
inline int StatusRow() { return Screen.layout.rows; }         // R
inline int TextRowCount() { return Screen.layout.textRows; }  // with the hint row
inline int PageLength() { return Screen.layout.pageLines; }   // lines of PgUp and PgDn
inline int GridCols() { return Screen.gridCols; }
inline int GridRows() { return Screen.gridRows; }
// A pop-up placed as at 80 x 25 relative to the middle of the grid: the
// shift of its 80 x 25 position.
inline int PopupShiftX() { return (Screen.gridCols - ScreenCols) / 2; }
inline int PopupShiftY() { return (Screen.gridRows - ScreenRows) / 2; }

// The colour set chosen by Settings.colorSet (set 3 when it is out of range).
const ColorSet& Colors();
// The colour of a match shown after a find (highlight-matches = on): the
// text's foreground on the block's background; on a monochrome screen, or
// where the two would be one colour, the text's colours in bold.
uint8_t MatchAttr(const ColorSet& set);
// The cell at (col,row), 1-based, to read or write: its row counts as
// written (Screen.rowWritten) and changed (Screen.rowsChanged).
Cell& CellAt(int col, int row);

void DetectAdapter();
uint8_t ReadCursorShape();
void SetCursorShape(uint8_t mode);
void PlaceCursor(int col, int row);
void Beep();
SavedArea SaveScreenArea(int x1, int y1, int x2, int y2);
void RestoreScreenArea(SavedArea& area, int x1, int y1, int x2, int y2);
void DrawFrame(int x1, int y1, int x2, int y2, const uint8_t* frame);
void ClearArea(int x1, int y1, int x2, int y2);

// Cursor-based output: writes at the cursor in CurrentAttribute and advances it.
void WriteAtCursor(const std::string& text);
// Line end of the cursor-based output: column 1 of the next row.
void WriteLineEnd();
// Writes text cells at (col,row) in attr without moving the cursor.
void WriteCells(int col, int row, const std::string& text, uint8_t attr);
// Writes one cell as it is (a UTF-8 character's, say) at (col,row) without moving the cursor.
void WriteCell(int col, int row, const Cell& cell);
// Whole screen to blanks in attr, cursor to the top-left.
void ClearScreen(uint8_t attr);
// Hands the grid and the cursor to the terminal (only changes are sent).
void FlushScreen();
