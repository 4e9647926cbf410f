// The mouse in the main loop: where a click points in the text, the block a
// drag marks, the word of a double click, the wheel, and row 1's titles.
#include "shell/Mouse.h"

#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "platform/Platform.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Options.h"
#include "shell/Dispatch.h"

namespace {

// The screen's layout as the display draws it: the text rows from row 1
// (the hint row and the status line below them), the text after the column
// of line numbers.
int LastTextRow() { return TextRowCount(); }
int FirstTextColumn() { return Screen.numberWidth + 1; }

uint32_t MsOfDay(const TimeOfDay& t) {
    return ((t.hour * 60u + t.minute) * 60u + t.second) * 1000u + t.hundredths * 10u;
}

// A byte that ends the word a double click selects: the editor's word
// separators, and a tab, which stands between words as a blank does.
bool EndsWord(uint8_t b) { return IsWordSeparator(b) || b == '\t'; }

// Selects the word at the cursor of w (the mark at its start, the cursor at
// its end); nothing when the cursor is on no word.
void SelectWord(VaviWindow& w) {
    const uint32_t at = w.cursor.offset;
    if (at >= w.length || EndsWord(w.text[at])) return;
    uint32_t start = at, end = at;
    while (start > 1 && !EndsWord(w.text[start - 1])) --start;
    while (end < w.length && !EndsWord(w.text[end])) ++end;
    w.mark = start;
    w.cursor.offset = end;
    ComputeColumn(w.cursor);
}

// With the common keys a motion without Shift ends the selection; so does
// the mouse's. The editor's own keys leave the mark where F5 put it.
void EndSelection(VaviWindow& w) {
    if (OptionIs(Opt("keys", "common"))) w.mark = 0;
}

void Press(VaviWindow& w, int column, int row) {
    TextPos pos;
    if (!TextPositionAtCell(w, column, row, pos)) return;
    const uint32_t now = MsOfDay(Plat().Now());
    constexpr uint32_t Day = 24u * 60 * 60 * 1000;
    const uint32_t since = (now + Day - Mouse.lastPressMs) % Day;
    const bool twice = Mouse.lastColumn == column && Mouse.lastRow == row &&
                       Mouse.pressWindow == Windows.currentWindow && since <= DoubleClickMs;
    EndSelection(w);
    w.cursor = pos;
    Mouse.pressWindow = Windows.currentWindow;
    Mouse.pressOffset = pos.offset;
    Mouse.dragged = false;
    if (twice) {
        // A third press starts afresh: it is no double click again.
        SelectWord(w);
        Mouse.pressed = false;
        Mouse.lastColumn = Mouse.lastRow = 0;
        return;
    }
    Mouse.pressed = true;
    Mouse.lastColumn = column;
    Mouse.lastRow = row;
    Mouse.lastPressMs = now;
}

void Drag(VaviWindow& w, int column, int row) {
    if (!Mouse.pressed || Mouse.pressWindow != Windows.currentWindow) return;
    // Dragged onto the status line the pointer stands for the line below the
    // last one shown, so that the text scrolls up a line each time it moves.
    const bool below = row > LastTextRow();
    TextPos pos;
    if (!TextPositionAtCell(w, column, below ? LastTextRow() : row, pos)) return;
    if (below) {
        const uint32_t wanted = CellColumn(w, pos);
        NextLineStart(pos);
        WalkToCellColumn(w, pos, wanted);
    }
    w.mark = Mouse.pressOffset;
    w.cursor = pos;
    Mouse.dragged = true;
    Mouse.lastColumn = Mouse.lastRow = 0;  // no double click after a drag
}

// Row 1 holds the pull-down menu's bar when it is open: a click on a title
// opens the menu at it. True when that is what the click did.
bool OpenMenuAt(int column, KeyCode& key) {
    const int title = PullDownTitleAt(MenuDefinition, column);
    if (title == 0) return false;
    Mouse.pressed = false;
    Menus.MainPick = static_cast<uint8_t>(title);
    Menus.SubPick = 1;
    key = KeyShiftF10;
    CmdMainMenu(key);
    return true;
}

}  // namespace

bool TextPositionAtCell(const VaviWindow& w, int column, int row, TextPos& out) {
    if (row < 1 || row > LastTextRow() || column < 1) return false;
    TextPos pos = w.screenTop;
    LineStart(pos);
    for (int r = 1; r < row; ++r) {
        TextPos next = pos;
        NextLineStart(next);
        if (next.line == pos.line) break;  // below the text: its last line
        pos = next;
    }
    const int shown = column < FirstTextColumn() ? 1 : column - FirstTextColumn() + 1;
    WalkToCellColumn(w, pos, w.firstColumn + static_cast<uint32_t>(shown) - 1);
    out = pos;
    return true;
}

void CmdMouse(KeyCode& key) {
    VaviWindow& w = Cur();
    const int column = MouseColumn(key), row = MouseRow(key);
    switch (MouseEventOf(key)) {
        case MouseEvent::Press:
            if (row == 1 && OpenMenuAt(column, key)) return;
            Press(w, column, row);
            break;
        case MouseEvent::Drag: Drag(w, column, row); break;
        case MouseEvent::Release: Mouse.pressed = false; break;
        case MouseEvent::WheelUp:
        case MouseEvent::WheelDown: {
            const bool up = MouseEventOf(key) == MouseEvent::WheelUp;
            EndSelection(w);
            for (int i = 0; i < WheelLines; ++i) up ? CmdLineUp() : CmdLineDown();
            key = up ? KeyUp : KeyDown;
            break;
        }
    }
}

bool ApplyMouseOption() {
    const bool on = OptionIs(Opt("mouse", "on"));
    Plat().SetMouseReports(on);
    const bool switchedOn = on && !Mouse.reportsOn;
    Mouse.reportsOn = on;
    if (!on) Mouse.pressed = false;
    return switchedOn;
}
