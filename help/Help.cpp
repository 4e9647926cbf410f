// The F1 help pages: three fixed key tables drawn with the code page's
// single-line box characters and a last page of the keys added on Linux,
// one page per key, Esc ends at once; with keys = common a page of those
// keys comes first.
#include <string>
#include <vector>

#include "buffer/ProgramState.h"
#include "help/Help.h"
#include "input/AddedKeys.h"
#include "input/CommonKeys.h"
#include "platform/Cell.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Options.h"

namespace {

// Code page 437 single-line box characters.
constexpr char BoxTopLeft = '\xDA', BoxTopJoint = '\xC2', BoxTopRight = '\xBF';
constexpr char BoxLeftJoint = '\xC3', BoxCross = '\xC5', BoxRightJoint = '\xB4';
constexpr char BoxBottomLeft = '\xC0', BoxBottomJoint = '\xC1', BoxBottomRight = '\xD9';
constexpr char BoxVertical = '\xB3', BoxHorizontal = '\xC4';

using Widths = std::vector<int>;  // inner widths of a table's columns, in characters
using Row = std::vector<std::string>;

// A horizontal frame line: left, the columns' lines joined by `joint`, right.
std::string FrameLine(const Widths& widths, char left, char joint, char right) {
    // The line is as long as the widths together, one joint between neighbours and the two ends:
    // {9, 27} gives 9 + 27 + 3 = 39 characters. CellLine comes to the same length, which is what
    // lines the frames up.
    std::string line(1, left);
    for (size_t i = 0; i < widths.size(); ++i) {
        if (i > 0) line += joint;
        line.append(static_cast<size_t>(widths[i]), BoxHorizontal);
    }
    return line + right;
}

// A row of cells: each one blank, its text, blanks to the column's width.
std::string CellLine(const Widths& widths, const Row& cells) {
    // Needs one cell for each width, since cells[i] is not checked; a row with nothing in a column
    // passes "".
    std::string line(1, BoxVertical);
    for (size_t i = 0; i < widths.size(); ++i) {
        std::string cell = " " + cells[i];
        // The leading blank counts toward the width, so a column of 20 holds 19 characters of
        // text. resize also cuts anything longer, which keeps the vertical bars in place but loses
        // the end of the text without notice.
        cell.resize(static_cast<size_t>(widths[i]), ' ');
        line += cell + BoxVertical;
    }
    return line;
}

// A table whose header covers all columns but the first (the key column):
// the header's frame is indented past that column, and the separator under
// it opens the key column with a top-left corner.
void KeyTable(std::vector<std::string>& page, const Widths& widths, const Row& header,
              const std::vector<Row>& rows) {
    // header has one cell fewer than widths, as the key column has no heading.
    const Widths headed(widths.begin() + 1, widths.end());
    // Room for the key column and its left border: with {9, 20, 17} the header starts 10 blanks
    // in, so its left corner stands over the first cross of the separator, and both lines end at
    // character 50.
    const std::string indent(static_cast<size_t>(widths[0] + 1), ' ');
    page.push_back(indent + FrameLine(headed, BoxTopLeft, BoxTopJoint, BoxTopRight));
    page.push_back(indent + CellLine(headed, header));
    page.push_back(FrameLine(widths, BoxTopLeft, BoxCross, BoxRightJoint));
    for (const Row& r : rows) page.push_back(CellLine(widths, r));
    page.push_back(FrameLine(widths, BoxBottomLeft, BoxBottomJoint, BoxBottomRight));
}

// For a table without headings: the top line has joints instead of crosses because no bars come
// down from above.
void PlainTable(std::vector<std::string>& page, const Widths& widths,
                const std::vector<Row>& rows) {
    page.push_back(FrameLine(widths, BoxTopLeft, BoxTopJoint, BoxTopRight));
    for (const Row& r : rows) page.push_back(CellLine(widths, r));
    page.push_back(FrameLine(widths, BoxBottomLeft, BoxBottomJoint, BoxBottomRight));
}

// The arrow cells are code page 437 bytes, one byte a column, so the byte count that resize works
// with is also the width on screen.
std::vector<std::string> CursorKeysPage() {
    std::vector<std::string> page;
    KeyTable(page, {9, 20, 17}, {"NORMAL KEY", "CONTROL+KEY"},
             {
                 {"\x11\xC4", "PREVIOUS CHARACTER", "PREVIOUS WORD"},
                 {"\xC4\x10", "NEXT CHARACTER", "NEXT WORD"},
                 {"\x18", "PREVIOUS LINE", ""},
                 {"\x19", "NEXT LINE", ""},
                 {"Home", "BEGIN OF LINE", "BEGIN OF SCREEN"},
                 {"End", "END OF LINE", "END OF SCREEN"},
                 {"Page Up", "PREVIOUS SCREEN", "BEGIN OF TEXT"},
                 {"Page Dn", "NEXT SCREEN", "END OF TEXT"},
             });
    page.emplace_back();
    PlainTable(page, {11, 31},
               {
                   {"Insert", "TOGGLE INSERT/OVERWRITE MODE"},
                   {"Delete", "REMOVE CHARACTER UNDER CURSOR"},
                   {"Backspace", "REMOVE PREVIOUS CHARACTER"},
               });
    return page;
}

std::vector<std::string> FunctionKeysPage() {
    std::vector<std::string> page;
    KeyTable(page, {5, 13, 31}, {"NORMAL KEY", "SHIFT+KEY"},
             {
                 {"F1", "HELP", "SETUP"},
                 {"F2", "SAVE FILE", "WRITE TO FILE"},
                 {"F3", "LOAD FILE", "SAVE AS ..."},
                 {"F4", "FIND *", "FIND & REPLACE *"},
                 {"F5", "PUT MARK", "ERASE MARK"},
                 {"F6", "CUT BLOCK", "DELETE BLOCK"},
                 {"F7", "COPY BLOCK", "COMPARE BLOCK TO PASTE BUFFER"},
                 {"F8", "PASTE BLOCK", "PRINT BLOCK"},
                 {"F9", "NEXT WINDOW", "PREVIOUS WINDOW"},
                 {"F10", "DOS COMMAND", ""},
             });
    page.emplace_back();
    page.emplace_back(" *: FIND/REPLACE OPTIONS");
    page.emplace_back();
    for (const char* option :
         {"I = IGNORE CASE", "N = NO QUERY DURING REPLACE", "R = REVERSE DIRECTION"})
        page.push_back(std::string(6, ' ') + option);
    return page;
}

std::vector<std::string> AltKeysPage() {
    const Widths widths{9, 27};
    std::vector<std::string> page;
    // Built by hand, not with KeyTable, because here the heading row includes the key column: the
    // top line runs the full width and the separator starts with a joint, not a corner.
    page.push_back(FrameLine(widths, BoxTopLeft, BoxTopJoint, BoxTopRight));
    page.push_back(CellLine(widths, {"ALT+KEY", "ACTION"}));
    page.push_back(FrameLine(widths, BoxLeftJoint, BoxCross, BoxRightJoint));
    // With 18 rows the page is 22 lines, the longest of the three. ShowHelp writes a page without
    // splitting or cutting it, so an added row must still fit in TextRows.
    const std::vector<Row> rows = {
        {"1..9,0", "PLAY MACRO NR 1,..9,10"},
        {"A", "SWITCH TO WINDOW A"},
        {"C", "CENTER LINE"},
        {"D", "DEFINE KEYBOARD MACRO"},
        {"E", "EJECT PRINTER PAGE"},
        {"F", "FORMAT PARAGRAPH"},
        {"G", "GET SAVED POSITION"},
        {"I", "IBM CHAR.SET (ASCII TABLE)"},
        {"J", "JUSTIFY LINE RIGHT"},
        {"M", "MATCH BRACKETS ({[<>]})"},
        {"N", "NEW (CLEAR BUFFER)"},
        {"P", "PRINT ENTIRE FILE"},
        {"R", "REPEAT LAST FIND/REPLACE"},
        {"S", "SAVE POSITION"},
        {"T", "TOGGLE CASE IN BLOCK"},
        {"W", "DELETE WORD FORWARD"},
        {"X", "EXIT PROGRAM"},
        {"Y", "DELETE LINE"},
    };
    for (const Row& r : rows) page.push_back(CellLine(widths, r));
    page.push_back(FrameLine(widths, BoxBottomLeft, BoxBottomJoint, BoxBottomRight));
    return page;
}

// The last page: the keys added to the original's, made from their table
// (input/AddedKeys.h), which the command table is checked against.
std::vector<std::string> AddedKeysPage() {
    const Widths widths{15, 29};
    std::vector<std::string> page;
    page.emplace_back(" KEYS ADDED ON LINUX");
    page.emplace_back();
    page.push_back(FrameLine(widths, BoxTopLeft, BoxTopJoint, BoxTopRight));
    page.push_back(CellLine(widths, {"KEY", "ACTION"}));
    page.push_back(FrameLine(widths, BoxLeftJoint, BoxCross, BoxRightJoint));
    for (const AddedKeyLine& line : AddedKeyLines)
        page.push_back(CellLine(widths, {line.name, line.action}));
    page.push_back(FrameLine(widths, BoxBottomLeft, BoxBottomJoint, BoxBottomRight));
    page.emplace_back();
    page.emplace_back(" WITH KEYS = COMMON (ALT+K) CTRL+S SAVES, CTRL+C COPIES, CTRL+V");
    page.emplace_back(" PASTES, CTRL+Z UNDOES, AND SO ON: THEIR PAGE COMES FIRST.");
    return page;
}

}  // namespace

std::vector<std::string> CommonKeysPage() {
    const Widths widths{11, 27};
    std::vector<std::string> page;
    page.push_back(FrameLine(widths, BoxTopLeft, BoxTopJoint, BoxTopRight));
    page.push_back(CellLine(widths, {"KEY", "ACTION (KEYS = COMMON)"}));
    page.push_back(FrameLine(widths, BoxLeftJoint, BoxCross, BoxRightJoint));
    for (const CommonKey& k : CommonKeyTable())
        if (k.name != nullptr) page.push_back(CellLine(widths, {k.name, k.action}));
    page.push_back(CellLine(widths, {"Shift+", "SELECT: ANY CURSOR KEY"}));
    page.push_back(FrameLine(widths, BoxBottomLeft, BoxBottomJoint, BoxBottomRight));
    page.emplace_back(" TYPING, ENTER OR TAB REPLACE THE SELECTION, DEL AND BACKSPACE");
    page.emplace_back(" DELETE IT; A CURSOR KEY WITHOUT SHIFT ENDS IT.");
    return page;
}

std::vector<std::string> HelpPage(int page) {
    switch (page) {
        case 1: return CursorKeysPage();
        case 2: return FunctionKeysPage();
        case 3: return AltKeysPage();
        case 4: return AddedKeysPage();
        default: return {};
    }
}

void ShowHelp() {
    const int savedCol = Screen.cursorCol, savedRow = Screen.cursorRow;
    const uint8_t savedMode = ReadCursorShape();
    SetCursorShape(CursorHidden);
    // The pages stand in an 80 x 25 frame in the middle of the screen; a
    // smaller screen shows the part of it that fits.
    const GridSize grid = PopupGrid(ScreenCols, ScreenRows);
    const int left = PopupShiftX() + 1, top = PopupShiftY() + 1;
    SavedArea screen = SaveScreenArea(1, 1, GridCols(), GridRows());
    // Page 0 is the page of the common keys.
    const int first = OptionIs(Opt("keys", "common")) ? 0 : 1;
    for (int page = first; page <= HelpPageCount; ++page) {
        ClearArea(left, top, left + ScreenCols - 1, top + ScreenRows - 2);
        int row = top;
        for (const std::string& line : page == 0 ? CommonKeysPage() : HelpPage(page))
            WriteCells(left, row++, line, Screen.CurrentAttribute);
        PressAnyKey();
        if (Prog.CancelFlag) break;
    }
    RestoreScreenArea(screen, 1, 1, GridCols(), GridRows());
    EndPopupGrid(grid);
    // The restored cell under the cursor is the true one: take its attribute
    // so that moving the cursor does not paint a stale one back.
    Screen.CursorCellAttr = CellAt(Screen.cursorCol, Screen.cursorRow).attr;
    PlaceCursor(savedCol, savedRow);
    SetCursorShape(savedMode);
}
