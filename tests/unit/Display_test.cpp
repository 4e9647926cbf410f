// The display refresh: scrolling to the cursor, the text rows with block
// highlight and dots, and the status line's positions.
#include <algorithm>
#include <random>
#include <string>

#include "Fixture.h"
#include "buffer/Characters.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "platform/Cp437.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"

namespace {

// "1\r\n2\r\n...n\r\n": line k holds the number k.
std::string NumberedLines(int n) {
    std::string s;
    for (int k = 1; k <= n; ++k) s += std::to_string(k) + "\r\n";
    return s;
}

// Offset of the first byte of line `line` in text (1-based, CR LF ends).
uint32_t LineOffset(const std::string& text, int line) {
    size_t pos = 0;
    for (int k = 1; k < line; ++k) pos = text.find("\r\n", pos) + 2;
    return static_cast<uint32_t>(pos + 1);
}

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class DisplayTest : public EditorTest {
protected:
    // Columns and rows count from 1, while the cells lie row after row from index 0: At(80, 1)
    // reads index 79 and At(1, 2) index 80.
    Cell At(int col, int row) const { return Screen.cells[(row - 1) * ScreenCols + (col - 1)]; }
    std::string StatusAt(int from, int to) const {
        return ScreenRow(ScreenRows)
            .substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
    }
};

TEST_F(DisplayTest, VerticalScrollKeepsTheCursorOnScreen) {
    const std::string text = NumberedLines(600);
    struct Row {
        const char* name;
        int topBefore, cursorLine, topAfter;
    };
    const Row rows[] = {
        {"line 30 from top 1 scrolls line by line", 1, 30, 7},
        {"jump from line 1 to 500 walks back from the cursor", 1, 500, 477},
        {"exactly on row 24 does not scroll", 1, 24, 1},
        {"one below row 24 scrolls one line", 1, 25, 2},
        {"47 lines below the top still scrolls forward", 10, 57, 34},
        {"48 lines below the top jumps", 10, 58, 35},
        {"above the top becomes row 1", 100, 40, 40},
        {"back to line 1", 50, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText(text);
        VaviWindow& w = Cur();
        const uint32_t topOffset = LineOffset(text, r.topBefore);
        w.screenTop = TextPos{topOffset, static_cast<uint32_t>(r.topBefore), 1};
        SetCursor(LineOffset(text, r.cursorLine));
        RefreshDisplay();
        EXPECT_EQ(w.screenTop.line, r.topAfter);
        EXPECT_EQ(w.screenTop.offset, LineOffset(text, r.topAfter));
        EXPECT_EQ(Trimmed(ScreenRow(1)), std::to_string(r.topAfter));
        const int cursorRow = r.cursorLine - r.topAfter + 1;
        EXPECT_EQ(Screen.cursorRow, cursorRow);
        EXPECT_EQ(Trimmed(ScreenRow(cursorRow)), std::to_string(r.cursorLine));
    }
}

TEST_F(DisplayTest, HorizontalScrollJumpsToTheCursorColumn) {
    const std::string longLine(150, 'x');
    SetText(longLine + "\r\nabc\r\n");
    VaviWindow& w = Cur();
    SetCursor(100);
    RefreshDisplay();
    // Scrolling right goes just far enough to put the cursor in the last screen column: 100 - 79 =
    // 21, and 100 - 21 + 1 = 80.
    EXPECT_EQ(w.firstColumn, 21);
    EXPECT_EQ(Screen.cursorCol, 80);
    EXPECT_EQ(w.screenTop.offset - w.screenTop.column, 0) << "the top line's start stays known";

    // Column 5 lies left of first column 21, so it becomes the first column itself and the cursor
    // lands in screen column 1.
    SetCursor(5);
    RefreshDisplay();
    EXPECT_EQ(w.firstColumn, 5);
    EXPECT_EQ(Screen.cursorCol, 1);

    SetCursor(84);  // column 84 = firstColumn 5 + 79: still on screen
    RefreshDisplay();
    EXPECT_EQ(w.firstColumn, 5);
    EXPECT_EQ(Screen.cursorCol, 80);
    // One column past the edge moves the view by one: 85 - 79 = 6.
    SetCursor(85);
    RefreshDisplay();
    EXPECT_EQ(w.firstColumn, 6);
}

TEST_F(DisplayTest, ShortLineUnderAHighFirstColumnIsEmpty) {
    const std::string text = std::string(100, 'a') + "\r\nxyz\r\n" + std::string(90, 'b') + "\r\n";
    SetText(text);
    SetCursor(100);
    RefreshDisplay();
    ASSERT_EQ(Cur().firstColumn, 21);
    EXPECT_EQ(ScreenRow(1), std::string(80, 'a'));
    EXPECT_EQ(ScreenRow(2), std::string(80, ' ')) << "xyz lies left of column 21";
    EXPECT_EQ(Trimmed(ScreenRow(3)), std::string(70, 'b'));
}

TEST_F(DisplayTest, ScrolledRightTopLineStepsOneLinePerLine) {
    // Line 1 is three characters; the cursor scrolled right on a long line.
    std::string text = "abc\r\n";
    for (int k = 2; k <= 40; ++k) text += std::to_string(k) + std::string(120, '.') + "\r\n";
    SetText(text);
    VaviWindow& w = Cur();
    SetCursor(static_cast<uint32_t>(LineOffset(text, 2) + 99));
    RefreshDisplay();
    ASSERT_EQ(w.firstColumn, 21);
    SetCursor(static_cast<uint32_t>(LineOffset(text, 1) + 2));  // column 3 of "abc"
    RefreshDisplay();
    EXPECT_EQ(w.firstColumn, 3);
    for (int line = 25; line <= 30; ++line) {
        SCOPED_TRACE(line);
        SetCursor(static_cast<uint32_t>(LineOffset(text, line) + 2));
        RefreshDisplay();
        EXPECT_EQ(w.screenTop.line, line - 23);
        EXPECT_EQ(w.screenTop.offset - w.screenTop.column + 1, LineOffset(text, line - 23));
        // Line k shows from its column 3: the digits after the first two.
        const std::string expected =
            (std::to_string(line - 23) + std::string(120, '.')).substr(2, 80);
        EXPECT_EQ(ScreenRow(1), expected);
    }
}

TEST_F(DisplayTest, CursorOnTheLineFeedShowsInColumnOne) {
    SetText("\r\nabc\r\n");
    VaviWindow& w = Cur();
    SetCursor(2);  // the LF: line 2, column 0
    ASSERT_EQ(w.cursor.column, 0);
    RefreshDisplay();
    // Columns on the screen start at 1, so a cursor column of 0 must not pull the first column
    // down to 0.
    EXPECT_EQ(w.firstColumn, 1);
    EXPECT_EQ(Screen.cursorCol, 1);
    EXPECT_EQ(Screen.cursorRow, 2);
    EXPECT_EQ(Trimmed(ScreenRow(2)), "abc");
}

TEST_F(DisplayTest, RowsShowBytesAsGlyphsAndEndAtCr) {
    SetText(std::string("a\tb\nc") + "\r" + "next\r\n" + "z\x1a" + "y\r\n");
    RefreshDisplay();
    EXPECT_EQ(Trimmed(ScreenRow(1)), "a\tb\nc") << "tab and lone LF are single glyphs";
    EXPECT_EQ(Trimmed(ScreenRow(2)), "next") << "a CR alone ends the line";
    EXPECT_EQ(Trimmed(ScreenRow(3)), "z\x1ay") << "a 26 inside the text is a glyph";
    for (int r = 4; r <= TextRowCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(ScreenRow(r), std::string(80, ' '));
        EXPECT_EQ(At(40, r).attr, Colors().textAttr);
    }
}

TEST_F(DisplayTest, DotsForSpacesOnlyInsideTheLine) {
    Settings.dotsForSpaces = true;
    SetText("a b  \r\n");
    RefreshDisplay();
    // The two spaces before the CR get dots as well, while the sixth cell lies past the line's end
    // and stays blank. The literal is split because b is a hex digit and would be read as part of
    // \xFA.
    EXPECT_EQ(ScreenRow(1).substr(0, 6),
              "a\xFA"
              "b\xFA\xFA ");
    EXPECT_EQ(At(80, 1).ch, ' ');
    Settings.dotsForSpaces = false;
    RefreshDisplay();
    EXPECT_EQ(ScreenRow(1).substr(0, 5), "a b  ");
}

TEST_F(DisplayTest, BlockHighlight) {
    const uint8_t hl = Colors().highlightAttr, tx = Colors().textAttr;
    struct Row {
        const char* name;
        uint32_t mark, cursor;
        const char* attrs;  // row 1 columns 1..8: H highlight, t text
    };
    // Text "abcdef": offsets 1..6, CR at 7, LF 8, then "gh" on row 2.
    const Row rows[] = {
        {"mark before cursor", 2, 5, "tHHHtttt"},
        {"mark after cursor", 5, 2, "tHHHtttt"},
        {"mark at cursor is empty", 3, 3, "tttttttt"},
        {"no mark", 0, 3, "tttttttt"},
        {"block over the line end lights the rest of the row", 5, 10, "ttttHHHH"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText("abcdef\r\ngh\r\n");
        Cur().mark = r.mark;
        SetCursor(r.cursor);
        RefreshDisplay();
        std::string got;
        for (int c = 1; c <= 8; ++c)
            got += At(c, 1).attr == hl ? 'H' : (At(c, 1).attr == tx ? 't' : '?');
        EXPECT_EQ(got, r.attrs);
    }
}

TEST_F(DisplayTest, BlockFromAMarkInAHiddenPart) {
    const uint8_t hl = Colors().highlightAttr;
    SetText(std::string(120, 'a') + "\r\n" + "short\r\n" + "end\r\n");
    VaviWindow& w = Cur();
    w.mark = 10;     // column 10 of line 1, left of the shown part
    SetCursor(110);  // column 110: firstColumn becomes 31
    RefreshDisplay();
    ASSERT_EQ(w.firstColumn, 31);
    EXPECT_EQ(At(1, 1).attr, hl) << "the block began before the first shown column";
    // Screen column 79 is text column 31 + 78 = 109, the last one before the cursor at 110.
    EXPECT_EQ(At(79, 1).attr, hl);
    EXPECT_EQ(At(80, 1).attr, Colors().textAttr) << "the cursor's cell ends the block";

    // The cursor comes back left of the mark, which now lies hidden on the
    // right: the block runs from the cursor to the row's end.
    w.mark = 115;
    SetCursor(40);
    RefreshDisplay();
    // Column 40 lies within the shown columns 31 to 110, so the view does not move and the cursor
    // is in screen column 40 - 31 + 1 = 10. The mark at 115 is five columns past the right edge.
    ASSERT_EQ(w.firstColumn, 31);
    EXPECT_EQ(At(9, 1).attr, Colors().textAttr);
    EXPECT_EQ(At(10, 1).attr, hl) << "the cursor's cell starts the block";
    EXPECT_EQ(At(80, 1).attr, hl);
    EXPECT_EQ(At(2, 2).attr, Colors().textAttr) << "a short line under the scroll stays plain";
}

TEST_F(DisplayTest, StatusLinePositions) {
    Windows.currentWindow = 1;
    SetText("abc\r\ndef");
    VaviWindow& w = Cur();
    w.fileName = "/home/user/a-rather-long-directory-name/file.txt";  // 48 characters
    w.modified = true;
    SetCursor(7);  // line 2, column 2
    Settings.wrapLength = 70;
    Settings.insertMode = true;
    Settings.autoIndent = true;
    Macros.RecordingMacro = 3;
    const std::string s = BuildStatusLine();
    ASSERT_EQ(s.size(), 80u);
    EXPECT_EQ(s.substr(0, 5), "A  L ");
    EXPECT_EQ(s.substr(5, 6), "2     ");
    EXPECT_EQ(s.substr(11, 2), "C ");
    EXPECT_EQ(s.substr(13, 6), "2     ");
    EXPECT_EQ(s.substr(19, 2), "* ");
    // The name field is 34 characters and a blank, so a longer name loses its end, here "file.txt"
    // among the rest.
    EXPECT_EQ(s.substr(21, 35), w.fileName.substr(0, 34) + " ");
    EXPECT_EQ(s.substr(56, 24), "Wrap Ins Indent Def   0%");

    Settings.wrapLength = 0;
    Settings.insertMode = false;
    Settings.autoIndent = false;
    Macros.RecordingMacro = 0;
    w.modified = false;
    w.fileName.clear();
    const std::string plain = BuildStatusLine();
    // Fields that are off leave blanks, so the others keep their places. The 47 blanks are the
    // rest of the column field (5), the star (2), the name (35) and Wrap (5); the 12 are one after
    // Ovr, Indent (7) and Def (4).
    EXPECT_EQ(plain, std::string("A  L 2     C 2") + std::string(47, ' ') + "Ovr" +
                         std::string(12, ' ') + "  0%");
}

TEST_F(DisplayTest, StatusLineNumbersAndWindowLetter) {
    SetText("");
    struct Row {
        uint32_t length;  // including the final 26
        const char* percent;
    };
    const Row rows[] = {
        {1, "  0%"}, {654, "  0%"}, {655, "  1%"}, {6550, " 10%"}, {MaxTextLength(), "100%"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.length);
        Cur().length = r.length;
        EXPECT_EQ(BuildStatusLine().substr(76), r.percent);
    }
    Cur().length = 1;
    Cur().cursor = TextPos{1, 65535, 65535};
    const std::string s = BuildStatusLine();
    EXPECT_EQ(s.substr(3, 16), "L 65535 C 65535 ");
    for (uint8_t win = 1; win <= 3; ++win) {
        Windows.currentWindow = win;
        EXPECT_EQ(BuildStatusLine()[0], static_cast<char>('A' + win - 1));
    }
}

TEST_F(DisplayTest, FileNameBytesAreWrittenAsCells) {
    SetText("x");
    Cur().fileName = std::string("/tmp/\x1b]0;title\x07") + std::string(40, 'n');
    Screen.StatusLineDue = true;
    RefreshDisplay();
    // ESC ] 0 ; up to BEL is the terminal sequence that sets a window title. Here each of its
    // bytes takes one cell like any other, so the name is cut after 34 bytes and the fields behind
    // it do not shift.
    EXPECT_EQ(ScreenRow(ScreenRows).substr(21, 34), Cur().fileName.substr(0, 34));
    EXPECT_EQ(ScreenRow(ScreenRows).substr(56, 4), "    ");
    EXPECT_EQ(At(22, ScreenRows).attr, Colors().messageAttr);
}

TEST_F(DisplayTest, StatusLineOnlyWhenDue) {
    SetText("abc");
    WriteCells(1, ScreenRows, "a message", Colors().messageAttr);
    Screen.StatusLineDue = false;
    // Two refreshes, since a message has to outlast more than the first one.
    RefreshDisplay();
    RefreshDisplay();
    EXPECT_EQ(Trimmed(ScreenRow(ScreenRows)), "a message");
    Screen.StatusLineDue = true;
    RefreshDisplay();
    EXPECT_EQ(ScreenRow(ScreenRows), BuildStatusLine());
    EXPECT_TRUE(Screen.StatusLineDue) << "the refresh leaves the flag alone";
}

TEST_F(DisplayTest, AttributeCursorIsRepaintedOnTheFreshRows) {
    Settings.cursorType = CursorAttribute;
    const ColorSet& set = Colors();
    SetText("abc\r\ndef\r\n");
    SetCursor(2);
    RefreshDisplay();
    EXPECT_EQ(At(2, 1).attr, set.cursorAttr);
    EXPECT_EQ(At(2, 1).ch, 'b');
    // A block now covers the old cursor cell: after the next refresh the cell
    // the cursor left must show the highlight, not the attribute saved before.
    Cur().mark = 1;
    // Offset 7 is the e of "def", so the block from mark 1 covers offsets 1 to 6 and with them the
    // b at offset 2.
    SetCursor(7);
    RefreshDisplay();
    EXPECT_EQ(At(2, 1).attr, set.highlightAttr);
    EXPECT_EQ(At(2, 2).attr, set.cursorAttr);
    // Counting over the whole screen catches a painted cell left behind anywhere, not just at the
    // old position.
    int painted = 0;
    for (const Cell& c : Screen.cells) painted += c.attr == set.cursorAttr;
    EXPECT_EQ(painted, 1);
}

// ------------------------------------------------------ highlight-matches

class MatchDisplayTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        PrepareMenus();
        SetOption(Opt("highlight-matches", "on"));
    }
    // Row r as one letter a cell: "m" in the match colour, "B" in the
    // block's, "." in the text's, "?" in any other.
    std::string Kinds(int r, int cols) const {
        const ColorSet& set = Colors();
        std::string s;
        for (int c = 1; c <= cols; ++c) {
            const uint8_t a = At(c, r).attr;
            s += a == MatchAttr(set)      ? 'm'
                 : a == set.highlightAttr ? 'B'
                 : a == set.textAttr      ? '.'
                                          : '?';
        }
        return s;
    }
};

TEST_F(MatchDisplayTest, AFindShowsEveryMatchOnTheScreenUntilTheNextKey) {
    std::string text;
    for (int k = 0; k < 40; ++k) text += "abc xbb\r\n";
    SetText("|" + text, true);
    Press("<F4>b<Enter><Enter>");  // Foward
    ASSERT_EQ(Cur().cursor.offset, 2);
    RefreshDisplay();
    EXPECT_EQ(Kinds(1, 9), ".B...mm..") << "the match found as the block";
    for (int r = 2; r <= TextRowCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(Kinds(r, 9), ".m...mm..");
    }
    // The next key, whatever it does, ends the showing.
    Press("<Right>");
    RefreshDisplay();
    for (int r = 1; r <= TextRowCount(); ++r) EXPECT_EQ(Kinds(r, 9), ".........") << r;
    // Alt+R shows them again, from the next match on.
    Press("<M-r>");
    RefreshDisplay();
    EXPECT_EQ(Kinds(1, 9), ".m...Bm..");
}

TEST_F(MatchDisplayTest, OffTheScreenIsAsItWas) {
    SetOption(Opt("highlight-matches", "off"));
    SetText("|abc abc", true);
    Press("<F4>b<Enter><Enter>");
    RefreshDisplay();
    EXPECT_EQ(Kinds(1, 9), ".........");
}

TEST_F(MatchDisplayTest, RegularExpressionsAndCaseAsTheFindHasThem) {
    SetOption(Opt("regex", "on"));
    SetText("|x a1 B22 c3\r\nd44", true);
    Press("<F4>[a-z]\\d+<Enter><Enter>");  // Foward ignores case
    ASSERT_EQ(Cur().cursor.offset, 3);
    RefreshDisplay();
    EXPECT_EQ(Kinds(1, 13), "..BB.mmm.mm..");
    EXPECT_EQ(Kinds(2, 4), "mmm.");
}

TEST_F(MatchDisplayTest, TheReplaceQueryAsksAboutTheBlockAndShowsTheRest) {
    SetText("|xab ab ab", true);
    // The answers run out at the first question: the frame is what it waited on.
    Press("<S-F4>ab<Enter>Q<Enter><Enter>");
    EXPECT_EQ(platform.FrameRow(25).substr(0, 32), "Y = replace   N = do not replace");
    const ColorSet& set = Colors();
    const uint8_t match = MatchAttr(set);
    const uint8_t expected[] = {set.textAttr,
                                set.highlightAttr,
                                set.highlightAttr,
                                set.textAttr,
                                match,
                                match,
                                set.textAttr,
                                match,
                                match,
                                set.textAttr};
    for (int col = 1; col <= 10; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(platform.frame[col - 1].attr, expected[col - 1]);
    }
    EXPECT_FALSE(Search.matchesShown) << "after the loop nothing is shown";
}

TEST_F(MatchDisplayTest, OnlyTheRowsOnTheScreenAreLookedAt) {
    // A match that starts below the last row is not drawn into it, and
    // one on the rows scrolled away is not either.
    std::string text;
    for (int k = 1; k <= 60; ++k) text += (k == 30 ? "zz" : "z-") + std::string("\r\n");
    SetText(text);
    SetCursor(LineOffset(text, 30));
    Press("<F4>z<Enter>b");  // Backwards: the z of line 29
    RefreshDisplay();
    const int top = static_cast<int>(Cur().screenTop.line);
    ASSERT_GT(top, 1);
    for (int r = 1; r <= TextRowCount(); ++r) {
        SCOPED_TRACE(top + r - 1);
        const bool found = top + r - 1 == static_cast<int>(Cur().cursor.line);
        const std::string row = top + r - 1 == 30 ? "mm." : found ? "B.." : "m..";
        EXPECT_EQ(Kinds(r, 3), row);
    }
}

TEST_F(MatchDisplayTest, AUtf8WindowShowsWholeCharacters) {
    SetText("|x\xC3\xA9t\xC3\xA9 \xC3\x89", true);
    Cur().format.utf8 = true;
    Press("<F4>\xC3\xA9<Enter><Enter>");  // é, ignoring case
    ASSERT_EQ(Cur().cursor.offset, 2);
    RefreshDisplay();
    EXPECT_EQ(Kinds(1, 7), ".B.m.m.");
}

// ---------------------------------------------------------------- UTF-8 windows

class Utf8DisplayTest : public DisplayTest {
protected:
    void SetUtf8(const std::string& text, bool cursorMark = false) {
        SetText(text, cursorMark);
        Cur().format.utf8 = true;
    }
    // Row r as the terminal shows it, in UTF-8: a cell's character or its
    // code page glyph, nothing for the second cell of a wide character.
    std::string Shown(int r) const {
        std::string s;
        for (int c = 1; c <= ScreenCols; ++c) {
            const Cell& cell = At(c, r);
            if (cell.wide == CellWideSecond) continue;
            if (cell.length > 0) {
                s.append(reinterpret_cast<const char*>(cell.utf8), cell.length);
            } else {
                char glyph[4];
                s.append(glyph, static_cast<size_t>(GlyphUtf8(cell.ch, glyph)));
            }
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // The cells of row r that hold the start of a character, as "w" for the
    // first of a wide one, "-" for its second and "." for any other.
    std::string Widths(int r, int cols) const {
        std::string s;
        for (int c = 1; c <= cols; ++c) {
            const unsigned char wide = At(c, r).wide;
            s += wide == CellWideFirst ? 'w' : wide == CellWideSecond ? '-' : '.';
        }
        return s;
    }
};

TEST_F(Utf8DisplayTest, EveryCharacterIsDrawnAsItselfInItsCells) {
    const struct {
        const char* what;
        std::string line;
        std::string widths;  // of the first cells
    } cases[] = {
        {"Latin-1, quotes and a dash", "\xC2\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x80\x94",
         "......."},
        {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", "..."},
        {"CJK", "\xE4\xB8\xAD\xE6\x96\x87x", "w-w-."},
        {"an emoji and a flag", "\xF0\x9F\x91\x8D\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "w-w-"},
        {"a letter and its mark in one cell", "e\xCC\x81x", ".."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUtf8(c.line + "\r\nnext");
        RefreshDisplay();
        EXPECT_EQ(Shown(1), c.line);
        EXPECT_EQ(Widths(1, static_cast<int>(c.widths.size())), c.widths);
        EXPECT_EQ(Shown(2), "next");
    }
}

TEST_F(Utf8DisplayTest, ControlBytesAndLoneMarksShowAsGlyphs) {
    // A control byte is its code page glyph in one cell; a mark with nothing
    // before it stands on a dotted circle; a byte that is no UTF-8 is its glyph.
    SetUtf8(
        "\x01\xCC\x81"
        "a\x7F\r\n\xCC\x81\r\nx\xFFy");
    RefreshDisplay();
    EXPECT_EQ(At(1, 1).ch, 0x01);
    EXPECT_EQ(At(1, 1).length, 0);
    EXPECT_EQ(Shown(1),
              "\xE2\x98\xBA\xE2\x97\x8C\xCC\x81"
              "a\xE2\x8C\x82");
    EXPECT_EQ(Shown(2), "\xE2\x97\x8C\xCC\x81");
    EXPECT_EQ(Shown(3), "x\xC2\xA0y");  // FFh's glyph, a no-break space
}

TEST_F(Utf8DisplayTest, ControlAndFormatCharactersAreNeverSentToTheTerminal) {
    // A C1 control (NEL), a direction override, a zero-width space and the
    // line separator: a dotted circle each, and not one of their bytes in a
    // cell.
    SetUtf8(
        "a\xC2\x85"
        "b\xE2\x80\xAE"
        "c\xE2\x80\x8B"
        "d\xE2\x80\xA8"
        "e");
    RefreshDisplay();
    EXPECT_EQ(Shown(1),
              "a\xE2\x97\x8C"
              "b\xE2\x97\x8C"
              "c\xE2\x97\x8C"
              "d\xE2\x97\x8C"
              "e");
}

TEST_F(Utf8DisplayTest, AWideCharacterCutByAnEdgeShowsAMarker) {
    // 79 columns of ASCII, then a wide character that would take 80 and 81.
    const std::string zhong = "\xE4\xB8\xAD";
    SetUtf8(std::string(79, 'a') + zhong + "b\r\n");
    RefreshDisplay();
    EXPECT_EQ(At(80, 1).ch, 0xAF);
    EXPECT_EQ(At(80, 1).wide, CellNarrow);
    // Scrolled so that the view starts on its second half: a marker in column 1.
    SetUtf8(zhong + std::string(100, 'c') + "|", true);
    RefreshDisplay();
    ASSERT_EQ(Cur().firstColumn, 103 - 79);
    EXPECT_EQ(At(1, 1).ch, 'c');
    SetCursor(4);  // column 3, the first after the wide character
    RefreshDisplay();
    SetCursor(5);
    Cur().firstColumn = 2;
    RefreshDisplay();
    ASSERT_EQ(Cur().firstColumn, 2);
    EXPECT_EQ(At(1, 1).ch, 0xAE);
    EXPECT_EQ(At(2, 1).ch, 'c');
}

TEST_F(Utf8DisplayTest, TheCursorAndScrollingGoByScreenColumns) {
    const std::string zhong = "\xE4\xB8\xAD";
    std::string line;
    for (int i = 0; i < 45; ++i) line += zhong;  // 90 columns
    SetUtf8(line + "\r\n");
    SetCursor(static_cast<uint32_t>(1 + 3 * 10));  // before the eleventh: column 21
    RefreshDisplay();
    EXPECT_EQ(Cur().firstColumn, 1);
    EXPECT_EQ(Screen.cursorCol, 21);
    EXPECT_EQ(StatusAt(12, 17), "C 21  ");
    // The fortieth wide character takes columns 79 and 80: still whole on screen.
    SetCursor(static_cast<uint32_t>(1 + 3 * 39));
    RefreshDisplay();
    EXPECT_EQ(Cur().firstColumn, 1);
    EXPECT_EQ(Screen.cursorCol, 79);
    // The forty-first would take 81 and 82: the view moves so that it is whole.
    SetCursor(static_cast<uint32_t>(1 + 3 * 40));
    RefreshDisplay();
    EXPECT_EQ(Cur().firstColumn, 82 - 79);
    EXPECT_EQ(Screen.cursorCol, 79);
    EXPECT_EQ(At(79, 1).wide, CellWideFirst);
}

TEST_F(Utf8DisplayTest, TheBlockHighlightCoversWholeCharacters) {
    SetUtf8("a\xE4\xB8\xAD|b", true);
    Cur().mark = 2;
    RefreshDisplay();
    EXPECT_EQ(At(1, 1).attr, Colors().textAttr);
    EXPECT_EQ(At(2, 1).attr, Colors().highlightAttr);
    EXPECT_EQ(At(3, 1).attr, Colors().highlightAttr);
    EXPECT_EQ(At(4, 1).attr, Colors().textAttr);
}

// A window of a Linux file showing tab stops `width` cells apart: L is a byte
// window, U a UTF-8 one.
class TabDisplayTest : public DisplayTest {
protected:
    void SetTabbed(const std::string& text, char kind, uint8_t width = 8) {
        SetText(text, true);
        VaviWindow& w = Cur();
        w.format.linuxLines = true;
        w.format.utf8 = kind == 'U';
        Windows.tabWidth = width;
        SetTabRule(w, true);
    }
};

TEST_F(TabDisplayTest, ATabIsBlankCellsToTheNextStop) {
    const struct {
        uint8_t width;
        std::string row;
    } rows[] = {
        {8, "a       b       c"},
        {4, "a   b   c"},
        {0, "a\tb\tc"},  // the glyph of one cell, as the editor's own files show it
    };
    for (const char kind : {'L', 'U'}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::string("kind ") + kind + ", width " + std::to_string(r.width));
            SetTabbed("a\tb\tc\r\n\tx|", kind, r.width);
            Settings.dotsForSpaces = true;  // a tab is not spaces: it shows no dots
            RefreshDisplay();
            EXPECT_EQ(Row(1), r.row);
            EXPECT_EQ(Row(2), r.width == 0 ? "\tx" : std::string(r.width, ' ') + "x");
            EXPECT_EQ(Screen.cursorCol, r.width == 0 ? 3 : r.width + 2);
        }
    }
    // The editor's own file shows the glyph whatever the option.
    SetText("a\tb|", true);
    Cur().format = FileFormat{};
    Windows.tabWidth = 8;
    SetTabRule(Cur(), true);
    RefreshDisplay();
    EXPECT_EQ(Row(1), "a\tb");
}

TEST_F(TabDisplayTest, TabsAtTheRightEdgeAndScrolledPastTheLeftOne) {
    for (const char kind : {'L', 'U'}) {
        SCOPED_TRACE(std::string("kind ") + kind);
        // A tab in column 79 takes 79-80: Y in column 81 is off the screen
        // until the cursor goes there.
        SetTabbed(std::string(78, 'x') + "|\tY", kind);
        RefreshDisplay();
        EXPECT_EQ(ScreenRow(1), std::string(78, 'x') + "  ");
        EXPECT_EQ(Screen.cursorCol, 79);  // on the tab's first cell, no scroll
        Press("<End>");
        RefreshDisplay();
        EXPECT_EQ(Cur().firstColumn, 3);  // the cursor after Y, in column 82
        EXPECT_EQ(Row(1), std::string(76, 'x') + "  Y");
        // With stops 3 apart the tab in column 79 takes 79-81 and crosses the edge.
        SetTabbed(std::string(78, 'x') + "\tY|", kind, 3);
        RefreshDisplay();
        EXPECT_EQ(Cur().firstColumn, 4);
        EXPECT_EQ(ScreenRow(1), std::string(75, 'x') + "   Y ");
        SetTabbed(std::string(78, 'x') + "|\tY", kind, 3);
        RefreshDisplay();
        EXPECT_EQ(ScreenRow(1), std::string(78, 'x') + "  ");
        // Ten tabs fill columns 1-80; the cursor after "abc" in column 84
        // scrolls the view to column 5, which cuts the first tab.
        SetTabbed(std::string(10, '\t') + "abc|", kind);
        RefreshDisplay();
        EXPECT_EQ(Cur().firstColumn, 5);
        EXPECT_EQ(ScreenRow(1), std::string(76, ' ') + "abc ");
        EXPECT_EQ(Screen.cursorCol, 80);
        // Home brings the view back to column 1.
        Press("<Home>");
        RefreshDisplay();
        EXPECT_EQ(Cur().firstColumn, 1);
        EXPECT_EQ(Screen.cursorCol, 1);
    }
}

TEST_F(TabDisplayTest, TheStatusLineShowsTWhereTheTabKeyTypesATab) {
    SetTabbed("\tx|", 'U');
    std::string line = BuildStatusLine();
    EXPECT_EQ(line.substr(75, 1), "T");
    EXPECT_EQ(line.substr(55, 1), "U");
    EXPECT_EQ(Trimmed(line.substr(13, 5)), "10");
    Windows.tabTyping = TabTyping::Spaces;
    SetTabRule(Cur(), true);
    line = BuildStatusLine();
    EXPECT_EQ(line.substr(75, 1), " ");
    EXPECT_EQ(Trimmed(line.substr(13, 5)), "10");  // the tab still shows as its stop
}

}  // namespace

namespace {

// Random texts of short and very long lines (the longest past 60 KB: each
// row's first shown byte is found with a look for its line's CR, the top
// row's from the screen's top), the cursor moved about by random jumps and
// typing: every text row shows its line from the first shown column on,
// blanks after the line's end and below the text.
TEST_F(DisplayTest, RowsShowTheirLinesFromTheFirstShownColumnOnLongLines) {
    std::mt19937 rng(22);
    for (int round = 0; round < 60; ++round) {
        std::string text;
        const int lines = 1 + static_cast<int>(rng() % 30);
        for (int l = 0; l < lines; ++l) {
            const size_t n = rng() % 4 == 0 ? rng() % (round % 10 == 0 ? 60000 : 3000) : rng() % 90;
            for (size_t k = 0; k < n; ++k) text += static_cast<char>('a' + (l + k) % 26);
            if (l + 1 < lines || rng() % 2 == 0) text += rng() % 8 == 0 ? "\r" : "\r\n";
        }
        if (text.size() > MaxTextLength() - 100u) text.resize(MaxTextLength() - 100u);
        SetText(text);
        for (int step = 0; step < 8; ++step) {
            SetCursor(static_cast<uint16_t>(1 + rng() % Cur().length));
            if (step % 3 == 2) Press("xy");
            RefreshDisplay();
            const VaviWindow& w = Cur();
            const std::string now = Text();
            // The lines from the top row's on, as the text holds them.
            size_t at = static_cast<size_t>(w.screenTop.offset - w.screenTop.column);
            for (int row = 1; row <= TextRowCount(); ++row) {
                SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) +
                             " row " + std::to_string(row));
                std::string line;
                if (at <= now.size()) {
                    const size_t end = std::min(now.find('\r', at), now.size());
                    line = now.substr(at, end - at);
                    at = end + 1;
                    if (at < now.size() && now[at] == '\n') ++at;
                    if (end == now.size()) at = now.size() + 1;
                }
                std::string shown =
                    line.size() >= w.firstColumn ? line.substr(w.firstColumn - 1u) : "";
                shown.resize(ScreenCols, ' ');
                shown = shown.substr(0, ScreenCols);
                ASSERT_EQ(ScreenRow(row), shown);
            }
        }
    }
}

}  // namespace

namespace {

// The refresh keeps the rows whose source is unchanged; a refresh that
// paints every row must give the same grid. Each case is a kind of window
// (byte or UTF-8, with tab stops or without) with or without line numbers.
struct KeptRowsCase {
    const char* name;
    bool utf8;
    bool tabs;
    bool numbers;
};

void PrintTo(const KeptRowsCase& c, std::ostream* os) { *os << c.name; }

class KeptRowsTest : public DisplayTest, public ::testing::WithParamInterface<KeptRowsCase> {
protected:
    // The text rows as painted now, the line-number column included.
    static std::vector<Cell> TextRows() {
        const auto end = Screen.cells.begin() + static_cast<ptrdiff_t>(TextRowCount()) *
                                                    static_cast<ptrdiff_t>(Screen.gridCols);
        return {Screen.cells.begin(), end};
    }
    // The text rows as a refresh that keeps nothing paints them.
    static std::vector<Cell> RowsPaintedAfresh() {
        Painted = PaintedRows{};
        std::fill(Screen.rowWritten.begin(), Screen.rowWritten.end(), 1);
        RefreshDisplay();
        return TextRows();
    }
};

// Random short and long lines (some past four rows' width, which a row
// walked from its line's start does not keep), tabs, characters beyond
// ASCII, and random steps between refreshes: typing, deleting, motions
// that scroll both ways, jumps, block marks, resizes, the dots and the
// colours, the attribute cursor, and other writes over the text rows (a
// message, a pop-up's cells, a cleared area) that the rows must not keep.
TEST_P(KeptRowsTest, KeptRowsAreWhatPaintingEveryRowGives) {
    const KeptRowsCase& c = GetParam();
    std::mt19937 rng(26);
    const char* const pieces[] = {"ab", " ", "xyz ", "\t", "\xC3\xA9", "\xE4\xB8\x80", "e\xCC\x81"};
    const char* const keys[] = {"<Left>",   "<Right>",   "<Up>",   "<Down>",   "<Home>",
                                "<End>",    "<PgUp>",    "<PgDn>", "<C-PgUp>", "<C-PgDn>",
                                "<C-Left>", "<C-Right>", "<BS>",   "<Del>",    "<Enter>",
                                "q",        " ",         "w"};
    for (int round = 0; round < 12; ++round) {
        std::string text;
        const int lines = 1 + static_cast<int>(rng() % 60);
        for (int l = 0; l < lines; ++l) {
            const int n =
                rng() % 5 == 0 ? static_cast<int>(rng() % 200) : static_cast<int>(rng() % 20);
            for (int k = 0; k < n; ++k) {
                const size_t p = rng() % std::size(pieces);
                if (!c.utf8 && p >= 4) continue;  // a byte window's text stays ASCII here
                if (!c.tabs && p == 3) continue;
                text += pieces[p];
            }
            if (l + 1 < lines) text += "\r\n";
        }
        SetText(text);
        VaviWindow& w = Cur();
        w.format.utf8 = c.utf8;
        if (c.tabs) {
            w.format.linuxLines = true;
            Windows.tabWidth = static_cast<uint8_t>(2 + round % 7);
            SetTabRule(w, true);
        }
        Screen.lineNumbers = c.numbers;
        Settings.cursorType = CursorUnderline;
        RefreshDisplay();
        for (int step = 0; step < 60; ++step) {
            const std::string trace =
                "round " + std::to_string(round) + " step " + std::to_string(step);
            SCOPED_TRACE(trace);
            switch (rng() % 12) {
                case 0: SetCursor(static_cast<uint32_t>(1 + rng() % Cur().length)); break;
                case 1:
                    Cur().mark =
                        rng() % 3 == 0 ? 0 : static_cast<uint32_t>(1 + rng() % Cur().length);
                    break;
                case 2:
                    SetTerminalSize(40 + static_cast<int>(rng() % 100),
                                    10 + static_cast<int>(rng() % 30));
                    break;
                case 3: Settings.dotsForSpaces = !Settings.dotsForSpaces; break;
                case 4: Settings.colorSet = static_cast<uint8_t>(1 + rng() % 8); break;
                case 5:
                    Settings.cursorType =
                        Settings.cursorType == CursorAttribute ? CursorUnderline : CursorAttribute;
                    break;
                case 6:
                    // A pop-up's cells, or a cleared area, over the text rows.
                    if (rng() % 2 == 0)
                        WriteCells(1 + static_cast<int>(rng() % 60),
                                   1 + static_cast<int>(rng() % 8), "[pop-up]", 0x4F);
                    else ClearArea(3, 2, 30, 5);
                    break;
                case 7: WriteMessageLine("a message on the bottom row"); break;
                default: {
                    const int n = 1 + static_cast<int>(rng() % 6);
                    for (int k = 0; k < n; ++k) Press(keys[rng() % std::size(keys)]);
                }
            }
            RefreshDisplay();
            FlushScreen();
            const std::vector<Cell> kept = TextRows();
            const std::vector<Cell> fresh = RowsPaintedAfresh();
            ASSERT_EQ(kept.size(), fresh.size());
            for (size_t i = 0; i < kept.size(); ++i) {
                const int cols = Screen.gridCols;
                ASSERT_TRUE(kept[i] == fresh[i])
                    << "row " << i / static_cast<size_t>(cols) + 1 << " column "
                    << i % static_cast<size_t>(cols) + 1 << ": kept '" << kept[i].ch << "' "
                    << int{kept[i].attr} << ", painted afresh '" << fresh[i].ch << "' "
                    << int{fresh[i].attr};
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, KeptRowsTest,
                         ::testing::Values(KeptRowsCase{"Bytes", false, false, false},
                                           KeptRowsCase{"BytesNumbered", false, false, true},
                                           KeptRowsCase{"BytesTabs", false, true, false},
                                           KeptRowsCase{"BytesTabsNumbered", false, true, true},
                                           KeptRowsCase{"Utf8", true, false, false},
                                           KeptRowsCase{"Utf8Numbered", true, false, true},
                                           KeptRowsCase{"Utf8Tabs", true, true, false},
                                           KeptRowsCase{"Utf8TabsNumbered", true, true, true}),
                         [](const ::testing::TestParamInfo<KeptRowsCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
