// The Alt+I character table: all 256 characters of the code page in a box,
// one picked with the cursor keys and delivered by the key reader as if typed.
#include <string>

#include "help/Help.h"
#include "input/KeyReader.h"
#include "platform/Cell.h"
#include "platform/KeyCodes.h"
#include "screen/Video.h"

namespace {

// At 80 x 25; placed as there relative to the middle of the screen.
constexpr int BoxLeft = 7, BoxTop = 2, BoxRight = 74, BoxBottom = 21;
constexpr int ValueColumn = 9, ValueRow = 20;

// Character c sits on every second column and every second row, 32 a row.
constexpr int FirstColumn = 9, FirstRow = 4;  // character 0's cell at 80 x 25
Cell& CharacterCell(uint8_t c) {
    return CellAt(PopupShiftX() + FirstColumn + 2 * (c % 32),
                  PopupShiftY() + FirstRow + 2 * (c / 32));
}

// The character shown in the cell (column, row), -1 for a cell between them.
int CharacterAt(int column, int row) {
    const int x = column - PopupShiftX() - FirstColumn, y = row - PopupShiftY() - FirstRow;
    if (x < 0 || y < 0 || x % 2 != 0 || y % 2 != 0 || x / 2 >= 32 || y / 2 >= 8) return -1;
    return y / 2 * 32 + x / 2;
}

std::string ValueLine(uint8_t v) {
    std::string digits = std::to_string(v);
    return "ASCII value: " + std::string(3 - digits.size(), ' ') + digits;
}

}  // namespace

KeyCode PickCharacter() {
    const int savedCol = Screen.cursorCol, savedRow = Screen.cursorRow;
    const uint8_t savedMode = ReadCursorShape();
    const uint8_t savedAttribute = Screen.CurrentAttribute;
    Screen.CurrentAttribute = Colors().textAttr;
    // The cursor is hidden before the area is saved, so no painted cursor
    // cell is kept in the copy and brought back with it.
    SetCursorShape(CursorHidden);
    // A screen too small for the box shows it as at 80 x 25.
    const GridSize grid = PopupGrid(BoxRight + 1, BoxBottom + 1);
    const int dx = PopupShiftX(), dy = PopupShiftY();
    const int x1 = BoxLeft + dx, y1 = BoxTop + dy, x2 = BoxRight + dx, y2 = BoxBottom + dy;
    SavedArea under = SaveScreenArea(x1, y1, x2, y2);
    DrawFrame(x1, y1, x2, y2, FrameChars);
    ClearArea(x1 + 1, y1 + 1, x2 - 1, y2 - 1);

    const uint8_t plain = Screen.CurrentAttribute;
    for (int c = 0; c < 256; ++c)
        CharacterCell(static_cast<uint8_t>(c)) = Cell{static_cast<uint8_t>(c), plain};

    uint8_t v = 0;
    KeyCode key;
    for (;;) {
        WriteCells(ValueColumn + dx, ValueRow + dy, ValueLine(v), plain);
        CharacterCell(v).attr = Colors().highlightAttr;
        key = ReadBiosKeyOrMouse();
        CharacterCell(v).attr = plain;
        if (IsMouseKey(key)) {
            // A click on a character picks it, one outside the box is Esc.
            if (MouseEventOf(key) != MouseEvent::Press) continue;
            const int column = MouseColumn(key), row = MouseRow(key);
            if (const int c = CharacterAt(column, row); c >= 0) {
                v = static_cast<uint8_t>(c);
                key = KeyEnter;
                break;
            }
            if (column < x1 || column > x2 || row < y1 || row > y2) {
                key = KeyEsc;
                break;
            }
            continue;
        }
        if (key == KeyEnter || key == KeyEsc) break;
        switch (key) {
            case KeyUp: v = static_cast<uint8_t>(v - 32); break;
            case KeyDown: v = static_cast<uint8_t>(v + 32); break;
            case KeyLeft: v = static_cast<uint8_t>(v - 1); break;
            case KeyRight: v = static_cast<uint8_t>(v + 1); break;
            case KeyCtrlLeft: v = static_cast<uint8_t>(v - 8); break;
            case KeyCtrlRight: v = static_cast<uint8_t>(v + 8); break;
            default: Beep(); break;
        }
    }

    RestoreScreenArea(under, x1, y1, x2, y2);
    EndPopupGrid(grid);
    Screen.CurrentAttribute = savedAttribute;
    Screen.CursorCellAttr = CellAt(Screen.cursorCol, Screen.cursorRow).attr;
    PlaceCursor(savedCol, savedRow);
    SetCursorShape(savedMode);
    return key == KeyEsc ? KeyAltI : v;
}
