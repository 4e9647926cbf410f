/*
 * Checks the help pages and the character table by feeding scripted keys to ShowHelp and
 * PickCharacter and comparing what they return, what they draw and what they leave behind. Keys
 * are queued before the call, because both functions read until they finish. A timeout queued
 * between keys marks a moment when the picture is presented, and platform.frame still holds that
 * picture after the call returns. Screen, by contrast, holds the editor's own cells, which must be
 * back as they were. The expected pages are built from code page 437 bytes, and the tests that
 * check restoring use a patterned screen.
 */
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "help/Help.h"
#include "input/AddedKeys.h"
#include "input/CommonKeys.h"
#include "input/KeyNames.h"
#include "input/KeyReader.h"
#include "input/Prompts.h"
#include "platform/Cell.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

// Box characters of code page 437, spelled out for the expected pages.
const std::string TL = "\xDA", TJ = "\xC2", TR = "\xBF", LJ = "\xC3", X = "\xC5", RJ = "\xB4",
                  BL = "\xC0", BJ = "\xC1", BR = "\xD9", V = "\xB3";
// H repeats the horizontal line byte C4h and B repeats blanks. A negative n would become a huge
// size_t, so only zero or more is allowed.
std::string H(int n) { return std::string(static_cast<size_t>(n), '\xC4'); }
std::string B(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The first two lines are indented by 10 so that the upper box meets the junction below it: TL
// plus H(9) fills indexes 0 to 9, which puts X at index 10. The bytes 10h, 11h, 18h and 19h are
// the arrow glyphs of code page 437.
const std::vector<std::string> Page1 = {
    B(10) + TL + H(20) + TJ + H(17) + TR,
    B(10) + V + " NORMAL KEY         " + V + " CONTROL+KEY     " + V,
    TL + H(9) + X + H(20) + X + H(17) + RJ,
    V + " \x11\xC4      " + V + " PREVIOUS CHARACTER " + V + " PREVIOUS WORD   " + V,
    V + " \xC4\x10      " + V + " NEXT CHARACTER     " + V + " NEXT WORD       " + V,
    V + " \x18       " + V + " PREVIOUS LINE      " + V + "                 " + V,
    V + " \x19       " + V + " NEXT LINE          " + V + "                 " + V,
    V + " Home    " + V + " BEGIN OF LINE      " + V + " BEGIN OF SCREEN " + V,
    V + " End     " + V + " END OF LINE        " + V + " END OF SCREEN   " + V,
    V + " Page Up " + V + " PREVIOUS SCREEN    " + V + " BEGIN OF TEXT   " + V,
    V + " Page Dn " + V + " NEXT SCREEN        " + V + " END OF TEXT     " + V,
    BL + H(9) + BJ + H(20) + BJ + H(17) + BR,
    "",
    TL + H(11) + TJ + H(31) + TR,
    V + " Insert    " + V + " TOGGLE INSERT/OVERWRITE MODE  " + V,
    V + " Delete    " + V + " REMOVE CHARACTER UNDER CURSOR " + V,
    V + " Backspace " + V + " REMOVE PREVIOUS CHARACTER     " + V,
    BL + H(11) + BJ + H(31) + BR,
};

// Here the indent is 6, since TL plus H(5) puts the junction at index 6. Changing the width of the
// first column means changing the indent of the first two lines as well.
const std::vector<std::string> Page2 = {
    B(6) + TL + H(13) + TJ + H(31) + TR,
    B(6) + V + " NORMAL KEY  " + V + " SHIFT+KEY                     " + V,
    TL + H(5) + X + H(13) + X + H(31) + RJ,
    V + " F1  " + V + " HELP        " + V + " SETUP                         " + V,
    V + " F2  " + V + " SAVE FILE   " + V + " WRITE TO FILE                 " + V,
    V + " F3  " + V + " LOAD FILE   " + V + " SAVE AS ...                   " + V,
    V + " F4  " + V + " FIND *      " + V + " FIND & REPLACE *              " + V,
    V + " F5  " + V + " PUT MARK    " + V + " ERASE MARK                    " + V,
    V + " F6  " + V + " CUT BLOCK   " + V + " DELETE BLOCK                  " + V,
    V + " F7  " + V + " COPY BLOCK  " + V + " COMPARE BLOCK TO PASTE BUFFER " + V,
    V + " F8  " + V + " PASTE BLOCK " + V + " PRINT BLOCK                   " + V,
    V + " F9  " + V + " NEXT WINDOW " + V + " PREVIOUS WINDOW               " + V,
    V + " F10 " + V + " DOS COMMAND " + V + "                               " + V,
    BL + H(5) + BJ + H(13) + BJ + H(31) + BR,
    "",
    " *: FIND/REPLACE OPTIONS",
    "",
    "      I = IGNORE CASE",
    "      N = NO QUERY DURING REPLACE",
    "      R = REVERSE DIRECTION",
};

const std::vector<std::string> Page3 = {
    TL + H(9) + TJ + H(27) + TR,
    V + " ALT+KEY " + V + " ACTION                    " + V,
    LJ + H(9) + X + H(27) + RJ,
    V + " 1..9,0  " + V + " PLAY MACRO NR 1,..9,10    " + V,
    V + " A       " + V + " SWITCH TO WINDOW A        " + V,
    V + " C       " + V + " CENTER LINE               " + V,
    V + " D       " + V + " DEFINE KEYBOARD MACRO     " + V,
    V + " E       " + V + " EJECT PRINTER PAGE        " + V,
    V + " F       " + V + " FORMAT PARAGRAPH          " + V,
    V + " G       " + V + " GET SAVED POSITION        " + V,
    V + " I       " + V + " IBM CHAR.SET (ASCII TABLE)" + V,
    V + " J       " + V + " JUSTIFY LINE RIGHT        " + V,
    V + " M       " + V + " MATCH BRACKETS ({[<>]})   " + V,
    V + " N       " + V + " NEW (CLEAR BUFFER)        " + V,
    V + " P       " + V + " PRINT ENTIRE FILE         " + V,
    V + " R       " + V + " REPEAT LAST FIND/REPLACE  " + V,
    V + " S       " + V + " SAVE POSITION             " + V,
    V + " T       " + V + " TOGGLE CASE IN BLOCK      " + V,
    V + " W       " + V + " DELETE WORD FORWARD       " + V,
    V + " X       " + V + " EXIT PROGRAM              " + V,
    V + " Y       " + V + " DELETE LINE               " + V,
    BL + H(9) + BJ + H(27) + BR,
};

// The string must be at most 80 bytes long. With 81, the unsigned subtraction would wrap to a huge
// count and the string constructor would throw.
std::string Padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

class HelpTest : public EditorTest {
protected:
    // A screen where every cell differs from its neighbours.
    void FillPattern() {
        for (int i = 0; i < ScreenRows * ScreenCols; ++i) Screen.cells[i] = PatternCell(i);
    }
    // Stops at the first wrong cell, so a wholly overwritten screen gives one report instead of
    // one per cell. Column and row are reported counting from 1: with 80 columns, index 81 is
    // column 2, row 2.
    bool ScreenIsPattern() const {
        for (int i = 0; i < ScreenRows * ScreenCols; ++i)
            if (!(Screen.cells[i] == PatternCell(i))) {
                ADD_FAILURE() << "cell at column " << i % ScreenCols + 1 << ", row "
                              << i / ScreenCols + 1 << " differs";
                return false;
            }
        return true;
    }
    // The character runs through 90 values and the attribute through 127. These share no factor,
    // so the pair repeats only after 90 * 127 = 11430 cells, and a picture put back shifted by a
    // column or a row cannot pass for the right one.
    static Cell PatternCell(int i) {
        return Cell{static_cast<uint8_t>('!' + i % 90), static_cast<uint8_t>(i % 127)};
    }
    // Rows count from 1, and rows past the end of `lines` are expected blank. Page1 has 18 lines,
    // so row 19 and those below it up to lastRow must show nothing, which catches remains of a
    // longer page or of the text underneath.
    void ExpectFrameRows(const std::vector<std::string>& lines, int lastRow) {
        for (int r = 1; r <= lastRow; ++r) {
            SCOPED_TRACE("row " + std::to_string(r));
            std::string expected = r <= static_cast<int>(lines.size()) ? lines[r - 1] : "";
            EXPECT_EQ(platform.FrameRow(r), Padded(expected));
        }
    }
};

}  // namespace

TEST_F(HelpTest, PagesHoldTheKeyTables) {
    const std::vector<std::string>* expected[] = {&Page1, &Page2, &Page3};
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE("page " + std::to_string(p));
        std::vector<std::string> page = HelpPage(p);
        // The sizes must agree before the loop indexes the expected page by the actual page's line
        // numbers, so a mismatch ends the test here.
        ASSERT_EQ(page.size(), expected[p - 1]->size());
        for (size_t i = 0; i < page.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i + 1));
            EXPECT_EQ(page[i], (*expected[p - 1])[i]);
        }
    }
}

// Every row of the command table whose key the original did not have is on
// the last page, by its name and action, and no original key is: a key added
// to the table without its line, or marked as the original's, fails here.
TEST_F(HelpTest, TheLastPageListsEveryKeyTheCommandTableAdds) {
    // The command table of the original, F1 and Alt+I aside (the key reader's).
    const std::set<KeyCode> original = {
        KeyLeft,    KeyRight,     KeyUp,        KeyDown,     KeyHome,    KeyEnd,      KeyPgUp,
        KeyPgDn,    KeyCtrlLeft,  KeyCtrlRight, KeyCtrlHome, KeyCtrlEnd, KeyCtrlPgUp, KeyCtrlPgDn,
        KeyEnter,   KeyCtrlEnter, KeyTab,       KeyShiftTab, KeyIns,     KeyDel,      KeyBackspace,
        KeyAltW,    KeyAltY,      KeyAltC,      KeyAltJ,     KeyAltF,    KeyAltT,     KeyF5,
        KeyShiftF5, KeyF6,        KeyShiftF6,   KeyF7,       KeyShiftF7, KeyF8,       KeyF4,
        KeyShiftF4, KeyAltR,      KeyAltS,      KeyAltG,     KeyAltM,    KeyF2,       KeyShiftF2,
        KeyF3,      KeyShiftF3,   KeyAltN,      KeyF10,      KeyShiftF8, KeyAltP,     KeyAltE,
        KeyAlt1,    KeyAlt2,      KeyAlt3,      KeyAlt4,     KeyAlt5,    KeyAlt6,     KeyAlt7,
        KeyAlt8,    KeyAlt9,      KeyAlt0,      KeyAltD,     KeyF9,      KeyShiftF9,  KeyAltA,
        KeyAltX,    KeyShiftF1,   KeyShiftF10,  KeyAltZ};
    const std::vector<std::string> page = HelpPage(HelpPageCount);
    // The page is shown over the text rows, so a line added beyond their number would have no row
    // to appear on.
    ASSERT_LE(page.size(), static_cast<size_t>(TextRowCount()));
    ASSERT_EQ(page[0], " KEYS ADDED ON LINUX");
    for (const std::string& line : page) EXPECT_LE(line.size(), 80u) << line;
    // The line of the page that names `name` with `action`, or "".
    const auto lineOf = [&](const std::string& name, const std::string& action) {
        // The name must follow the left border and be followed by a blank, so a search for F1 does
        // not accept a line for F10. The action must likewise start right after a border, so a
        // match in the middle of another action's words does not count.
        for (const std::string& line : page)
            if (line.rfind(V + " " + name + " ", 0) == 0 &&
                line.find(V + " " + action + " ") != std::string::npos)
                return line;
        return std::string();
    };
    for (const CommandRow& row : CommandRows()) {
        SCOPED_TRACE(KeyName(row.code));
        const bool isOriginal = original.count(row.code) != 0;
        // The table's own `added` flag is checked against the set above, so a new row has to be
        // classed the same way in both places.
        EXPECT_EQ(row.added, !isOriginal);
        const AddedKeyLine* line = AddedKeyLineOf(row.code);
        if (isOriginal) {
            EXPECT_EQ(line, nullptr);
            continue;
        }
        // The pointer is used on the next line, so a missing entry has to end the test here.
        ASSERT_NE(line, nullptr);
        EXPECT_NE(lineOf(line->name, line->action), "");
    }
    // Select all is reached by a common key: the page names that key.
    for (const CommonKey& k : CommonKeyTable()) {
        if (k.command == KeySelectAll) { EXPECT_STREQ(AddedKeyLineOf(KeySelectAll)->name, k.name); }
    }
}

TEST_F(HelpTest, EachPageIsShownOverRowsOneToTwentyFour) {
    const std::vector<std::string> last = HelpPage(HelpPageCount);
    struct Case {
        const char* name;
        const char* turns;  // keys before the page is looked at
        const std::vector<std::string>* page;
    };
    // Each turning key moves one page on, so the number of letters is the page's number less one:
    // "ab" leaves page 3 showing. The letters themselves have no meaning.
    const Case cases[] = {
        {"first", "", &Page1},
        {"second", "a", &Page2},
        {"third", "ab", &Page3},
        {"last", "abc", &last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh state and an empty queue. Keys left over from a failed
        // case would otherwise turn pages in the next one.
        ResetState();
        platform.input.clear();
        Queue(c.turns);
        platform.PushTimeout();  // the page is shown while the reader waits here
        platform.PushKey(KeyEsc);
        ShowHelp();
        // ShowHelp has already returned, but the frame still holds the page presented at the
        // timeout. That is why the timeout has to be queued before the Esc.
        ExpectFrameRows(*c.page, TextRowCount());
        EXPECT_EQ(platform.FrameRow(25), Padded("Press any key to continue"));
        // Drawn in the text colour on a blue background.
        EXPECT_EQ((platform.frame[0].attr >> 4) & 7, 1);
        EXPECT_TRUE(Prog.CancelFlag);
    }
}

// Each of the first four letters dismisses one page, the last of them ending the help without
// setting CancelFlag. The q must stay in the queue, which shows that no key beyond the fourth is
// swallowed.
TEST_F(HelpTest, AnyKeyTurnsAndTheScreenComesBack) {
    FillPattern();
    PlaceCursor(30, 12);
    Queue("abcdq");
    ShowHelp();
    EXPECT_FALSE(Prog.CancelFlag);
    EXPECT_TRUE(ScreenIsPattern());
    EXPECT_EQ(Screen.cursorCol, 30);
    EXPECT_EQ(Screen.cursorRow, 12);
    ASSERT_EQ(platform.input.size(), 1u);  // four pages, four keys
}

// Esc sets CancelFlag, unlike leaving by the last page, and the screen must be restored on this
// way out too. The q left in the queue shows that no further page waited for a key.
TEST_F(HelpTest, EscOnTheFirstPageEndsAtOnce) {
    FillPattern();
    Queue("<Esc>q");
    ShowHelp();
    EXPECT_TRUE(Prog.CancelFlag);
    EXPECT_TRUE(ScreenIsPattern());
    ASSERT_EQ(platform.input.size(), 1u);
}

// F1 opens the help in the middle of an answer and Esc closes only the help, not the prompt. The
// timeout presents the prompt before b is typed, so row 25 of the frame shows "Find: a" while the
// finished answer is "ab".
TEST_F(HelpTest, HelpInsideAPromptLeavesTheAnswerAlone) {
    Queue("a<F1><Esc>");
    platform.PushTimeout();
    Queue("b<Enter>");
    std::string answer;
    InputLine(answer, "Find: ", 255, false, false);
    EXPECT_EQ(answer, "ab");
    EXPECT_EQ(platform.FrameRow(25), Padded("Find: a"));
}

// `expected` is wider than a byte because PickCharacter returns either a character, 0 to 255, or
// the key code KeyAltI when nothing was chosen.
struct MoveCase {
    const char* name;
    std::string keys;  // key notation
    uint16_t expected;
    int beeps;
};

TEST_F(HelpTest, CharacterTableMoves) {
    // The table has 32 characters to a row, Ctrl moves by 8, and moves wrap modulo 256. Six steps
    // left from 0 give 256 - 6 = 250, and three Ctrl steps plus seven single ones give 3 * 8 + 7 =
    // 31. Down from 250 is then 282 - 256 = 26, and up from 5 is 5 - 32 + 256 = 229.
    const std::string to250 = "<Left><Left><Left><Left><Left><Left>";
    const std::string to31 =
        "<C-Right><C-Right><C-Right><Right><Right><Right><Right><Right><Right><Right>";
    const MoveCase cases[] = {
        {"Enter at once", "<Enter>", 0, 0},
        {"two right", "<Right><Right><Enter>", 2, 0},
        {"three down one right", "<Down><Down><Down><Right><Enter>", 97, 0},
        {"up from 0", "<Up><Enter>", 224, 0},
        {"ctrl+left from 3", "<Right><Right><Right><C-Left><Enter>", 251, 0},
        {"left from 0", "<Left><Enter>", 255, 0},
        {"up from 5", "<Right><Right><Right><Right><Right><Up><Enter>", 229, 0},
        {"down from 250", to250 + "<Down><Enter>", 26, 0},
        {"right from 31", to31 + "<Right><Enter>", 32, 0},
        {"ctrl+right", "<C-Right><Enter>", 8, 0},
        {"other keys beep", "x<Home><Right><Enter>", 1, 2},
        {"Esc", "<Right><Esc>", KeyAltI, 0},
    };
    // PickCharacter starts at character 0 on each call, so the cases do not depend on each other's
    // moves. The bell count has to be reset because it adds up across calls.
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform.input.clear();
        platform.bells = 0;
        Queue(c.keys);
        EXPECT_EQ(PickCharacter(), c.expected);
        EXPECT_EQ(platform.bells, c.beeps);
        EXPECT_TRUE(platform.input.empty());
    }
}

TEST_F(HelpTest, CharacterTableLayout) {
    platform.PushKey(KeyRight);
    platform.PushTimeout();
    platform.PushKey(KeyEsc);
    const uint8_t attrBefore = Screen.CurrentAttribute;
    EXPECT_EQ(PickCharacter(), KeyAltI);
    // Takes column and row counting from 1. Character c is drawn at column 9 + 2 * (c % 32), row 4
    // + 2 * (c / 32): 255 is at column 9 + 62 = 71, row 4 + 14 = 18. The columns between
    // characters are blank.
    auto at = [&](int col, int row) { return platform.frame[(row - 1) * ScreenCols + (col - 1)]; };
    EXPECT_EQ(at(7, 2).ch, 0xDA);
    EXPECT_EQ(at(74, 21).ch, 0xBC);
    EXPECT_EQ(at(9, 4).ch, 0);
    EXPECT_EQ(at(11, 4).ch, 1);
    EXPECT_EQ(at(10, 4).ch, ' ');
    EXPECT_EQ(at(71, 4).ch, 31);
    EXPECT_EQ(at(9, 6).ch, 32);
    EXPECT_EQ(at(71, 18).ch, 255);
    // The one step right moved the highlight from character 0 to character 1, so the old cell must
    // have lost it.
    EXPECT_EQ(at(11, 4).attr, Colors().highlightAttr);
    EXPECT_NE(at(9, 4).attr, Colors().highlightAttr);
    // substr counts from 0, so this reads columns 9 to 24. The number is padded with blanks, which
    // keeps the text 16 characters long.
    EXPECT_EQ(platform.FrameRow(20).substr(8, 16), "ASCII value:   1");
    EXPECT_EQ(Screen.CurrentAttribute, attrBefore);
}

TEST_F(HelpTest, CharacterTableClicks) {
    SetOption(Opt("mouse", "on"));
    // Where each character is, from the table as drawn.
    platform.PushTimeout();
    Queue("<Esc>");
    EXPECT_EQ(PickCharacter(), KeyAltI);
    // Searches only inside the box, whose corners are at column 7, row 2 and column 74, row 21.
    // Row 20 is left out because its "ASCII value:" text holds letters that are not table entries.
    // Returns {0, 0} when nothing is found, which no real cell can be, as columns and rows count
    // from 1.
    const auto cellOf = [&](uint8_t c) {
        for (int r = 3; r < 20; ++r)
            for (int col = 8; col < 74; ++col)
                if (platform.frame[(r - 1) * ScreenCols + (col - 1)].ch == c)
                    return std::pair<int, int>{col, r};
        return std::pair<int, int>{0, 0};
    };
    // Turns the mouse event into key notation, so that a click can be joined with ordinary keys in
    // one string for Queue.
    const auto click = [](int column, int row) {
        return KeyName(MouseKey(MouseEvent::Press, column, row));
    };
    const auto [aColumn, aRow] = cellOf('A');
    const auto [lastColumn, lastRow] = cellOf(255);
    const auto [oneColumn, oneRow] = cellOf(1);
    ASSERT_GT(aRow, 0);
    // A press on a character picks it without Enter. The presses and releases that should do
    // nothing are followed by Enter, which then returns the still highlighted character 0. For the
    // control byte the highlight is first moved to 2, so the result 1 can only come from the
    // click.
    const struct {
        const char* name;
        std::string keys;
        KeyCode expected;
    } rows[] = {
        {"a letter", click(aColumn, aRow), 'A'},
        {"the last character", click(lastColumn, lastRow), 255},
        {"a control byte", "<Right><Right>" + click(oneColumn, oneRow), 1},
        {"between two characters", click(aColumn + 1, aRow) + "<Enter>", 0},
        {"a release picks nothing",
         KeyName(MouseKey(MouseEvent::Release, aColumn, aRow)) + "<Enter>", 0},
        {"outside the box is Esc", click(2, 2), KeyAltI},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Queue(row.keys);
        EXPECT_EQ(PickCharacter(), row.expected);
        // An empty queue shows that a click on a character, or outside the box, ended the table by
        // itself, and that the other cases did need their Enter.
        EXPECT_TRUE(platform.input.empty());
    }
}

TEST_F(HelpTest, CharacterTableLeavesTheScreenAsItWas) {
    FillPattern();
    PlaceCursor(40, 10);
    // The move before Esc makes the table redraw its highlight, so restoring is checked after more
    // than the first drawing.
    Queue("<Down><Esc>");
    EXPECT_EQ(PickCharacter(), KeyAltI);
    EXPECT_TRUE(ScreenIsPattern());
    EXPECT_EQ(Screen.cursorCol, 40);
    EXPECT_EQ(Screen.cursorRow, 10);
}

TEST_F(HelpTest, CharacterChosenInsideAPromptGoesIntoTheAnswer) {
    // Three rows down and one right is 3 * 32 + 1 = 97, the letter a. The first Enter picks it in
    // the table and the second ends the prompt.
    Queue("x<M-i><Down><Down><Down><Right><Enter><Enter>");
    std::string answer;
    InputLine(answer, "Find: ", 255, false, false);
    EXPECT_EQ(answer, "xa");
}

TEST_F(HelpTest, CharacterTableTypesIntoEitherKindOfWindow) {
    // A control byte (00h-1Fh, 7Fh) is that byte in both; 80h-FFh is the
    // code page byte in a byte window and the character its glyph shows in a
    // UTF-8 window.
    const struct {
        const char* name;
        // The paths use the wrapping moves: 1Ah is 32 - 6 = 26, 7Fh is 4 * 32 - 1 = 127, and B3h
        // is 5 * 32 + 2 * 8 + 3 = 179.
        const char* keys;  // in the table, from character 0
        std::string bytes, utf8;
    } cases[] = {
        {"01h", "<Right>", "\x01", "\x01"},
        {"1Ah", "<Down><Left><Left><Left><Left><Left><Left>", "\x1A", "\x1A"},
        {"7Fh", "<Down><Down><Down><Down><Left>", "\x7F", "\x7F"},
        {"82h, e acute", "<Down><Down><Down><Down><Right><Right>", "\x82", "\xC3\xA9"},
        {"B3h, a box line", "<Down><Down><Down><Down><Down><C-Right><C-Right><Right><Right><Right>",
         "\xB3", "\xE2\x94\x82"},
        {"FFh, no-break space", "<Left>", "\xFF", "\xC2\xA0"},
    };
    for (const auto& c : cases) {
        for (const bool utf8 : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (utf8 ? " in a UTF-8 window" : " in a byte window"));
            ResetState();
            SetText("[|]", true);
            // The format is set before the keys are pressed, since it decides which bytes the
            // chosen character becomes: 82h stays one byte in a byte window and becomes C3h A9h in
            // a UTF-8 window.
            Cur().format.utf8 = utf8;
            Press(std::string("<M-i>") + c.keys + "<Enter>");
            EXPECT_EQ(Text(), "[" + (utf8 ? c.utf8 : c.bytes) + "]");
        }
    }
}

// With this cursor type the cursor is painted by changing the attribute of its cell, so a saved
// and restored picture contains the cursor's colour as well. The cell's own attribute, kept in
// Screen.CursorCellAttr, must survive the help or the table being shown on top.
TEST_F(HelpTest, PaintedCursorCellIsNotLeftBehind) {
    struct Case {
        const char* name;
        const char* keys;  // key notation
        bool table;
    };
    const Case cases[] = {
        {"character table over the cursor", "<Down><Esc>", true},
        {"help pages", "<Esc>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        platform.input.clear();
        Settings.cursorType = CursorAttribute;
        FillPattern();
        // FillPattern has just overwritten the cell under the cursor, so the remembered attribute
        // is out of date. Without this line the PlaceCursor below would put the old attribute into
        // the pattern, and the final comparison would fail for a reason unrelated to the help.
        Screen.CursorCellAttr = CellAt(Screen.cursorCol, Screen.cursorRow).attr;
        PlaceCursor(40, 10);
        SetCursorShape(CursorAttribute);
        // Makes sure that the cursor really is painted before the call, otherwise the checks
        // afterwards would prove nothing.
        ASSERT_EQ(CellAt(40, 10).attr, Colors().cursorAttr);
        Queue(c.keys);
        if (c.table) EXPECT_EQ(PickCharacter(), KeyAltI);
        else ShowHelp();
        EXPECT_EQ(CellAt(40, 10).attr, Colors().cursorAttr);
        // Moving the cursor away gives the cell its own attribute back.
        PlaceCursor(1, 25);
        // The cursor is now painted on this cell, index 24 * ScreenCols, so its pattern is put
        // back by hand. Any difference still found then comes from the cell at column 40, row 10
        // or from a faulty restore.
        CellAt(1, 25) = PatternCell(24 * ScreenCols);
        EXPECT_TRUE(ScreenIsPattern());
    }
}
