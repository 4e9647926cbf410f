// The layout for the terminal's size: the status line, pages, the bottom
// row, horizontal scrolling, the pop-ups and the help frame at several sizes;
// the line-number column, the hint row, and resizes in the main loop and
// inside a prompt, the menu and an error wait.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Picker.h"
#include "help/Help.h"
#include "platform/Cell.h"
#include "screen/Display.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/Layout.h"

namespace {

struct Size {
    int cols, rows;
};

// 80 x 25 as it always was, then larger sizes, one of them one cell larger.
constexpr Size Sizes[] = {{80, 25}, {132, 50}, {100, 30}, {81, 26}};

std::string SizeName(const Size& s) {
    return std::to_string(s.cols) + "x" + std::to_string(s.rows);
}

// Lines "line 1" ... "line n" with CR LF ends.
std::string Lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + (i < n ? "\r\n" : "");
    return text;
}

// n lines, the first 60 of them "line 1" ... "line 60" and the rest empty,
// so that 10,000 of them fit a window.
std::string ShortLines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i)
        text += (i <= 60 ? "line " + std::to_string(i) : "") + (i < n ? "\r\n" : "");
    return text;
}

class LayoutTest : public EditorTest {
protected:
    // The frame's cell at (col,row), 1-based.
    const Cell& Shown(int col, int row) const { return platform.FrameCell(col, row); }
    // On a long line the view stays while the cursor stands in the text's
    // last column (textCols, the terminal's column C), and scrolls one
    // column when it moves on.
    void ExpectScrollOnlyPastTheLastColumn(int textCols, int cols) {
        SetText(std::string(400, 'x') + "|", true);
        SetCursor(static_cast<uint32_t>(textCols));
        Loop("");
        EXPECT_EQ(Cur().firstColumn, 1);
        EXPECT_EQ(platform.frameCol, cols);
        Loop("<Right>");
        EXPECT_EQ(Cur().firstColumn, 2);
        EXPECT_EQ(platform.frameCol, cols);
    }
};

TEST_F(LayoutTest, TheLayoutTakesTheTerminal) {
    for (const Size& s : Sizes) {
        SCOPED_TRACE(SizeName(s));
        SetTerminalSize(s.cols, s.rows);
        EXPECT_EQ(ScreenWidth(), s.cols);
        EXPECT_EQ(StatusRow(), s.rows);
        EXPECT_EQ(TextRowCount(), s.rows - 1);
        EXPECT_EQ(PageLength(), s.rows - 2);
        SetText(Lines(300));
        Loop("");
        EXPECT_EQ(platform.frameCols, s.cols);
        EXPECT_EQ(platform.frameRows, s.rows);
        EXPECT_EQ(platform.frameLeft, 1);
        EXPECT_EQ(platform.frameTop, 1);
        // Every row but the last shows a line of the text.
        EXPECT_EQ(platform.FrameRow(s.rows - 1).rfind("line " + std::to_string(s.rows - 1), 0), 0u);
    }
}

TEST_F(LayoutTest, TheStatusLineKeepsItsFieldsFromTheRightEdge) {
    for (const Size& s : Sizes) {
        SCOPED_TRACE(SizeName(s));
        SetTerminalSize(s.cols, s.rows);
        SetText("abc|", true);
        Cur().fileName = "/home/someone/" + std::string(100, 'n') + ".txt";
        Cur().format.linuxLines = true;
        Settings.insertMode = false;
        Settings.wrapLength = 70;
        Screen.StatusLineDue = true;
        Loop("");
        const std::string row = platform.FrameRow(s.rows);
        ASSERT_EQ(row.size(), static_cast<size_t>(s.cols));
        const size_t c = static_cast<size_t>(s.cols);
        EXPECT_EQ(row.substr(0, 1), "A");
        EXPECT_EQ(row.substr(3, 3), "L 1");
        EXPECT_EQ(row.substr(11, 3), "C 4");
        // The name's field takes every column beyond 80.
        EXPECT_EQ(row.substr(21, c - 46), Cur().fileName.substr(0, c - 46));
        EXPECT_EQ(row[c - 25], 'L') << "the format letter";
        EXPECT_EQ(row.substr(c - 24, 4), "Wrap");
        EXPECT_EQ(row.substr(c - 19, 3), "Ovr");
        EXPECT_EQ(row[c - 1], '%');
    }
}

TEST_F(LayoutTest, AWholePathShowsWhereItFits) {
    SetTerminalSize(132, 50);
    SetText("abc");
    Cur().fileName = "/home/someone/notes/" + std::string(60, 'p') + ".txt";  // 84 characters
    Screen.StatusLineDue = true;
    Loop("");
    EXPECT_EQ(platform.FrameRow(50).substr(21, Cur().fileName.size()), Cur().fileName);
}

TEST_F(LayoutTest, PagesBottomRowAndHorizontalScroll) {
    for (const Size& s : Sizes) {
        SCOPED_TRACE(SizeName(s));
        SetTerminalSize(s.cols, s.rows);
        SetText(Lines(300));
        Loop("<PgDn>");
        EXPECT_EQ(Cur().cursor.line, 1 + (s.rows - 2)) << "PgDn moves R-2 lines";
        Loop("<PgUp>");
        EXPECT_EQ(Cur().cursor.line, 1);
        Loop("<C-End>");
        EXPECT_EQ(Cur().cursor.line, s.rows - 1) << "Ctrl+End goes to row R-1";
        EXPECT_EQ(platform.frameRow, s.rows - 1);
        Loop("<C-Home>");
        EXPECT_EQ(Cur().cursor.line, 1);

        // A long line scrolls only once the cursor passes column C.
        ExpectScrollOnlyPastTheLastColumn(s.cols, s.cols);
    }
}

TEST_F(LayoutTest, TheTextsOwnCountsStayWhatTheSetupSays) {
    // Word wrap goes by the setup's length, not by the screen's width.
    SetTerminalSize(132, 50);
    Settings.wrapLength = 20;
    SetText("");
    Loop("aaaa bbbb cccc dddd eeee ffff");
    EXPECT_NE(Text().find("\r\n"), std::string::npos);
    EXPECT_LE(Text().find("\r\n"), 21u);
}

TEST_F(LayoutTest, ThePickerKeepsItsDistanceFromTheRightEdgeAndListsMoreNames) {
    for (int i = 0; i < 60; ++i) WriteFile("f" + std::to_string(100 + i) + ".txt", "");
    for (const Size& s : Sizes) {
        SCOPED_TRACE(SizeName(s));
        SetTerminalSize(s.cols, s.rows);
        SetText("abc");
        Loop("");
        platform.PushTimeout();  // the frame is shown at the wait before the Esc
        Queue("<Esc>");
        (void)PickFile("*.txt");
        // The last frame is the one that waited for the Esc.
        EXPECT_EQ(Shown(s.cols - 20, 2).ch, FrameChars[0]);
        EXPECT_EQ(Shown(s.cols - 3, 2).ch, FrameChars[2]);
        EXPECT_EQ(Shown(s.cols - 3, s.rows - 2).ch, FrameChars[4]);
        int names = 0;
        for (int r = 3; r <= s.rows - 3; ++r)
            if (platform.FrameRow(r).find(".txt", static_cast<size_t>(s.cols - 21)) !=
                std::string::npos)
                ++names;
        EXPECT_EQ(names, s.rows - 5);
    }
}

TEST_F(LayoutTest, TheCharacterTableAndTheHelpStandInTheMiddle) {
    for (const Size& s : Sizes) {
        SCOPED_TRACE(SizeName(s));
        SetTerminalSize(s.cols, s.rows);
        SetText(Lines(300));
        Loop("");
        const int dx = (s.cols - 80) / 2, dy = (s.rows - 25) / 2;
        platform.PushTimeout();
        Queue("<Esc>");
        EXPECT_EQ(PickCharacter(), KeyAltI);
        EXPECT_EQ(Shown(7 + dx, 2 + dy).ch, FrameChars[0]);
        EXPECT_EQ(Shown(74 + dx, 21 + dy).ch, FrameChars[4]);
        EXPECT_EQ(Shown(9 + dx + 2 * ('A' % 32), 4 + dy + 2 * ('A' / 32)).ch, 'A');

        platform.PushTimeout();
        Queue("<Esc>");
        ShowHelp();
        const std::vector<std::string> page = HelpPage(1);
        for (size_t k = 0; k < page.size(); ++k) {
            SCOPED_TRACE(k);
            const int row = dy + 1 + static_cast<int>(k);
            for (size_t i = 0; i < page[k].size(); ++i)
                ASSERT_EQ(Shown(dx + 1 + static_cast<int>(i), row).ch,
                          static_cast<uint8_t>(page[k][i]));
        }
        // Outside the frame the text stays.
        if (dx > 0) {
            EXPECT_EQ(Shown(1, 1).ch, 'l');
            EXPECT_EQ(Shown(dx + 81, dy + 1).ch, ' ');
        }
        if (dy > 0) { EXPECT_EQ(platform.FrameRow(1).rfind("line 1", 0), 0u); }
    }
}

TEST_F(LayoutTest, TheLineNumberColumnIsAsWideAsTheLastNumberAndABlank) {
    struct Case {
        int lines;
        int width;
    };
    const Case cases[] = {{1, 2}, {9, 2}, {10, 3}, {99, 3}, {100, 4}, {10000, 6}};
    SetOption(Opt("line-numbers", "on"));
    for (const Size& s : {Size{80, 25}, Size{132, 50}}) {
        SetTerminalSize(s.cols, s.rows);
        for (const Case& c : cases) {
            SCOPED_TRACE(SizeName(s) + ", " + std::to_string(c.lines) + " lines");
            SetText(ShortLines(c.lines));
            Loop("");
            EXPECT_EQ(Screen.numberWidth, c.width);
            const std::string first = std::string(static_cast<size_t>(c.width - 2), ' ') + "1 ";
            EXPECT_EQ(platform.FrameRow(1).substr(0, first.size() + 6), first + "line 1");
            EXPECT_EQ(Shown(1, 1).attr, Colors().messageAttr);
            EXPECT_EQ(Shown(c.width + 1, 1).attr, Colors().textAttr);
            // The cursor stands after the column.
            EXPECT_EQ(platform.frameCol, c.width + 1);
            const int lastRow = std::min(c.lines, s.rows - 1);
            const std::string last = std::to_string(lastRow) + " line " + std::to_string(lastRow);
            EXPECT_EQ(platform.FrameRow(lastRow).find(last),
                      static_cast<size_t>(c.width) - 1 - std::to_string(lastRow).size());
            if (c.lines < s.rows - 1) { EXPECT_EQ(FrameRow(c.lines + 1), ""); }
        }
        // Horizontal scrolling counts from after the column.
        ExpectScrollOnlyPastTheLastColumn(s.cols - 2, s.cols);
    }
}

TEST_F(LayoutTest, TheHintRowShowsTheKeysOfTheKeymapInUse) {
    struct Case {
        const char* keys;
        const char* starts;
        const char* absent;  // a key that means something else in this keymap
    };
    const Case cases[] = {
        {"dos", "F1 Help  F2 Save  F3 Load  Shift+F10 Menu  Alt+X Exit  F4 Find", "Ctrl+"},
        {"common", "F1 Help  Ctrl+S Save  Ctrl+O Load  Shift+F10 Menu  Ctrl+Q Exit  Ctrl+F Find",
         "F3 "},
    };
    SetOption(Opt("hints", "on"));
    for (const Case& c : cases) {
        SetOption(std::string(c.keys) == "common" ? Opt("keys", "common") : Opt("keys", "dos"));
        for (const Size& s : Sizes) {
            SCOPED_TRACE(std::string(c.keys) + " at " + SizeName(s));
            SetTerminalSize(s.cols, s.rows);
            SetText(Lines(300));
            Loop("");
            if (s.rows == 25) {
                // No room for it at 25 rows: the screen is the one it always was.
                EXPECT_FALSE(Screen.layout.hintRow);
                EXPECT_EQ(platform.FrameRow(24).rfind("line 24", 0), 0u);
                continue;
            }
            EXPECT_EQ(TextRowCount(), s.rows - 2);
            EXPECT_EQ(PageLength(), s.rows - 3);
            const std::string hints = platform.FrameRow(s.rows - 1);
            EXPECT_EQ(hints.rfind(c.starts, 0), 0u) << hints;
            EXPECT_EQ(hints.find(c.absent), std::string::npos) << hints;
            EXPECT_LE(hints.size(), static_cast<size_t>(s.cols));
            EXPECT_EQ(Shown(1, s.rows - 1).attr, Colors().messageAttr);
            EXPECT_EQ(platform.FrameRow(s.rows - 2).rfind("line " + std::to_string(s.rows - 2), 0),
                      0u);
            Loop("<C-End>");
            EXPECT_EQ(platform.frameRow, s.rows - 2) << "the last text row";
        }
    }
}

TEST_F(LayoutTest, AResizeInTheMainLoopTakesEffectAtOnceAndLosesNoKey) {
    SetText(Lines(300));
    Loop("<PgDn>");  // the cursor on line 24, at the bottom
    platform.PushResize(100, 30);
    Loop("ab");
    EXPECT_EQ(platform.frameCols, 100);
    EXPECT_EQ(platform.frameRows, 30);
    EXPECT_EQ(platform.FrameRow(30).rfind("A  L 24", 0), 0u) << platform.FrameRow(30);
    EXPECT_EQ(platform.FrameRow(30).back(), '%');
    // The top line stays where it still shows the cursor.
    EXPECT_EQ(platform.FrameRow(1).rfind("line 1", 0), 0u);
    EXPECT_EQ(Cur().screenTop.line, 1);
    EXPECT_NE(Text().find("abline 24"), std::string::npos);

    // Smaller again: the top moves only as far as the cursor needs.
    platform.PushResize(100, 12);
    Loop("");
    Loop("c");
    EXPECT_EQ(platform.frameRows, 12);
    EXPECT_EQ(Cur().cursor.line - Cur().screenTop.line + 1, 11);
    EXPECT_EQ(platform.frameRow, 11);

    // The key read after the character table or the help is the main loop's
    // own wait too.
    for (const char* keys : {"<M-i><Esc>", "<F1><Esc>"}) {
        SCOPED_TRACE(keys);
        SetTerminalSize(80, 25);
        Loop("");
        platform.PushKeys(KeysOf(keys));
        platform.PushResize(90, 28);
        Loop("");
        EXPECT_EQ(platform.frameCols, 90);
        EXPECT_EQ(platform.frameRows, 28);
        EXPECT_EQ(platform.FrameRow(28).back(), '%');
    }
}

TEST_F(LayoutTest, InsideAPromptTheMenuOrAnErrorTheLayoutStaysUntilItCloses) {
    struct Case {
        const char* name;
        const char* before;  // the keys that open it
        const char* inside;  // keys typed inside it after the resize
        const char* row25;   // what row 25 of its frame starts with (empty: row 1 is the bar)
    };
    const Case cases[] = {
        {"prompt", "<F3>", "new.txt", "Load file: "},
        {"menu", "<S-F10>", "<Right>", ""},
        {"error wait", "<F6>", "", "No block defined (Press any key)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetTerminalSize(80, 25);
        SetText("text");
        Loop("");
        platform.PushKeys(KeysOf(c.before));
        platform.PushResize(120, 40);
        platform.PushKeys(KeysOf(c.inside));
        // The keys run out inside: the frame is the one it waited with.
        Loop("");
        EXPECT_EQ(platform.frameCols, 80);
        EXPECT_EQ(platform.frameRows, 25);
        if (*c.row25 != '\0') {
            EXPECT_EQ(platform.FrameRow(25).rfind(c.row25, 0), 0u);
        } else {
            EXPECT_NE(platform.FrameRow(1).find("File"), std::string::npos);
        }
        if (std::string(c.inside) == "new.txt") {
            EXPECT_NE(platform.FrameRow(25).find("new.txt"), std::string::npos);
        }
        // Closed, the main loop's next key wait lays the screen out anew.
        Loop("x");
        EXPECT_EQ(platform.frameCols, 120);
        EXPECT_EQ(platform.frameRows, 40);
        EXPECT_EQ(platform.FrameRow(40).back(), '%');
        EXPECT_EQ(Text(), "xtext");
    }
}

TEST_F(LayoutTest, BelowEightyByTwentyFiveTheSameLayoutAndBackAgain) {
    SetText(Lines(300));
    Cur().fileName = "/home/someone/a rather long name for a file.txt";
    Settings.wrapLength = 70;
    Loop("<Down>");
    const std::vector<Cell> before = platform.frame;

    platform.PushResize(60, 20);
    Loop("<Down>");
    EXPECT_EQ(platform.frameCols, 60);
    EXPECT_EQ(platform.frameRows, 20);
    const std::string status = platform.FrameRow(20);
    EXPECT_EQ(status.rfind("A  L 3", 0), 0u) << status;
    EXPECT_EQ(status.substr(11, 3), "C 1");
    // The name's field shortens first: 14 columns, and every field after it.
    EXPECT_EQ(status.substr(21, 15), Cur().fileName.substr(0, 14) + " ");
    EXPECT_EQ(status.back(), '%');
    EXPECT_EQ(platform.FrameRow(19).rfind("line 19", 0), 0u);

    // The smallest layout: the fields from the right have left, the line and
    // the column stay.
    platform.PushResize(40, 10);
    Loop("");
    const std::string smallest = platform.FrameRow(10);
    EXPECT_EQ(smallest.rfind("A  L 3     C 1", 0), 0u) << smallest;
    EXPECT_EQ(smallest.find('%'), std::string::npos) << smallest;
    EXPECT_NE(smallest.find("Wrap"), std::string::npos) << smallest;

    // A menu that does not fit is drawn as at 80 x 25.
    platform.PushKeys(KeysOf("<S-F10>"));
    Loop("");
    EXPECT_EQ(platform.frameCols, 80);
    EXPECT_EQ(platform.frameRows, 25);
    Loop("");
    EXPECT_EQ(platform.frameCols, 40);

    platform.PushResize(80, 25);
    Loop("<Up>");
    EXPECT_EQ(platform.frameCols, 80);
    EXPECT_EQ(platform.frameRows, 25);
    EXPECT_TRUE(platform.frame == before) << "80 x 25 is the screen it was";
}

TEST_F(LayoutTest, TheFixedScreenStandsInTheMiddle) {
    SetOption(Opt("screen", "80x25"));
    SetTerminalSize(100, 31);
    SetText(Lines(300));
    Loop("");
    EXPECT_EQ(platform.frameCols, 80);
    EXPECT_EQ(platform.frameRows, 25);
    EXPECT_EQ(platform.frameLeft, 11);
    EXPECT_EQ(platform.frameTop, 4);
    EXPECT_EQ(PageLength(), 23);
    Loop("<PgDn>");
    EXPECT_EQ(Cur().cursor.line, 24);
}

}  // namespace
