// The screen grid as video memory, the cursor shapes with the painted
// attribute cursor, the colour sets, frames and saved pop-up areas.
#include "screen/Video.h"

#include <algorithm>

#include "platform/Cell.h"
#include "platform/Platform.h"
#include "screen/Clipboard.h"
#include "setup/Settings.h"

// Attributes: low nibble foreground, bits 4-6 background, bit 7 blink.
const ColorSet ColorSetTable[9] = {
    {0x00, 0x00, 0x00, 0x00},  // [0] unused
    {0x07, 0x70, 0x0F, 0x70}, {0x07, 0x70, 0x70, 0x70}, {0x17, 0x3F, 0x71, 0x5F},
    {0x17, 0x5F, 0x7E, 0x3F}, {0x70, 0x17, 0x4F, 0x07}, {0x07, 0x70, 0x74, 0x47},
    {0x02, 0x70, 0x7F, 0x20}, {0x03, 0x17, 0x74, 0x30},
};

// Top-left, top, top-right, right, bottom-right, bottom, bottom-left, left:
// single lines on the top and left, double lines on the right and bottom.
const uint8_t FrameChars[8] = {0xDA, 0xC4, 0xB7, 0xBA, 0xBC, 0xCD, 0xD4, 0xB3};

namespace {

constexpr uint8_t DefaultColorSet = 3;

// Shape values: high byte start scan line, low byte end; start bit 5 = off.
constexpr uint16_t ShapeHidden = 0x2000, ShapeAttribute = 0x2001;
// Indexed by cursor mode 0 to 4, so the order must match CursorHidden to CursorAttribute.
// ReadCursorShape lists the same values and has to follow any change here.
constexpr uint16_t ColorShapes[5] = {ShapeHidden, 0x0607, 0x0507, 0x0807, ShapeAttribute};
constexpr uint16_t MonoShapes[5] = {ShapeHidden, 0x0B0C, 0x090C, 0x0D0C, ShapeAttribute};

// Goes by the setting, not by Screen.cursorShape, to decide whether the cursor is shown by
// recolouring its cell.
bool AttributeCursor() { return Settings.cursorType == CursorAttribute; }

// std::clamp needs its low bound not above the high one, so the grid must have at least one column
// and one row.
int ClampCol(int c) { return std::clamp(c, 1, Screen.gridCols); }
int ClampRow(int r) { return std::clamp(r, 1, Screen.gridRows); }

Cell& CursorCell() { return CellAt(Screen.cursorCol, Screen.cursorRow); }

// Output that writes over the cell under the attribute cursor leaves no
// painted cell behind; taking the cell's new attribute keeps the next
// un-paint from putting a stale one back.
void ForgetPaintedCell() {
    if (AttributeCursor()) Screen.CursorCellAttr = CursorCell().attr;
}

// Moves the cursor without touching any cell's attribute, unlike PlaceCursor, which restores the
// old cell and paints the new one.
void SetCursorPlain(int col, int row) {
    Screen.cursorCol = ClampCol(col);
    Screen.cursorRow = ClampRow(row);
}

}  // namespace

const ColorSet& Colors() {
    const uint8_t set = Settings.colorSet;
    // Entry 0 is unused, so a setting of 0 falls back to the default just as 9 or more does, and
    // the index stays inside the table.
    return ColorSetTable[set >= 1 && set <= 8 ? set : DefaultColorSet];
}

uint8_t MatchAttr(const ColorSet& set) {
    constexpr uint8_t Bright = 0x08;
    const uint8_t m = static_cast<uint8_t>((set.textAttr & 0x0F) | (set.highlightAttr & 0x70));
    // Compares the two colours without the bright bit. Set 3 (0x17, 0x3F) mixes to 0x37, grey on a
    // different background, and is kept; set 1 (0x07, 0x70) mixes to 0x77, which would be
    // unreadable, so 0x0F is returned instead.
    if (!Screen.ColorScreen || (m & 0x07) == ((m >> 4) & 0x07))
        return static_cast<uint8_t>(set.textAttr | Bright);
    return m;
}

Cell& CellAt(int col, int row) {
    row = ClampRow(row);
    // Both flags are set even if the caller only reads, because the returned reference may be
    // written through. rowWritten is indexed by the 1-based row, rowsChanged by row - 1.
    Screen.rowWritten[static_cast<size_t>(row)] = 1;
    Screen.rowsChanged[static_cast<size_t>(row - 1)] = 1;
    // With 80 columns, column 5 of row 3 is index 2 * 80 + 4 = 164. The reference must not be kept
    // across ResizeGrid, which replaces the vector.
    return Screen.cells[static_cast<size_t>(row - 1) * static_cast<size_t>(Screen.gridCols) +
                        static_cast<size_t>(ClampCol(col) - 1)];
}

void DetectAdapter() { Screen.ColorScreen = !Plat().IsMonochrome(); }

uint8_t ReadCursorShape() {
    // Accepts the colour and monochrome values alike, whatever ColorScreen says. Any other value,
    // including the initial 0, reads as underline.
    switch (Screen.cursorShape) {
        case 0x0607:
        case 0x0B0C: return CursorUnderline;
        case 0x0507:
        case 0x090C: return CursorHalfBlock;
        case 0x0807:
        case 0x0D0C: return CursorBlock;
        case ShapeHidden: return CursorHidden;
        case ShapeAttribute: return CursorAttribute;
        default: return CursorUnderline;
    }
}

void SetCursorShape(uint8_t mode) {
    if (mode > CursorAttribute) mode = CursorUnderline;
    // The old attribute goes back before the new one is remembered below; otherwise CursorCellAttr
    // would pick up the cursor's own colour and the text's colour would be lost.
    if (AttributeCursor()) CursorCell().attr = Screen.CursorCellAttr;
    Screen.cursorShape = Screen.ColorScreen ? ColorShapes[mode] : MonoShapes[mode];
    if (mode == CursorAttribute) {
        Screen.CursorCellAttr = CursorCell().attr;
        CursorCell().attr = Colors().cursorAttr;
    }
}

void PlaceCursor(int col, int row) {
    // Must run before the move, since CursorCell follows the cursor's position and CursorCellAttr
    // belongs to the cell being left.
    if (AttributeCursor()) CursorCell().attr = Screen.CursorCellAttr;
    SetCursorPlain(col, row);
    if (AttributeCursor()) {
        Screen.CursorCellAttr = CursorCell().attr;
        CursorCell().attr = Colors().cursorAttr;
    }
}

void Beep() {
    if (Settings.bell) Plat().Bell();
}

// Copies the cells row by row, the order RestoreScreenArea reads them in. Corners that are
// reversed after clamping give an empty area.
SavedArea SaveScreenArea(int x1, int y1, int x2, int y2) {
    SavedArea area;
    x1 = ClampCol(x1), x2 = ClampCol(x2), y1 = ClampRow(y1), y2 = ClampRow(y2);
    if (x2 < x1 || y2 < y1) return area;
    area.reserve(static_cast<size_t>(x2 - x1 + 1) * static_cast<size_t>(y2 - y1 + 1));
    for (int r = y1; r <= y2; ++r)
        for (int c = x1; c <= x2; ++c) area.push_back(CellAt(c, r));
    return area;
}

// Needs the corners used for saving and a grid that clamps them alike: if rows came out narrower,
// the cells of each following row would shift. The area is emptied, so a second call with it
// changes nothing.
void RestoreScreenArea(SavedArea& area, int x1, int y1, int x2, int y2) {
    x1 = ClampCol(x1), x2 = ClampCol(x2), y1 = ClampRow(y1), y2 = ClampRow(y2);
    size_t k = 0;
    for (int r = y1; r <= y2; ++r)
        for (int c = x1; c <= x2 && k < area.size(); ++c) CellAt(c, r) = area[k++];
    area.clear();
    area.shrink_to_fit();
}

void DrawFrame(int x1, int y1, int x2, int y2, const uint8_t* frame) {
    // A frame two columns wide has no inner part, and the corners then stand side by side.
    const int inner = std::max(0, x2 - x1 - 1);
    std::string top(1, static_cast<char>(frame[0]));
    top.append(static_cast<size_t>(inner), static_cast<char>(frame[1]));
    top += static_cast<char>(frame[2]);
    PlaceCursor(x1, y1);
    WriteAtCursor(top);
    for (int r = y1 + 1; r <= y2 - 1; ++r) {
        PlaceCursor(x1, r);
        WriteAtCursor(std::string(1, static_cast<char>(frame[7])));
        PlaceCursor(x2, r);
        WriteAtCursor(std::string(1, static_cast<char>(frame[3])));
    }
    std::string bottom(1, static_cast<char>(frame[6]));
    bottom.append(static_cast<size_t>(inner), static_cast<char>(frame[5]));
    bottom += static_cast<char>(frame[4]);
    PlaceCursor(x1, y2);
    WriteAtCursor(bottom);
}

void ClearArea(int x1, int y1, int x2, int y2) {
    // Keeps foreground and blink and forces background 1, so 0x07 becomes 0x17. The new value
    // stays in CurrentAttribute for later cursor-based output.
    Screen.CurrentAttribute = static_cast<uint8_t>((Screen.CurrentAttribute & 0x8F) | 0x10);
    x1 = ClampCol(x1), x2 = ClampCol(x2), y1 = ClampRow(y1), y2 = ClampRow(y2);
    for (int r = y1; r <= y2; ++r)
        for (int c = x1; c <= x2; ++c) CellAt(c, r) = Cell{' ', Screen.CurrentAttribute};
    SetCursorPlain(1, 1);
    ForgetPaintedCell();
}

void WriteAtCursor(const std::string& text) {
    if (text.empty()) return;
    int col = Screen.cursorCol, row = Screen.cursorRow;
    for (unsigned char ch : text) {
        CellAt(col, row) = Cell{ch, Screen.CurrentAttribute};
        if (++col > Screen.gridCols) {
            // The screen never scrolls: output past the last cell stays in the last row.
            col = 1;
            row = std::min(row + 1, Screen.gridRows);
        }
    }
    // The cursor moves first, so that ForgetPaintedCell takes the attribute of the cell it ends
    // on. Three characters from column 79 of 80 fill 79, 80 and column 1 of the next row, leaving
    // the cursor in column 2.
    SetCursorPlain(col, row);
    ForgetPaintedCell();
}

void WriteLineEnd() {
    SetCursorPlain(1, std::min(Screen.cursorRow + 1, Screen.gridRows));
    ForgetPaintedCell();
}

void WriteCells(int col, int row, const std::string& text, uint8_t attr) {
    const int cols = Screen.gridCols;
    if (row < 1 || row > Screen.gridRows || col > cols) return;
    Cell* cell = &Screen.cells[static_cast<size_t>(row - 1) * static_cast<size_t>(cols)];
    Screen.rowWritten[static_cast<size_t>(row)] = 1;
    Screen.rowsChanged[static_cast<size_t>(row - 1)] = 1;
    // The columns of the text that lie on the grid.
    const int first = std::max(col, 1);
    // The 64-bit sum keeps a long text from overflowing int. For "ABCDE" at column -2, first is 1
    // and last is 2, so "D" and "E" are shown; an empty text gives last below first and writes no
    // cell.
    const int last = static_cast<int>(
        std::min<int64_t>(int64_t{col} + static_cast<int64_t>(text.size()) - 1, cols));
    for (int c = first; c <= last; ++c)
        cell[c - 1] = Cell{static_cast<uint8_t>(text[static_cast<size_t>(c - col)]), attr};
    // The remembered attribute is out of date only if the text covered the cursor's cell.
    if (row == Screen.cursorRow && Screen.cursorCol >= first && Screen.cursorCol <= last)
        ForgetPaintedCell();
}

void WriteCell(int col, int row, const Cell& cell) {
    if (row < 1 || row > Screen.gridRows || col < 1 || col > Screen.gridCols) return;
    CellAt(col, row) = cell;
    if (col == Screen.cursorCol && row == Screen.cursorRow) ForgetPaintedCell();
}

void ClearScreen(uint8_t attr) {
    std::fill(std::begin(Screen.cells), std::end(Screen.cells), Cell{' ', attr});
    std::fill(std::begin(Screen.rowWritten), std::end(Screen.rowWritten), 1);
    std::fill(std::begin(Screen.rowsChanged), std::end(Screen.rowsChanged), 1);
    SetCursorPlain(1, 1);
    // The fill also wiped the painted cursor, so the remembered attribute must become that of the
    // blanks.
    Screen.CursorCellAttr = attr;
}

void FlushScreen() {
    HandOverClipboard();
    ScreenFrame frame;
    // The frame points into Screen's own vectors, so they must not be resized before Present
    // returns.
    frame.cells = Screen.cells.data();
    frame.cols = Screen.gridCols;
    frame.rows = Screen.gridRows;
    frame.left = Screen.layout.left;
    frame.top = Screen.layout.top;
    frame.cursorCol = Screen.cursorCol;
    frame.cursorRow = Screen.cursorRow;
    frame.cursorMode = ReadCursorShape();
    frame.rowsChanged = Screen.rowsChanged.data();
    Plat().Present(frame);
    // Cleared only after Present, which is given these flags by pointer.
    std::fill(std::begin(Screen.rowsChanged), std::end(Screen.rowsChanged), 0);
}

ScreenLayout LayoutFor(int termCols, int termRows, bool fixed, bool hints) {
    ScreenLayout l;
    l.termCols = termCols;
    l.termRows = termRows;
    if (fixed) {
        l.cols = ScreenCols;
        l.rows = ScreenRows;
        // Centred; in a smaller terminal the frame stands at the top-left.
        l.left = std::max(1, (termCols - ScreenCols) / 2 + 1);
        l.top = std::max(1, (termRows - ScreenRows) / 2 + 1);
    } else {
        l.cols = std::clamp(termCols, MinScreenCols, MaxScreenCols);
        l.rows = std::clamp(termRows, MinScreenRows, MaxScreenRows);
    }
    // With hints, 30 rows give 28 text rows and a page of 27 lines.
    l.hintRow = hints && l.rows > ScreenRows;
    l.textRows = l.rows - (l.hintRow ? 2 : 1);
    l.pageLines = l.textRows - 1;
    return l;
}

namespace {

// The grid becomes cols x rows, its cells kept at the top-left and the rest
// blank in the text colour; the cursor stays within it.
void ResizeGrid(int cols, int rows) {
    if (cols == Screen.gridCols && rows == Screen.gridRows) return;
    std::vector<Cell> cells(static_cast<size_t>(cols) * static_cast<size_t>(rows),
                            Cell{' ', Colors().textAttr});
    // Cells are copied one by one because the row stride changes: going from 40 to 80 columns, the
    // start of row 2 moves from index 40 to 80. gridCols must keep the old width until this is
    // done.
    for (int r = 0; r < std::min(rows, Screen.gridRows); ++r)
        for (int c = 0; c < std::min(cols, Screen.gridCols); ++c)
            cells[static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c)] =
                Screen.cells[static_cast<size_t>(r) * static_cast<size_t>(Screen.gridCols) +
                             static_cast<size_t>(c)];
    Screen.cells.swap(cells);
    Screen.rowWritten.assign(static_cast<size_t>(rows) + 1, 1);
    Screen.rowsChanged.assign(static_cast<size_t>(rows), 1);
    Screen.gridCols = cols;
    Screen.gridRows = rows;
    SetCursorPlain(Screen.cursorCol, Screen.cursorRow);
}

}  // namespace

bool SetLayout(const ScreenLayout& layout) {
    // The grid is compared as well, because PopupGrid resizes it without changing Screen.layout.
    if (layout == Screen.layout && layout.cols == Screen.gridCols && layout.rows == Screen.gridRows)
        return false;
    Screen.layout = layout;
    ResizeGrid(layout.cols, layout.rows);
    return true;
}

GridSize PopupGrid(int needCols, int needRows) {
    if (Screen.gridCols >= needCols && Screen.gridRows >= needRows) return {};
    const GridSize before{Screen.gridCols, Screen.gridRows};
    // Neither dimension shrinks: a 60 x 30 grid asked for 70 columns becomes 80 x 30.
    ResizeGrid(std::max(Screen.gridCols, ScreenCols), std::max(Screen.gridRows, ScreenRows));
    return before;
}

void EndPopupGrid(const GridSize& before) {
    // Zero columns mark a grid that PopupGrid left alone. Shrinking back drops the cells beyond
    // the old size.
    if (before.cols != 0) ResizeGrid(before.cols, before.rows);
}
