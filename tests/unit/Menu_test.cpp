// The menu kit: pop-up choice menus (hotkeys from the highlight, Esc with
// the pick, erase or leave the drawing) and the pull-down main menu with the
// commands its picks become.
#include <string>
#include <utility>

#include "Fixture.h"
#include "buffer/Window.h"
#include "input/KeyNames.h"
#include "platform/Cell.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"
#include "vavi/Blocks.h"

namespace {

// Drives the menus with queued keys and mouse clicks, then checks the picks they return, the cells
// they draw and whether the screen beneath comes back. Pop-up tests call ShowPopupMenu on a small
// menu that the fixture fills, pull-down tests call PullDownMenu on the main menu's definition,
// and later tests go through CmdMainMenu to the commands themselves. Picks count from 1 and are
// passed in as the starting highlight and out as the result. Screen cells, the queue and the
// remembered picks in Menus are shared, so the keys must be queued before a menu opens.
class MenuTest : public EditorTest {
protected:
    PopupMenu menu;

    void SetUp() override {
        EditorTest::SetUp();
        // Two items begin with C and one with D, so hotkeys can be tested both with and without a
        // choice between items.
        FillPopupMenu(menu, "Display", {"Colors", "CursorType", "Dots-For-Spaces"}, 4);
    }
    std::vector<Cell> Grid() const { return {std::begin(Screen.cells), std::end(Screen.cells)}; }
    bool GridIs(const std::vector<Cell>& g) const { return g == Screen.cells; }
    // Fills the text rows with a pattern so restoring shows.
    void Scenery() {
        // Each row gets its own letter and attribute, row 1 "b" with 1 and row 12 "m" with 12, so
        // a row restored in the wrong place or colour is noticed.
        for (int r = 1; r <= ScreenRows; ++r)
            WriteCells(1, r, std::string(80, static_cast<char>('a' + r % 26)),
                       static_cast<uint8_t>(r));
    }
};

// An entry with a leading backslash starts a new pull-down, and an entry of two backslashes ends
// the list. The first capital in an item is its hotkey, which is why "save As..." answers to A and
// "cLear" to L. Item numbers in the tests below follow this order: Print is 5 and Exit is 7.
TEST_F(MenuTest, MainMenuDefinition) {
    const std::vector<std::string> expected = {
        "\\ File ", "New",      "Open...", "Save", "save As...", "Print", "Dos shell",
        "Exit",     "\\ Vavi ", "Cut",     "Copy", "Paste",      "cLear", "\\\\",
    };
    EXPECT_EQ(MenuDefinition, expected);
    EXPECT_EQ(MenuDefinition.back().size(), 2u);
}

TEST_F(MenuTest, ResetAndFillSettings) {
    for (bool colour : {true, false}) {
        SCOPED_TRACE(colour ? "colour" : "mono");
        Screen.ColorScreen = colour;
        PopupMenu m;
        // The fields are filled with other values first, so that a reset that skipped one would
        // show.
        m.title = "x";
        m.items = {"a"};
        m.itemCount = 1;
        m.margin = 9;
        ResetPopupMenu(m);
        EXPECT_TRUE(m.title.empty() && m.heading.empty() && m.items.empty());
        EXPECT_EQ(m.itemCount, 0);
        EXPECT_EQ(m.columns, 1);
        EXPECT_EQ(m.posX, 0);
        EXPECT_EQ(m.posY, 0);
        EXPECT_EQ(m.margin, 5);
        EXPECT_TRUE(m.escAllowed);
        EXPECT_NE(m.hotkeyStyle, 4);
        // Colours are chosen at the reset from ColorScreen. Without colour both backgrounds are 0
        // and the frame turns from 12 to 15, while hotkey and item colours stay.
        const uint8_t want[5] = {15, static_cast<uint8_t>(colour ? 4 : 0), 7,
                                 static_cast<uint8_t>(colour ? 1 : 0),
                                 static_cast<uint8_t>(colour ? 12 : 15)};
        const uint8_t got[5] = {m.hotkeyColor, m.barBackground, m.itemColor, m.windowBackground,
                                m.frameColor};
        EXPECT_TRUE(std::equal(want, want + 5, got));
    }
    // The loop ends with the monochrome setting, so colour is switched back on before the menus
    // are prepared.
    Screen.ColorScreen = true;
    PrepareMenus();
    const PopupMenu& exitQ = Menus.ExitQuestion;
    EXPECT_EQ(exitQ.title, "Lose Chainges?");
    EXPECT_EQ(exitQ.items, (std::vector<std::string>{"Save", "Exit"}));
    EXPECT_EQ(exitQ.itemCount, 2);
    EXPECT_EQ(exitQ.margin, 6);
    EXPECT_EQ(exitQ.hotkeyStyle, 4);
    EXPECT_EQ(exitQ.frameStyle, 7);
    const PopupMenu& dir = Menus.SearchDirectionMenu;
    EXPECT_EQ(dir.title, "Search");
    EXPECT_EQ(dir.items, (std::vector<std::string>{"Foward", "Backwards"}));
    EXPECT_EQ(dir.margin, 4);
    EXPECT_EQ(Menus.MainPick, 1);
    EXPECT_EQ(Menus.SubPick, 1);
}

// A hotkey search begins at the highlight itself and wraps: C on CursorType stays at 2, while C on
// the third item goes round to 1. Result 0 means an item was chosen and 1 means Esc, which still
// reports the highlighted item.
TEST_F(MenuTest, PopupKeys) {
    struct Row {
        const char* name;
        const char* keys;  // key notation
        uint8_t pick, result;
    };
    const Row rows[] = {
        {"C on Colors picks Colors", "C", 1, 0},
        {"C on CursorType picks CursorType", "<Down>C", 2, 0},
        {"lower-case c counts as C", "<Down>c", 2, 0},
        {"C on the last item wraps to Colors", "<End>C", 1, 0},
        {"D picks the only D", "d", 3, 0},
        {"a letter without an item is ignored", "Z<Down><Enter>", 2, 0},
        {"Enter takes the highlight", "<Enter>", 1, 0},
        {"Up from the first wraps to the last", "<Up><Enter>", 3, 0},
        {"Down from the last wraps to the first", "<End><Down><Enter>", 1, 0},
        {"Home goes back", "<Down><Down><Home><Enter>", 1, 0},
        {"Esc keeps the highlighted item", "<Down><Esc>", 2, 1},
        {"Esc at once", "<Esc>", 1, 1},
        {"function keys are ignored", "<F2><Down><Enter>", 2, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Queue(r.keys);
        // A result of 9 is neither outcome, so the menu has to write the value.
        uint8_t pick = 1, result = 9;
        ShowPopupMenu(menu, true, pick, result);
        EXPECT_EQ(pick, r.pick);
        EXPECT_EQ(result, r.result);
        // An empty queue shows that the menu closed on the last key and not earlier.
        EXPECT_TRUE(platform.input.empty());
    }
}

TEST_F(MenuTest, EscRefusedWhenNotAllowedUnlessTheTerminalIsGone) {
    menu.escAllowed = false;
    // The Esc is swallowed and the menu stays open, so Down and Enter still choose item 2.
    Queue("<Esc><Down><Enter>");
    uint8_t pick = 1, result = 9;
    ShowPopupMenu(menu, true, pick, result);
    EXPECT_EQ(pick, 2);
    EXPECT_EQ(result, 0);

    // Nothing queued: the key reader reports the hangup as Esc, again and again.
    pick = 1;
    // With Esc refused and nothing but Esc arriving, the menu could never close; a hangup
    // therefore ends it despite escAllowed.
    ShowPopupMenu(menu, true, pick, result);
    EXPECT_TRUE(Prog.Hangup);
    EXPECT_EQ(result, 1);
}

TEST_F(MenuTest, PopupHotkeySearchStartsAtTheHighlight) {
    FillPopupMenu(menu, "Printer", {"Page-Length", "Left-Margine", "Top-Margine", "Page-Numbers"},
                  4);
    // From item 2, P passes over Left and Top to reach Page-Numbers at 4. From item 4 it stays
    // there, and L wraps round to 2.
    const std::vector<std::pair<const char*, uint8_t>> rows = {
        {"P", 1}, {"<Down>P", 4}, {"<End>P", 4}, {"<End>l", 2}, {"T", 3}};
    for (const auto& [keys, pick] : rows) {
        SCOPED_TRACE(pick);
        Queue(keys);
        uint8_t p = 1, result = 1;
        ShowPopupMenu(menu, true, p, result);
        EXPECT_EQ(p, pick);
        EXPECT_EQ(result, 0);
    }
}

TEST_F(MenuTest, EraseRestoresTheScreenAndNoEraseLeavesTheMenu) {
    Scenery();
    const std::vector<Cell> before = Grid();
    Queue("<Enter>");
    uint8_t pick = 1, result = 1;
    ShowPopupMenu(menu, true, pick, result);
    EXPECT_TRUE(GridIs(before));

    Queue("<Enter>");
    // The title searched for below is that of the fixture's menu, so ExitQuestion must have no
    // items here. PrepareMenus would give it two, and this test does not call it.
    ShowPopupMenu(Menus.ExitQuestion.itemCount ? Menus.ExitQuestion : menu, false, pick, result);
    EXPECT_FALSE(GridIs(before));
    bool titleShown = false;
    for (int r = 1; r <= ScreenRows; ++r)
        titleShown |= ScreenRow(r).find(" Display ") != std::string::npos;
    EXPECT_TRUE(titleShown);
}

TEST_F(MenuTest, PopupIsACentredDoubleFrameWithShadow) {
    PrepareMenus();
    Scenery();
    Queue("<Enter>");
    uint8_t pick = 1, result = 1;
    // The menu is left on the screen so that its cells can be examined afterwards.
    ShowPopupMenu(Menus.ExitQuestion, false, pick, result);
    // Items of four letters and margins of 6: the box is as wide as the title
    // with its blanks, 16 inside, so 18 columns in all.
    int top = 0, left = 0;
    // The corners are found by their code page 437 double-line characters: C9 top left, BB top
    // right, C8 bottom left and BC bottom right. The scenery consists of letters, so it cannot be
    // mistaken for a frame.
    for (int r = 1; r <= ScreenRows && top == 0; ++r)
        for (int c = 1; c <= ScreenCols; ++c)
            if (CellAt(c, r).ch == 0xC9) {
                top = r, left = c;
                break;
            }
    ASSERT_NE(top, 0) << "no double-line corner";
    int right = left + 1;
    while (right <= ScreenCols && CellAt(right, top).ch != 0xBB) ++right;
    // If the corner is missing, the search stops one past the edge, and the test must end before
    // it reads a cell there.
    ASSERT_LE(right, ScreenCols);
    int bottom = top + 1;
    while (bottom <= ScreenRows && CellAt(left, bottom).ch != 0xC8) ++bottom;
    ASSERT_LE(bottom, ScreenRows);
    EXPECT_EQ(CellAt(right, bottom).ch, 0xBC);
    EXPECT_EQ(bottom - top - 1, 2) << "one row per item";
    EXPECT_LE(std::abs((left - 1) - (ScreenCols - right)), 1) << "centred across";
    // An odd remainder cannot be split evenly: a box of 4 rows on 25 leaves 21, shared as 10 and
    // 11, so a difference of 1 is accepted.
    EXPECT_LE(std::abs((top - 1) - (ScreenRows - bottom)), 1) << "centred down";
    EXPECT_NE(ScreenRow(top).find("Lose Chainges?"), std::string::npos);

    // Column left + 1 has string index left, so the piece starts just inside the frame and ends
    // before its right side.
    const std::string item1 =
        ScreenRow(top + 1).substr(static_cast<size_t>(left), static_cast<size_t>(right - left - 1));
    const std::string item2 =
        ScreenRow(top + 2).substr(static_cast<size_t>(left), static_cast<size_t>(right - left - 1));
    EXPECT_EQ(item1.find("Save"), item2.find("Exit"));
    EXPECT_GE(item2.find("Exit"), 6u) << "the margin precedes the items";

    // Colours: frame light red on blue, items light grey on blue, bar white on red.
    EXPECT_EQ(CellAt(left, top).attr, 0x1C);
    // The extra + 1 skips to the second letter, since the first is the hotkey and has a colour of
    // its own. An attribute holds the background in its high digit: 0x17 is 7 on 1.
    EXPECT_EQ(CellAt(left + 1 + static_cast<int>(item2.find("Exit")) + 1, top + 2).attr, 0x17);
    EXPECT_EQ(CellAt(left + 1 + static_cast<int>(item1.find("Save")) + 1, top + 1).attr, 0x4F);
    // The shadow: one column left of the frame and the row below it.
    EXPECT_EQ(CellAt(left - 1, top + 2).attr, 0x08);
    EXPECT_EQ(CellAt(left + 3, bottom + 1).attr, 0x08);
    // The shadow falls to the lower left, so it starts below the top row and ends before the right
    // edge.
    EXPECT_NE(CellAt(left - 1, top).attr, 0x08);
    EXPECT_NE(CellAt(right, bottom + 1).attr, 0x08);
}

TEST_F(MenuTest, MonochromeColours) {
    Screen.ColorScreen = false;
    // The menu is filled again because the one from SetUp took its colours while the screen was
    // still set to colour.
    FillPopupMenu(menu, "Display", {"Colors", "CursorType"}, 4);
    Queue("<Enter>");
    uint8_t pick = 1, result = 1;
    ShowPopupMenu(menu, false, pick, result);
    bool greyItem = false, whiteBar = false;
    for (int r = 1; r <= ScreenRows; ++r) {
        // The search leaves out the first letter, whose hotkey colour is white here as well and
        // would hide the difference. The bar has no background of its own in monochrome and stands
        // out by brightness alone: 0x0F against 0x07.
        const size_t at = ScreenRow(r).find("ursorType");
        if (at != std::string::npos) greyItem = CellAt(static_cast<int>(at) + 1, r).attr == 0x07;
        const size_t bar = ScreenRow(r).find("olors");
        if (bar != std::string::npos) whiteBar = CellAt(static_cast<int>(bar) + 1, r).attr == 0x0F;
    }
    EXPECT_TRUE(greyItem);
    EXPECT_TRUE(whiteBar);
}

TEST_F(MenuTest, PullDownPicks) {
    struct Row {
        const char* name;
        uint8_t mainIn, subIn;
        const char* keys;  // key notation
        uint8_t mainOut, subOut;
    };
    // Item 0 shows just the bar; the first Down or Enter opens the pull-down at item 1, and the
    // next key acts inside it. Starting values out of range are accepted: main pick 0, which Esc
    // leaves behind, counts as 1, and sub pick 7 in the four items of Vavi becomes 4.
    const Row rows[] = {
        {"Enter on the kept pick", 1, 1, "<Enter>", 1, 1},
        {"reopens on Print", 1, 5, "<Enter>", 1, 5},
        {"hotkey P", 1, 1, "p", 1, 5},
        {"hotkey A of save As", 1, 1, "A", 1, 4},
        {"hotkey E is Exit", 1, 1, "e", 1, 7},
        {"Down moves the highlight", 1, 1, "<Down><Down><Enter>", 1, 3},
        {"Up wraps to the last", 1, 1, "<Up><Enter>", 1, 7},
        {"End and Home", 1, 3, "<End><Enter>", 1, 7},
        {"Right to Vavi", 1, 1, "<Right><Enter>", 2, 1},
        {"Left wraps to Vavi", 1, 1, "<Left><Down><Enter>", 2, 2},
        {"C in Vavi is always Cut", 2, 3, "C", 2, 1},
        {"L is cLear", 2, 1, "l", 2, 4},
        {"Esc gives main pick 0", 1, 4, "<Down><Esc>", 0, 5},
        {"main pick 0 counts as 1", 0, 2, "<Enter>", 1, 2},
        {"item 0: the bar only, Enter opens", 2, 0, "<Enter><Enter>", 2, 1},
        {"item 0: Down opens", 1, 0, "<Down><Down><Enter>", 1, 2},
        {"title letter opens its pick", 1, 0, "V<Enter>", 2, 1},
        {"a sub pick past the items is clamped", 2, 7, "<Enter>", 2, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Scenery();
        const std::vector<Cell> before = Grid();
        Queue(r.keys);
        uint8_t mainPick = r.mainIn, subPick = r.subIn;
        PullDownMenu(MenuDefinition, mainPick, subPick);
        EXPECT_EQ(mainPick, r.mainOut);
        // After Esc the main pick is 0 and no item was chosen, so the sub pick is not checked.
        if (r.mainOut != 0) { EXPECT_EQ(subPick, r.subOut); }
        EXPECT_TRUE(platform.input.empty());
        EXPECT_TRUE(GridIs(before)) << "the screen beneath comes back";
    }
}

TEST_F(MenuTest, PullDownDrawsTheBarAndTheDropDown) {
    Scenery();
    platform.PushTimeout();  // the menu reaches the screen before the key
    Queue("<Esc>");
    uint8_t mainPick = 1, subPick = 2;
    PullDownMenu(MenuDefinition, mainPick, subPick);
    // FrameRow reads the last frame sent to the terminal, which still shows the menu although Esc
    // has since removed it from the cells.
    const std::string bar = platform.FrameRow(1);
    const size_t file = bar.find(" File ");
    const size_t vavi = bar.find(" Vavi ");
    ASSERT_NE(file, std::string::npos);
    ASSERT_NE(vavi, std::string::npos);
    EXPECT_LT(file, vavi);
    // The drop-down lies under File and lists its items in order.
    std::string column;
    // The slices are cut at the column of File, 14 wide, and joined with a bar, so an item cannot
    // be matched across two rows.
    for (int r = 2; r <= 12; ++r) column += platform.FrameRow(r).substr(file, 14) + "|";
    for (const char* item : {"New", "Open...", "Save", "save As...", "Print", "Dos shell", "Exit"})
        EXPECT_NE(column.find(item), std::string::npos) << item;
    EXPECT_LT(column.find("New"), column.find("Exit"));
    // Seven items and two frame rows fill rows 2 to 10, so row 12 must still be scenery: "m"
    // throughout.
    EXPECT_EQ(platform.FrameRow(12).substr(file, 14), std::string(14, 'a' + 12))
        << "the drop-down is not too tall";
}

// The cell (1-based column and row) of the first place the last frame shows
// `text`, {0, 0} when it shows it nowhere.
std::pair<int, int> Where(const MemoryPlatform& platform, const std::string& text) {
    for (int r = 1; r <= ScreenRows; ++r) {
        const size_t at = platform.FrameRow(r).find(text);
        if (at != std::string::npos) return {static_cast<int>(at) + 1, r};
    }
    return {0, 0};
}

// The click is written in key notation, so it can be joined with ordinary keys in one string for
// Queue.
std::string Click(int column, int row) { return KeyName(MouseKey(MouseEvent::Press, column, row)); }

TEST_F(MenuTest, PopupClicks) {
    SetOption(Opt("mouse", "on"));
    // Where the items are, from the menu as drawn.
    platform.PushTimeout();
    // The menu is opened once just to be drawn and closed by Esc; the positions are then taken
    // from that frame instead of being fixed here.
    Queue("<Esc>");
    uint8_t pick = 1, result = 9;
    ShowPopupMenu(menu, true, pick, result);
    const auto [column, row] = Where(platform, "CursorType");
    const auto [frameColumn, frameRow] = Where(platform, " Display ");
    // Where gives 0 for text it does not find, and a click built from that would land outside the
    // menu and blame the wrong thing.
    ASSERT_GT(row, 0);
    ASSERT_GT(frameRow, 0);
    struct Row {
        const char* name;
        std::string keys;
        uint8_t pick, result;
    };
    // A press counts for the whole width of an item's row, so the second row clicks near the left
    // frame, one line below CursorType, and gets item 3. Clicks on the frame are ignored and leave
    // the menu open, whereas a click outside acts as Esc and keeps the highlighted pick.
    const Row rows[] = {
        {"a click on an item chooses it", Click(column, row), 2, 0},
        {"anywhere on its row", Click(frameColumn + 1, row + 1), 3, 0},
        {"its release and the wheel do nothing",
         KeyName(MouseKey(MouseEvent::Release, column, row)) +
             KeyName(MouseKey(MouseEvent::WheelDown, column, row)) + "<Enter>",
         1, 0},
        {"the frame is no item", Click(column, frameRow) + "<Down><Enter>", 2, 0},
        {"a click outside is Esc", "<Down>" + Click(1, 1), 2, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Queue(r.keys);
        pick = 1, result = 9;
        ShowPopupMenu(menu, true, pick, result);
        EXPECT_EQ(pick, r.pick);
        EXPECT_EQ(result, r.result);
        EXPECT_TRUE(platform.input.empty());
    }
    // A menu without Esc stays open after a click outside.
    menu.escAllowed = false;
    // The Enter is needed because the refused click leaves the menu waiting; result 0 shows that
    // Enter, not the click, closed it.
    Queue(Click(1, 1) + "<Enter>");
    pick = 1, result = 9;
    ShowPopupMenu(menu, true, pick, result);
    EXPECT_EQ(result, 0);
}

TEST_F(MenuTest, PullDownClicks) {
    SetOption(Opt("mouse", "on"));
    Scenery();
    platform.PushTimeout();
    Queue("<Esc>");
    uint8_t mainPick = 1, subPick = 1;
    PullDownMenu(MenuDefinition, mainPick, subPick);
    const auto [vavi, bar] = Where(platform, "Vavi");
    const auto [print, printRow] = Where(platform, "Print");
    ASSERT_EQ(bar, 1);
    ASSERT_GT(printRow, 1);
    struct Row {
        const char* name;
        uint8_t mainIn, subIn;
        std::string keys;
        uint8_t mainOut, subOut;
    };
    // The drop-down's frame is on row 2 and its items start on row 3, so a click on row 4 under
    // Vavi takes item 2, Copy. Row 1 beside the titles counts as outside, but the drop-down's
    // frame does not.
    const Row rows[] = {
        {"an item chosen", 1, 1, Click(print + 2, printRow), 1, 5},
        {"a title opens its pull-down", 1, 0, Click(vavi, 1) + "<Down><Enter>", 2, 2},
        {"the other title's item", 1, 1, Click(vavi + 1, 1) + Click(vavi, 4), 2, 2},
        {"outside closes it as Esc", 1, 1, Click(40, 20), 0, 1},
        {"row 1 beside the titles too", 1, 1, Click(60, 1), 0, 1},
        {"the drop-down's frame is no item", 1, 1, Click(print, 2) + "<Enter>", 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<Cell> before = Grid();
        Queue(r.keys);
        mainPick = r.mainIn, subPick = r.subIn;
        PullDownMenu(MenuDefinition, mainPick, subPick);
        EXPECT_EQ(mainPick, r.mainOut);
        if (r.mainOut != 0) { EXPECT_EQ(subPick, r.subOut); }
        EXPECT_TRUE(platform.input.empty());
        EXPECT_TRUE(GridIs(before)) << "the screen beneath comes back";
    }
    // Titles are numbered from 1, and a column that belongs to no title gives 0.
    EXPECT_EQ(PullDownTitleAt(MenuDefinition, vavi), 2);
    EXPECT_EQ(PullDownTitleAt(MenuDefinition, 1), 0);
}

class MainMenuTest : public MenuTest {};

TEST_F(MainMenuTest, EscLeavesEverythingAndRestoresTheCursor) {
    struct Row {
        bool insert;
        uint8_t cursorType;
        uint16_t shape;
    };
    // The cursor type changes the shape in insert mode alone; with insert off both types give the
    // same shape. The menu has to put back whichever shape applied.
    const Row rows[] = {
        {true, 1, 0x0607}, {true, 2, 0x0507}, {false, 1, 0x0807}, {false, 2, 0x0807}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.insert) + "/" + std::to_string(r.cursorType));
        SetText("abc|def", true);
        Settings.insertMode = r.insert;
        Settings.cursorType = r.cursorType;
        Queue("<Esc>");
        KeyCode key = KeyShiftF10;
        CmdMainMenu(key);
        // The key is passed by reference and the menu may replace it with a command's key; Esc
        // must leave it as it came.
        EXPECT_EQ(key, KeyShiftF10);
        EXPECT_EQ(Menus.MainPick, 0);
        EXPECT_EQ(Screen.cursorShape, r.shape);
        EXPECT_EQ(Text(), "abcdef");
        EXPECT_FALSE(Cur().modified);
    }
}

TEST_F(MainMenuTest, ExitOnAnUnchangedTextIsAltX) {
    SetText("abc");
    PrepareMenus();
    Queue("E");
    KeyCode key = KeyShiftF10;
    CmdMainMenu(key);
    // The menu does not leave the editor itself: it turns the key into Alt+X for the caller to act
    // on.
    EXPECT_EQ(key, KeyAltX);
}

TEST_F(MainMenuTest, VavisItemsAreTheBlockCommands) {
    PrepareMenus();
    SetText("0123456789", false);
    // The block runs from the mark up to, but not including, the cursor: offsets 3 to 6 hold
    // "2345", as offset 1 is the "0".
    Cur().mark = 3;
    SetCursor(7);
    Queue("<Right><Down><Enter>");  // Copy
    KeyCode key = KeyShiftF10;
    CmdMainMenu(key);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Paste.bytes.data()), Paste.length), "2345");
    EXPECT_EQ(Text(), "0123456789");

    Cur().mark = 1;
    SetCursor(3);
    // Copy is still highlighted from the first call, so a pop-up's search from the highlight would
    // choose Copy again. The pull-down searches from its first item and finds Cut.
    Queue("c");  // the menu reopens on Vavi: C is Cut
    key = KeyShiftF10;
    CmdMainMenu(key);
    EXPECT_EQ(Text(), "23456789");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Paste.bytes.data()), Paste.length), "01");
    EXPECT_EQ(Menus.MainPick, 2);
    EXPECT_EQ(Menus.SubPick, 1);
}

TEST_F(MainMenuTest, SaveWritesTheCurrentWindow) {
    PrepareMenus();
    SetText("saved text");
    Cur().fileName = dir + "/out.txt";
    Cur().modified = true;
    // S means Save alone, as the capital in "save As..." is its A. The window already has a name,
    // so no prompt needs further keys.
    Queue("s");
    KeyCode key = KeyShiftF10;
    CmdMainMenu(key);
    EXPECT_EQ(ReadFile("out.txt"), std::string("saved text") + '\x1a')
        << "row 25: " << platform.FrameRow(25);
    EXPECT_FALSE(Cur().modified);
}

TEST_F(MenuTest, MainMenuReopensOnThePrintItemLastChosen) {
    PrepareMenus();
    SetText("text");
    // P picks "Print"; Esc answers its question.
    Loop("<S-F10>p<Esc>");
    EXPECT_EQ(Menus.MainPick, 1);
    EXPECT_EQ(Menus.SubPick, 5);
    EXPECT_TRUE(platform.printed.empty());
    // Enter at once takes the highlighted item: the question comes again.
    Loop("<S-F10><Enter>");
    EXPECT_EQ(FrameRow(25), "Print entire file buffer? (Y/N)");
    EXPECT_EQ(Text(), "text");
}

}  // namespace
