// The mouse in the text (mouse = on): a click places the cursor, a drag
// marks the block, a double click the word, the wheel moves three lines,
// and a click on a title of row 1 opens the pull-down menu there. The
// menus, the file picker and the character table read their own clicks.
#pragma once

#include <cstdint>

#include "buffer/Window.h"
#include "platform/KeyCodes.h"

// What the message line says once when the mouse is switched on.
inline constexpr char MouseOnMessage[] = "Mouse on: hold Shift to select text for the terminal";

struct MouseState {
    bool reportsOn = false;    // the terminal has been asked for mouse reports
    bool pressed = false;      // the left button went down in the text and is not up yet
    bool dragged = false;      // it has moved since: the block runs from the press
    uint32_t pressOffset = 0;  // 1-based offset the press put the cursor on
    uint8_t pressWindow = 0;   // the window it was pressed in, 1..3
    int lastColumn = 0;        // 1-based cell of the last press in the text, 0 = none
    int lastRow = 0;
    uint32_t lastPressMs = 0;  // time of day of that press, ms since midnight
};

extern MouseState Mouse;

// A second press on the same cell within this time is a double click, in ms.
constexpr uint32_t DoubleClickMs = 500;
// Lines one notch of the wheel moves the cursor.
constexpr int WheelLines = 3;

// The position of the character shown in the cell (column, row), 1-based, of
// the screen of w, the current window: on the character whose cells hold it (by screen
// columns: tabs and wide characters taken whole), at the end of the line
// when the cell is right of it, on the last line when it is below the text.
// False when the cell is no text cell (the status line).
[[nodiscard]] bool TextPositionAtCell(const VaviWindow& w, int column, int row, TextPos& out);

// The mouse key's command in the main loop. No text changes, so no undo
// step: like a motion it ends a typed run. For the wheel `key` becomes the
// Up or Down it moved as (the wanted column then holds, as for those keys).
void CmdMouse(KeyCode& key);

// Puts the option in effect: the terminal is asked for mouse reports, or
// told to stop. True when they were just switched on (the caller says so:
// MouseOnMessage).
bool ApplyMouseOption();
