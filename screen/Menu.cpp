// The menu kit: a pull-down main menu with a bar on row 1, and centred
// pop-up choice menus with a double-line frame and a shadow. Keys come
// through ReadKeyCode, so a playing macro can answer a menu; with the mouse
// on a click chooses an item and a click outside closes the menu as Esc does.
#include "screen/Menu.h"

#include <algorithm>

#include "buffer/ProgramState.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "platform/Cell.h"
#include "screen/Video.h"
#include "setup/Settings.h"

// An entry starting with one backslash opens a title, the entries after it are its items, and the
// entry of two backslashes ends the list. The blanks around a title are part of it and widen its
// cells on the bar. The capitals are the hotkeys: "save As..." answers to A because "Save" already
// has S, and "cLear" answers to L.
const std::vector<std::string> MenuDefinition = {
    "\\ File ", "New",      "Open...", "Save", "save As...", "Print", "Dos shell",
    "Exit",     "\\ Vavi ", "Cut",     "Copy", "Paste",      "cLear", "\\\\",
};

namespace {

// Hotkey styles: digits 1..9 choose items 1..9; style 4 is the item's first capital.
constexpr uint8_t HotkeyDigits = 1, HotkeyCapital = 4;
// Frame styles: one line above and below the items, or the double box with a shadow.
constexpr uint8_t FrameLines = 1, FrameDoubleShadow = 7;
constexpr uint8_t ShadowAttr = 0x08;  // dark grey on black
// The entry length counts the backslash, so a title keeps at most 29 characters.
constexpr size_t MaxDefinitionEntries = 60, MaxEntryLength = 30;
constexpr size_t MaxPopupText = 40, MaxPopupItems = 30;

// Double-line box: top-left, horizontal, top-right, vertical, bottom-left, bottom-right.
constexpr uint8_t DoubleBox[6] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};
constexpr uint8_t SingleBox[6] = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};

// The background goes to bits 4-6 and the foreground to bits 0-3, so bit 7 stays clear. Attr(15,
// 1) gives 0x1F.
uint8_t Attr(uint8_t fg, uint8_t bg) { return static_cast<uint8_t>(((bg & 7) << 4) | (fg & 15)); }

// The first capital letter A-Z of text, 0 when it has none.
char Hotkey(const std::string& text) {
    for (char c : text)
        if (c >= 'A' && c <= 'Z') return c;
    return 0;
}

// A typed letter in upper case, 0 for keys that are not characters.
char TypedLetter(KeyCode key) {
    // Codes from 256 up must go before the cast to char, which would drop their high bits and
    // could turn them into a letter.
    if (key >= 256) return 0;
    char c = static_cast<char>(key);
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return c;
}

// The title is held without its backslash but with its blanks, so its size is also the number of
// cells it fills and that take a click.
struct MainEntry {
    std::string title;
    std::vector<std::string> items;
    int column = 1;  // screen column of the title's first character
};

// Turns the flat list into titles with their items and gives each title its column on the bar.
// Entries before the first title are dropped.
std::vector<MainEntry> ParseDefinition(const std::vector<std::string>& definition) {
    std::vector<MainEntry> picks;
    int column = 2;
    const size_t count = std::min(definition.size(), MaxDefinitionEntries);
    for (size_t k = 0; k < count; ++k) {
        const std::string entry = definition[k].substr(0, MaxEntryLength);
        // Tested before the title case, since the end mark starts with a backslash too and would
        // otherwise become a title.
        if (entry == "\\\\") break;
        if (!entry.empty() && entry[0] == '\\') {
            picks.push_back(MainEntry{entry.substr(1), {}, column});
            // The backslash takes no cell. " File " starts at column 2 and has 6 characters, so
            // the next title starts at column 8, with no gap but the titles' own blanks.
            column += static_cast<int>(entry.size()) - 1;
        } else if (!picks.empty()) {
            picks.back().items.push_back(entry);
        }
    }
    return picks;
}

// Text in attr with its hotkey letter in hotAttr.
void WriteWithHotkey(int col, int row, const std::string& text, uint8_t attr, uint8_t hotAttr) {
    WriteCells(col, row, text, attr);
    // Hotkey returns the first capital, so the first match of that letter in the text is the
    // hotkey's own position.
    const size_t at = text.find(Hotkey(text));
    if (Hotkey(text) != 0 && at != std::string::npos)
        WriteCells(col + static_cast<int>(at), row, std::string(1, text[at]), hotAttr);
}

void DrawBox(int x1, int y1, int x2, int y2, const uint8_t* box, uint8_t attr) {
    const auto ch = [](uint8_t b) { return static_cast<char>(b); };
    // The horizontal run between the corners. A box narrower than two cells would give a negative
    // count, which must not reach the size_t cast.
    const std::string edge(static_cast<size_t>(std::max(0, x2 - x1 - 1)), ch(box[1]));
    WriteCells(x1, y1, ch(box[0]) + edge + ch(box[2]), attr);
    for (int r = y1 + 1; r < y2; ++r) {
        WriteCells(x1, r, std::string(1, ch(box[3])), attr);
        WriteCells(x2, r, std::string(1, ch(box[3])), attr);
    }
    WriteCells(x1, y2, ch(box[4]) + edge + ch(box[5]), attr);
}

// Darkens the cells one column left of the box and one row below it.
void DrawShadow(int x1, int y1, int x2, int y2) {
    // The attribute alone changes, so the text under the shadow stays readable. Setting a fixed
    // value also makes repeated drawing harmless: the corner cell is shaded twice, and a pop-up is
    // redrawn after each key.
    const auto shade = [](int c, int r) {
        if (c >= 1 && c <= GridCols() && r >= 1 && r <= GridRows()) CellAt(c, r).attr = ShadowAttr;
    };
    for (int r = y1 + 1; r <= y2 + 1; ++r) shade(x1 - 1, r);
    for (int c = x1 - 1; c <= x2 - 1; ++c) shade(c, y2 + 1);
}

// ---------------------------------------------------------------- pull-down

struct BarColors {
    uint8_t bar, barHot, selected, box, item, itemHot;
};

BarColors PullDownColors() {
    if (Screen.ColorScreen) return {0x70, 0x74, 0x4F, 0x1C, 0x17, 0x1F};
    return {0x70, 0x7F, 0x0F, 0x0F, 0x07, 0x0F};
}

// The title of row 1 whose cells hold `column`, 1-based; 0 for none.
int TitleAt(const std::vector<MainEntry>& picks, int column) {
    // The cells of a title run from its column up to, not including, column plus size. " File " at
    // column 2 answers for columns 2 to 7.
    for (size_t p = 0; p < picks.size(); ++p) {
        const int first = picks[p].column;
        if (column >= first && column < first + static_cast<int>(picks[p].title.size()))
            return static_cast<int>(p) + 1;
    }
    return 0;
}

// The frame of a pick's drop-down: columns x1..x2, rows 2..y2.
struct DropDownBox {
    int x1, x2, y2;
    size_t width;  // widest item
};

// Both the drawing and the click test take the box from here, so a click lands on the item that is
// seen. For the File title at column 2 with 7 items, the widest of 10 characters, the box is 14
// wide: x1 = 1, x2 = 14, y2 = 10.
DropDownBox DropDownOf(const MainEntry& pick) {
    size_t width = 0;
    for (const std::string& item : pick.items) width = std::max(width, item.size());
    const int boxWidth = static_cast<int>(width) + 4;  // frame and a blank each side
    // Starting one column left of the title puts the item texts under the title's first letter,
    // after its blank. Near the right edge the box slides left until it fits, but never past
    // column 1.
    const int x1 = std::max(1, std::min(pick.column - 1, GridCols() - boxWidth + 1));
    return {x1, x1 + boxWidth - 1, 2 + static_cast<int>(pick.items.size()) + 1, width};
}

// main and sub are 1-based. With open set, main must be a valid title, as it indexes picks
// directly. The box is drawn over whatever is there, so the caller first restores the screen to
// remove an earlier one.
void DrawPullDown(const std::vector<MainEntry>& picks, int main, bool open, int sub) {
    const BarColors colors = PullDownColors();
    WriteCells(1, 1, std::string(static_cast<size_t>(GridCols()), ' '), colors.bar);
    for (size_t p = 0; p < picks.size(); ++p) {
        const bool current = static_cast<int>(p) + 1 == main;
        const uint8_t attr = current ? colors.selected : colors.bar;
        WriteWithHotkey(picks[p].column, 1, picks[p].title, attr,
                        current ? colors.selected : colors.barHot);
    }
    if (!open) return;
    const MainEntry& pick = picks[static_cast<size_t>(main - 1)];
    if (pick.items.empty()) return;
    const auto [x1, x2, y2, width] = DropDownOf(pick);
    DrawBox(x1, 2, x2, y2, SingleBox, colors.box);
    for (size_t k = 0; k < pick.items.size(); ++k) {
        const int row = 3 + static_cast<int>(k);
        std::string text = " " + pick.items[k];
        // Padded to the full inside of the frame, so that the highlight reaches from side to side
        // and no cell inside shows the screen beneath.
        text.resize(width + 2, ' ');
        const bool current = static_cast<int>(k) + 1 == sub;
        WriteWithHotkey(x1 + 1, row, text, current ? colors.selected : colors.item,
                        current ? colors.selected : colors.itemHot);
    }
    DrawShadow(x1, 2, x2, y2);
}

// Searches circularly from the 0-based index `from` and returns a 1-based position, 0 for none.
// For "Cut", "Copy" and the letter C, from 0 gives 1 and from 1 gives 2. The letter must not be 0,
// since a text without a capital has hotkey 0 and would match. With no texts the loop never runs,
// so there is no division by zero.
int FindHotkey(const std::vector<std::string>& texts, char letter, size_t from) {
    for (size_t n = 0; n < texts.size(); ++n) {
        const size_t k = (from + n) % texts.size();
        if (Hotkey(texts[k]) == letter) return static_cast<int>(k) + 1;
    }
    return 0;
}

// Brings a 1-based position that has stepped one past either end back round. With 7 items, 0 gives
// (0 - 1 + 7) % 7 + 1 = 7 and 8 gives 1. An empty list gives 1, which keeps sub valid for a title
// without items.
int Wrap(int value, int count) { return count <= 0 ? 1 : (value - 1 + count) % count + 1; }

// ---------------------------------------------------------------- pop-up

struct PopupLayout {
    int x1, y1, x2, y2;
    int textWidth;  // widest item
    int firstRow;   // row of item 1
};

// Works out the box from its contents, then its place. "Lose Chainges?" with margin 6 has items 4
// wide, so 4 + 12 = 16, and its title needs 14 + 2 = 16. The frame makes it 18 by 4, which on 80 x
// 25 puts it at column 32, row 11 before the shift.
PopupLayout LayOut(const PopupMenu& menu, int count) {
    int widest = 0;
    for (int k = 0; k < count; ++k)
        widest = std::max(widest, static_cast<int>(std::min(
                                      menu.items[static_cast<size_t>(k)].size(), MaxPopupText)));
    const int titleWidth = static_cast<int>(std::min(menu.title.size(), MaxPopupText)) + 2;
    const int headingRows = menu.heading.empty() ? 0 : 1;
    int inner = std::max(widest + 2 * menu.margin, titleWidth);
    inner = std::max(inner, static_cast<int>(std::min(menu.heading.size(), MaxPopupText)));
    inner = std::min(inner, ScreenCols - 3);  // frame and shadow must fit
    const int width = inner + 2;
    // Capped so that the shadow's row still fits. Items that then fall on or below the bottom
    // frame are neither drawn nor clickable.
    const int height = std::min(count + headingRows + 2, ScreenRows - 1);
    // Placed as at 80 x 25, relative to the middle of the screen.
    PopupLayout l{};
    l.x1 = (menu.posX != 0 ? menu.posX : (ScreenCols - width) / 2 + 1) + PopupShiftX();
    l.y1 = (menu.posY != 0 ? menu.posY : (ScreenRows - height) / 2 + 1) + PopupShiftY();
    // Column 1 is the leftmost the shadow may take, so the frame starts at 2 or later. The outer
    // max wins when the box is wider than the grid.
    l.x1 = std::max(2, std::min(l.x1, GridCols() - width + 1));
    // Leaves one row under the box for the shadow, so y2 + 1 is still on the grid when the box
    // fits.
    l.y1 = std::max(1, std::min(l.y1, GridRows() - height));
    l.x2 = l.x1 + width - 1;
    l.y2 = l.y1 + height - 1;
    l.textWidth = widest;
    l.firstRow = l.y1 + 1 + headingRows;
    return l;
}

// Repaints the whole box on each call, so the previous highlight needs no separate erasing. It
// must use the same layout as the click test in ShowPopupMenu.
void DrawPopup(const PopupMenu& menu, const PopupLayout& l, int count, int highlighted) {
    const uint8_t window = Attr(menu.itemColor, menu.windowBackground);
    const uint8_t hot = Attr(menu.hotkeyColor, menu.windowBackground);
    const uint8_t bar = Attr(menu.hotkeyColor, menu.barBackground);
    const uint8_t frame = Attr(menu.frameColor, menu.windowBackground);
    const int inner = l.x2 - l.x1 - 1;
    for (int r = l.y1 + 1; r < l.y2; ++r)
        WriteCells(l.x1 + 1, r, std::string(static_cast<size_t>(inner), ' '), window);
    if (menu.frameStyle == FrameDoubleShadow) {
        DrawBox(l.x1, l.y1, l.x2, l.y2, DoubleBox, frame);
        DrawShadow(l.x1, l.y1, l.x2, l.y2);
    } else {
        // This style has no sides or shadow: the lines run over the full width, corners included.
        const std::string line(static_cast<size_t>(inner + 2), static_cast<char>(SingleBox[1]));
        WriteCells(l.x1, l.y1, line, frame);
        WriteCells(l.x1, l.y2, line, frame);
    }
    if (!menu.title.empty()) {
        const std::string title = " " + menu.title.substr(0, MaxPopupText) + " ";
        // Centred on the top frame line. A title wider than the inside starts at the first inner
        // column and is cut on the right.
        const int col = l.x1 + 1 + std::max(0, (inner - static_cast<int>(title.size())) / 2);
        WriteCells(col, l.y1, title.substr(0, static_cast<size_t>(inner)), hot);
    }
    if (!menu.heading.empty()) {
        const std::string heading = menu.heading.substr(0, static_cast<size_t>(inner));
        WriteCells(l.x1 + 1 + (inner - static_cast<int>(heading.size())) / 2, l.y1 + 1, heading,
                   window);
    }
    // When the width was capped to the screen, the asked margin may no longer fit, so it shrinks
    // to half the room beside the widest item, down to 0.
    const int margin = std::max(0, std::min<int>(menu.margin, (inner - l.textWidth) / 2));
    for (int k = 0; k < count && l.firstRow + k < l.y2; ++k) {
        const int row = l.firstRow + k;
        const std::string item = menu.items[static_cast<size_t>(k)].substr(0, MaxPopupText);
        const bool current = k + 1 == highlighted;
        if (current) {
            // The bar spans the items and their margins.
            WriteCells(l.x1 + 1, row, std::string(static_cast<size_t>(inner), ' '), bar);
            WriteCells(l.x1 + 1 + margin, row, item, bar);
        } else if (menu.hotkeyStyle == HotkeyCapital) {
            WriteWithHotkey(l.x1 + 1 + margin, row, item, window, hot);
        } else {
            WriteCells(l.x1 + 1 + margin, row, item, window);
        }
    }
}

}  // namespace

// Runs the menu until a choice or a cancel. mainPick and subPick go in as the starting place and
// come out as the result: mainPick 0 means nothing was chosen. subPick comes back as at least 1 in
// either case, so passing it in again starts with the drop-down open. If the definition has no
// title, subPick is left untouched.
void PullDownMenu(const std::vector<std::string>& definition, uint8_t& mainPick, uint8_t& subPick) {
    const std::vector<MainEntry> picks = ParseDefinition(definition);
    if (picks.empty()) {
        mainPick = 0;
        return;
    }
    const int mainCount = static_cast<int>(picks.size());
    int main = std::clamp<int>(mainPick == 0 ? 1 : mainPick, 1, mainCount);
    // Reads main through its reference, so the count follows the title as it changes in the loop.
    const auto itemCount = [&] {
        return static_cast<int>(picks[static_cast<size_t>(main - 1)].items.size());
    };
    // Must be read before sub is clamped, as the clamp turns 0, meaning closed, into 1.
    bool open = subPick != 0;
    int sub = std::clamp<int>(subPick, 1, std::max(1, itemCount()));

    const uint8_t cellAttr = Screen.CursorCellAttr;
    // The bar's titles and the highest drop-down need the 80 x 25 screen's room.
    size_t longest = 0;
    for (const MainEntry& p : picks) longest = std::max(longest, p.items.size());
    // The 4 rows besides the items are the bar, the two frame lines and the shadow. With 7 items
    // that is 11 rows.
    const GridSize grid = PopupGrid(ScreenCols, static_cast<int>(longest) + 4);
    // Taken after PopupGrid, so that the saved area has the size of the grid the menu is drawn on.
    SavedArea beneath = SaveScreenArea(1, 1, GridCols(), GridRows());
    bool chosen = false;
    for (;;) {
        // Each round starts from the untouched screen, which removes the last drop-down and its
        // shadow. Restoring from a copy keeps `beneath` for the next round and for the final
        // restore.
        SavedArea copy = beneath;
        RestoreScreenArea(copy, 1, 1, GridCols(), GridRows());
        DrawPullDown(picks, main, open, sub);
        const KeyCode key = ReadKeyCodeOrMouse();
        if (key == KeyEsc) break;
        if (IsMouseKey(key)) {
            // Other mouse events are skipped here, or they could reach the break below and close
            // the menu.
            if (MouseEventOf(key) != MouseEvent::Press) continue;
            const int column = MouseColumn(key), row = MouseRow(key);
            if (row == 1 && TitleAt(picks, column) != 0) {
                main = TitleAt(picks, column);
                open = true;
                sub = 1;
                continue;
            }
            const MainEntry& pick = picks[static_cast<size_t>(main - 1)];
            if (open && !pick.items.empty()) {
                const DropDownBox box = DropDownOf(pick);
                // Row 1 is the bar and row 2 the top frame line, so item 1 is on row 3.
                const int item = row - 2;
                if (column > box.x1 && column < box.x2 && item >= 1 && item <= itemCount()) {
                    sub = item;
                    chosen = true;
                    break;
                }
                // The frame itself is no item, and not outside either.
                if (column >= box.x1 && column <= box.x2 && row >= 2 && row <= box.y2) continue;
            }
            break;  // outside the menu: closed as Esc closes it
        }
        if (key == KeyLeft || key == KeyRight) {
            // The drop-down stays open or closed while moving between titles. The item goes back
            // to 1, as the new title may have fewer items.
            main = Wrap(main + (key == KeyRight ? 1 : -1), mainCount);
            sub = 1;
        } else if (key == KeyHome || key == KeyEnd) {
            if (open) sub = key == KeyHome ? 1 : std::max(1, itemCount());
            else main = key == KeyHome ? 1 : mainCount;
        } else if (key == KeyUp || key == KeyDown) {
            if (open) sub = Wrap(sub + (key == KeyDown ? 1 : -1), itemCount());
            else if (key == KeyDown) open = true, sub = 1;
        } else if (key == KeyEnter) {
            // Enter on a closed menu opens it. On a title without items there is nothing to
            // choose, so the menu stays up.
            if (open && itemCount() > 0) {
                chosen = true;
                break;
            }
            open = true;
            sub = 1;
        } else if (const char letter = TypedLetter(key); letter != 0) {
            // Items of the open drop-down come before the titles. With File open, S chooses Save
            // at once, while V matches no item there and opens the Vavi title.
            const int item =
                open ? FindHotkey(picks[static_cast<size_t>(main - 1)].items, letter, 0) : 0;
            if (item != 0) {
                sub = item;
                chosen = true;
                break;
            }
            std::vector<std::string> titles;
            titles.reserve(picks.size());
            for (const MainEntry& p : picks) titles.push_back(p.title);
            if (const int title = FindHotkey(titles, letter, 0); title != 0) {
                main = title;
                open = true;
                sub = 1;
            }
        }
    }
    // Undone in reverse order: the area was saved on the pop-up grid, so it goes back before that
    // grid ends.
    RestoreScreenArea(beneath, 1, 1, GridCols(), GridRows());
    EndPopupGrid(grid);
    Screen.CursorCellAttr = cellAttr;
    mainPick = static_cast<uint8_t>(chosen ? main : 0);
    subPick = static_cast<uint8_t>(sub);
}

// Parses the definition anew, so the columns match those PullDownMenu draws for the same
// definition.
int PullDownTitleAt(const std::vector<std::string>& definition, int column) {
    return TitleAt(ParseDefinition(definition), column);
}

// Colours are picked from Screen.ColorScreen at this moment and stored in the menu, so a later
// change of that flag does not reach a menu already reset.
void ResetPopupMenu(PopupMenu& menu) {
    menu.title.clear();
    menu.heading.clear();
    menu.items.clear();
    menu.itemCount = 0;
    menu.columns = 1;
    menu.hotkeyStyle = HotkeyDigits;
    menu.posX = menu.posY = 0;
    menu.frameStyle = FrameLines;
    if (Screen.ColorScreen) {
        menu.hotkeyColor = 15, menu.barBackground = 4, menu.itemColor = 7,
        menu.windowBackground = 1, menu.frameColor = 12;
    } else {
        menu.hotkeyColor = 15, menu.barBackground = 0, menu.itemColor = 7,
        menu.windowBackground = 0, menu.frameColor = 15;
    }
    menu.margin = 5;
    menu.escAllowed = true;
    menu.spaceChooses = false;
}

// The reset comes first because it clears the title and items and sets the digit hotkeys and plain
// frame that are replaced here. Items past the 30th are dropped.
void FillPopupMenu(PopupMenu& menu, const std::string& title, const std::vector<std::string>& items,
                   uint8_t margin) {
    ResetPopupMenu(menu);
    menu.title = title;
    menu.items.assign(items.begin(),
                      items.begin() + static_cast<long>(std::min(items.size(), MaxPopupItems)));
    menu.itemCount = static_cast<uint8_t>(menu.items.size());
    menu.hotkeyStyle = HotkeyCapital;
    menu.frameStyle = FrameDoubleShadow;
    menu.margin = margin;
}

// Draws, waits for a key and repeats until a choice or a cancel. `pick` is the item highlighted at
// first and, on return, the one highlighted last, even after Esc, so the caller must test `result`
// before using it. A menu without items gives result 1 and leaves pick alone.
void ShowPopupMenu(PopupMenu& menu, bool erase, uint8_t& pick, uint8_t& result) {
    // Taking the smaller of the two counts keeps indexing within items even if itemCount was set
    // apart from them.
    const int count = std::min<int>(menu.itemCount, static_cast<int>(menu.items.size()));
    if (count == 0) {
        result = 1;
        return;
    }
    int current = std::clamp<int>(pick, 1, count);
    const uint8_t callerMode = ReadCursorShape();
    SetCursorShape(CursorHidden);
    const uint8_t cellAttr = Screen.CursorCellAttr;
    // A screen smaller than the box and its shadow shows it as at 80 x 25.
    const PopupLayout need = LayOut(menu, count);
    // The extra 2 turns a difference of inclusive edges into a size with the shadow added: a box
    // 18 by 4 asks for 19 by 5.
    const GridSize grid = PopupGrid(need.x2 - need.x1 + 2, need.y2 - need.y1 + 2);
    // Laid out again, because the shift and grid size it depends on may differ once PopupGrid has
    // run.
    const PopupLayout l = LayOut(menu, count);
    // The shadow lies one column left of the frame and one row below it.
    const int sx1 = l.x1 - 1, sy2 = std::min(l.y2 + 1, GridRows());
    SavedArea beneath = SaveScreenArea(sx1, l.y1, l.x2, sy2);

    std::vector<std::string> texts(menu.items.begin(), menu.items.begin() + count);
    // Stands for cancelled. The breaks that choose an item set 0 first, and the others leave this
    // value.
    result = 1;
    for (;;) {
        DrawPopup(menu, l, count, current);
        const KeyCode key = ReadKeyCodeOrMouse();
        if (IsMouseKey(key)) {
            if (MouseEventOf(key) != MouseEvent::Press) continue;
            const int column = MouseColumn(key), row = MouseRow(key);
            const int item = row - l.firstRow + 1;
            // The test against y2 excludes items that did not fit in a capped box, which have a
            // row number but were never drawn.
            if (column > l.x1 && column < l.x2 && item >= 1 && item <= count && row < l.y2) {
                current = item;
                result = 0;
                break;
            }
            if (column >= l.x1 && column <= l.x2 && row >= l.y1 && row <= l.y2) continue;
            // Outside the frame: as Esc.
            if (menu.escAllowed) break;
            continue;
        }
        if (key == KeyEsc) {
            // A terminal that is gone answers Esc for ever: leave even a menu
            // that does not allow it.
            if (menu.escAllowed || Prog.Hangup) break;
            continue;
        }
        if (key == KeyUp || key == KeyDown) {
            current = Wrap(current + (key == KeyDown ? 1 : -1), count);
        } else if (key == KeyHome) {
            current = 1;
        } else if (key == KeyEnd) {
            current = count;
        } else if (key == KeyEnter || (key == ' ' && menu.spaceChooses)) {
            result = 0;
            break;
        } else if (const char letter = TypedLetter(key); letter != 0) {
            int item = 0;
            // The search starts at the highlighted item itself, so among items sharing a letter
            // that one wins, then the next below it, wrapping to the top.
            if (menu.hotkeyStyle == HotkeyCapital)
                item = FindHotkey(texts, letter, static_cast<size_t>(current - 1));
            else if (letter >= '1' && letter <= '9' && letter - '0' <= count) item = letter - '0';
            if (item != 0) {
                current = item;
                result = 0;
                break;
            }
        }
    }
    pick = static_cast<uint8_t>(current);
    // Without erase the box stays on the screen and the saved area is not used, but the grid and
    // the cursor shape are still put back below.
    if (erase) {
        RestoreScreenArea(beneath, sx1, l.y1, l.x2, sy2);
        Screen.CursorCellAttr = cellAttr;
    }
    EndPopupGrid(grid);
    SetCursorShape(callerMode);
}

// Runs after Screen.ColorScreen is settled, since the menus filled here keep the colours of that
// moment. SubPick 1 rather than 0 makes a pull-down started from these picks show its drop-down
// open on the first item.
void PrepareMenus() {
    FillPopupMenu(Menus.ExitQuestion, "Lose Chainges?", {"Save", "Exit"}, 6);
    FillPopupMenu(Menus.SearchDirectionMenu, "Search", {"Foward", "Backwards"}, 4);
    Menus.MainPick = 1;
    Menus.SubPick = 1;
}
