// The screen grid, cursor shapes, colour sets and pop-up areas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "platform/Cell.h"

constexpr int TextRows = 24;

struct ScreenState {
    Cell cells[ScreenRows * ScreenCols];  // ScreenBuffer, cell (r-1)*80 + (c-1)
    bool ColorScreen = true;              // false on a monochrome display
    uint8_t CurrentAttribute = 0x07;      // attribute of cursor-based output and ClearArea
    uint8_t CursorCellAttr = 0x07;        // attribute under the painted cursor
    uint8_t StartupAttribute = 0x07;      // console attribute found at start
    uint8_t StartupCursorMode = 1;        // CursorMode found at start
    uint8_t cursorCol = 1;                // hardware cursor column 1..80
    uint8_t cursorRow = 1;                // hardware cursor row 1..25
    uint16_t cursorShape = 0;             // shape value last set; 0 = unknown (reads as mode 1)
    bool StatusLineDue = true;            // row 25 shows the status line at the next refresh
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

// The colour set chosen by Settings.colorSet (set 3 when it is out of range).
const ColorSet& Colors();
// The colour of a match shown after a find (highlight-matches = on): the
// text's foreground on the block's background; on a monochrome screen, or
// where the two would be one colour, the text's colours in bold.
uint8_t MatchAttr(const ColorSet& set);
Cell& CellAt(int col, int row);  // 1-based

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
