// The mouse in the text (mouse = on): where a click puts the cursor (by
// screen columns, scrolled either way), a drag's block, the double click's
// word, the wheel, row 1's menu titles, and that the mouse types nothing,
// records nothing into a macro and makes no undo step; with mouse = off the
// same keys do nothing at all.
#include <random>
#include <string>

#include "Fixture.h"
#include "TextRecount.h"
#include "Utf8Windows.h"
#include "buffer/Characters.h"
#include "buffer/Window.h"
#include "input/KeyNames.h"
#include "input/Macros.h"
#include "screen/Display.h"
#include "screen/Video.h"
#include "shell/Mouse.h"
#include "shell/OptionsMenu.h"
#include "shell/Startup.h"
#include "vavi/Blocks.h"

namespace {

class MouseTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        SetOption(Opt("mouse", "on"));
    }
    // Lines "line 1" .. "line n", CR LF, the cursor at the start.
    static std::string Lines(int n) {
        std::string text;
        for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
        return text;
    }
    // The paste buffer's text.
    static std::string Pasted() {
        return std::string(reinterpret_cast<const char*>(Paste.bytes.data()), Paste.length);
    }
};

// Row 1 is the first line of these texts, "top"; the rows below are theirs.
// The tab stops are 8 cells apart.
TEST_F(MouseTest, AClickPutsTheCursorOnTheCharacterUnderThePointer) {
    const std::string big = std::string(120, 'a') + "b" + std::string(20, 'c');
    const struct {
        const char* name;
        std::string text;  // below the line "top"
        bool utf8;
        std::string keys;    // keys before the click, the display refreshed after them
        int column, row;     // the click
        std::string marked;  // the text below "top" with '|' where the cursor ends
    } rows[] = {
        {"a plain line", "abcdef\r\nxyz", false, "", 4, 2, "abc|def\r\nxyz"},
        {"the line below", "abcdef\r\nxyz", false, "", 2, 3, "abcdef\r\nx|yz"},
        {"right of the line's end", "abcdef\r\nxyz", false, "", 60, 2, "abcdef|\r\nxyz"},
        {"below the text: its last line", "ab\r\ncdef", false, "", 3, 20, "ab\r\ncd|ef"},
        {"a tab of the editor's own files is one cell", "a\tbc", false, "", 3, 2, "a\t|bc"},
        {"a tab of a Linux file to its stop: on it", "a\tb\tc", true, "", 5, 2, "a|\tb\tc"},
        {"past it", "a\tb\tc", true, "", 9, 2, "a\t|b\tc"},
        {"on the second tab's last cell", "a\tb\tc", true, "", 16, 2, "a\tb|\tc"},
        {"after two wide characters", "中文x", true, "", 5, 2, "中文|x"},
        {"on the second cell of a wide character", "中文x", true, "", 4, 2, "中|文x"},
        {"on its first cell", "中文x", true, "", 3, 2, "中|文x"},
        {"after a letter with its mark", "e\xcc\x81xy", true, "", 2, 2, "e\xcc\x81|xy"},
        // End shows column 142 in the last screen column: screen column 59 is 121.
        {"scrolled sideways", big, false, "<Down><End>", 59, 2,
         std::string(120, 'a') + "|b" + std::string(20, 'c')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetText("top\r\n" + row.text);
        // The UTF-8 rows are a Linux file's, whose tabs show to their stops.
        Cur().format.utf8 = row.utf8;
        Cur().format.linuxLines = row.utf8;
        SetTabRule(Cur(), false);
        Loop(row.keys);
        Press(KeyName(MouseKey(MouseEvent::Press, row.column, row.row)));
        EXPECT_EQ(MarkedText(), "top\r\n" + row.marked);
        EXPECT_EQ(Cur().mark, 0);
    }
}

// Wherever the frame shows a character (past the line numbers, scrolled
// sideways, in a larger terminal), a click there puts the cursor on it.
TEST_F(MouseTest, AClickWhereTheFrameShowsACharacterLandsOnIt) {
    const std::string wide =
        "top\r\n" + std::string(300, 'a') + "b" + std::string(20, 'c') + "\r\n中文xyz\r\nend";
    const struct {
        const char* name;
        int cols, rows;
        bool numbers;
        std::string keys;   // before the click
        int row;            // the row clicked
        std::string shown;  // what the frame's row shows from the cell clicked
        uint32_t offset;    // the offset of that character
    } cases[] = {
        {"80 x 25", 80, 25, false, "<Down><End>", 2, "b", 306},
        {"line numbers", 80, 25, true, "<Down><End>", 2, "b", 306},
        {"132 x 50 with line numbers", 132, 50, true, "<Down><End>", 2, "b", 306},
        {"a wide character after the numbers", 100, 30, true, "", 3, "? xyz", 332},
        {"the letter after it", 100, 30, true, "", 3, "xyz", 335},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetOption(c.numbers ? Opt("line-numbers", "on") : Opt("line-numbers", "off"));
        SetTerminalSize(c.cols, c.rows);
        SetText(wide);
        Cur().format.utf8 = true;
        Loop(c.keys);
        // The cell showing it (the frame's row has a byte a cell, "?" for a
        // character of its own UTF-8, whose second cell is blank).
        const std::string row = platform.FrameRow(c.row);
        const size_t at = row.find(c.shown);
        ASSERT_NE(at, std::string::npos) << row;
        const int column = static_cast<int>(at) + 1;
        // Not on the cell of the last case's press: no double click.
        platform.clock.second = static_cast<uint16_t>(platform.clock.second + 2);
        if (c.numbers) { ASSERT_GT(Screen.numberWidth, 0); }
        Press(KeyName(MouseKey(MouseEvent::Press, column, c.row)));
        EXPECT_EQ(Cur().cursor.offset, c.offset);
        // The line-number column is no text: a click there is the line's start.
        if (c.numbers) {
            Press(KeyName(MouseKey(MouseEvent::Press, 1, c.row)));
            EXPECT_EQ(CellColumn(Cur(), Cur().cursor), Cur().firstColumn);
        }
        // The status line is no text row, the row above it is.
        const uint32_t line = Cur().cursor.line;
        Press(KeyName(MouseKey(MouseEvent::Press, c.cols, StatusRow())));
        EXPECT_EQ(Cur().cursor.line, line);
    }
}

TEST_F(MouseTest, ClicksFollowTheViewScrolledDownAndTheStatusLineDoesNothing) {
    SetText(Lines(100));
    Loop("<C-PgDn>");
    const uint32_t top = Cur().screenTop.line;
    ASSERT_GT(top, 1);
    Press("<Press-3-5>");
    EXPECT_EQ(Cur().cursor.line, top + 4);
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 3);
    const TextPos before = Cur().cursor;
    Press(KeyName(MouseKey(MouseEvent::Press, 10, StatusRow())) +
          KeyName(MouseKey(MouseEvent::WheelUp, 10, StatusRow() + 3)));
    EXPECT_EQ(Cur().cursor.line, before.line - WheelLines) << "only the wheel moved";
}

TEST_F(MouseTest, ADragMarksTheBlockFromThePressInEitherKeymap) {
    for (bool common : {false, true}) {
        SCOPED_TRACE(common ? "keys = common" : "keys = dos");
        SetOption(common ? Opt("keys", "common") : Opt("keys", "dos"));
        SetText("top\r\none two three\r\nfour five");
        Loop("");
        Press("<Press-5-2><Drag-7-2><Drag-6-3><Release-6-3>");
        EXPECT_EQ(MarkedText(), "top\r\none two three\r\nfour |five");
        Press("<F7><C-PgDn><F8>");
        EXPECT_EQ(Pasted(), "two three\r\nfour ");
        EXPECT_EQ(Text(), "top\r\none two three\r\nfour fivetwo three\r\nfour ");
    }
}

TEST_F(MouseTest, ADragBackwardsAndOntoTheStatusLine) {
    SetText(Lines(40));
    Loop("");
    // Backwards: the block still runs from the press.
    Press("<Press-4-3><Drag-2-2><Release-2-2><F7>");
    EXPECT_EQ(Pasted(), "ine 2\r\nlin");
    // Onto the status line the cursor goes below the last row shown, and the
    // text scrolls up as the cursor's motion scrolls it.
    Press("<Press-1-20>");
    Loop(KeyName(MouseKey(MouseEvent::Drag, 1, StatusRow())));
    EXPECT_EQ(Cur().cursor.line, TextRowCount() + 1);
    EXPECT_EQ(Cur().screenTop.line, 2);
    // A drag without a press in the text marks nothing.
    Press("<Release-1-5><Press-1-3><Release-1-3>");
    Cur().mark = 0;
    Press("<Drag-4-6>");
    EXPECT_EQ(Cur().mark, 0);
    EXPECT_EQ(Cur().cursor.line, 4) << "the cursor stays where the click left it";
}

TEST_F(MouseTest, ADoubleClickSelectsTheWord) {
    const struct {
        const char* name;
        int column;
        std::string word;  // what F7 then copies; empty: no block
    } rows[] = {
        {"inside a word", 6, "bar"},
        {"on its first letter", 5, "bar"},
        {"its end stops at a full stop", 10, "baz"},
        {"a word at the line's end", 15, "qux"},
        {"on a blank", 4, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetText("top\r\nfoo bar.baz qux\r\nnext");
        Cur().mark = 0;
        // Apart from the last row's presses.
        platform.clock.second = static_cast<uint16_t>(platform.clock.second + 5);
        const std::string click = KeyName(MouseKey(MouseEvent::Press, row.column, 2)) +
                                  KeyName(MouseKey(MouseEvent::Release, row.column, 2));
        Press(click + click);
        if (row.word.empty()) {
            EXPECT_EQ(Cur().mark, 0);
            continue;
        }
        ASSERT_NE(Cur().mark, 0);
        Press("<F7>");
        EXPECT_EQ(Pasted(), row.word);
    }
}

TEST_F(MouseTest, TwoClicksApartInTimeOrPlaceAreNoDoubleClick) {
    const struct {
        const char* name;
        int hundredths;  // between the presses
        int secondColumn;
    } rows[] = {
        {"too late", DoubleClickMs / 10 + 1, 6},
        {"another cell", 0, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetOption(Opt("keys", "common"));
        SetText("top\r\nfoo bar baz");
        platform.clock = TimeOfDay{12, 0, 10, 0};
        Press("<Press-6-2><Release-6-2>");
        platform.clock.hundredths = static_cast<uint16_t>(row.hundredths % 100);
        platform.clock.second = static_cast<uint16_t>(10 + row.hundredths / 100);
        Press(KeyName(MouseKey(MouseEvent::Press, row.secondColumn, 2)));
        EXPECT_EQ(Cur().mark, 0);
    }
    // Three presses in a row: the third starts afresh and selects nothing.
    SetText("top\r\nfoo bar baz");
    Press("<Press-6-2><Press-6-2><Press-6-2>");
    EXPECT_EQ(Cur().mark, 0);
    EXPECT_EQ(MarkedText(), "top\r\nfoo b|ar baz");
}

TEST_F(MouseTest, TheWheelMovesThreeLinesAndScrollsAsTheCursorDoes) {
    SetText(Lines(100));
    Press("<Right><Right><Right>");
    Loop("<WheelDown-40-10><WheelDown-40-10>");
    EXPECT_EQ(Cur().cursor.line, 1 + 2 * WheelLines);
    EXPECT_EQ(CellColumn(Cur(), Cur().cursor), 4) << "the column kept as by Down";
    for (int i = 0; i < 8; ++i) Loop("<WheelDown-1-1>");
    EXPECT_EQ(Cur().cursor.line, 1 + 10 * WheelLines);
    EXPECT_EQ(Cur().screenTop.line, Cur().cursor.line - (TextRowCount() - 1));
    EXPECT_EQ(Row(TextRowCount()), "line " + std::to_string(Cur().cursor.line));
    Loop("<WheelUp-1-1>");
    EXPECT_EQ(Cur().cursor.line, 1 + 9 * WheelLines);
}

TEST_F(MouseTest, ATitleOfRowOneOpensTheMenuThere) {
    SetText("top line of the text, long enough to be clicked right of the titles");
    Loop("<Press-9-1>");
    EXPECT_NE(FrameRow(3).find("Cut"), std::string::npos) << "Vavi opened: " << FrameRow(3);
    SetText("top line of the text, long enough to be clicked right of the titles");
    Loop("<Press-3-1>");
    EXPECT_NE(FrameRow(3).find("New"), std::string::npos) << "File opened: " << FrameRow(3);
    // Right of the titles row 1 is the text's first line.
    SetText("top line of the text, long enough to be clicked right of the titles");
    Loop("<Press-20-1>");
    EXPECT_EQ(Cur().cursor.offset, 20);
}

TEST_F(MouseTest, NoMacroKeyNoUndoStepAndTheTypedRunEnds) {
    SetText("top\r\n");
    Press("<M-d>1<Enter><Press-1-2>x<M-d>");
    EXPECT_EQ(Text(), "top\r\nx");
    EXPECT_EQ(Macros.lengths[1], 1);
    EXPECT_EQ(Macros.keys[1][1], 'x');
    // Typing, a click, typing: two steps, and none for the click.
    SetText("top\r\n|", true);
    Press("ab<Press-1-1>cd");
    EXPECT_EQ(Text(), "cdtop\r\nab");
    Press("<M-u>");
    EXPECT_EQ(Text(), "top\r\nab");
    Press("<M-u>");
    EXPECT_EQ(Text(), "top\r\n");
}

TEST_F(MouseTest, WithTheMouseOffTheReportsDoNothing) {
    SetOption(Opt("mouse", "off"));
    SetText("top\r\none two\r\nthree");
    Loop("");
    const std::string keys = "<Press-5-2><Drag-7-3><Release-7-3><WheelDown-1-1><Press-3-1>";
    // (The last turn finds the keyboard empty behind the dropped keys: the
    // scripted terminal has then hung up, and the next Loop starts afresh.)
    Loop(keys);
    EXPECT_EQ(MarkedText(), "|top\r\none two\r\nthree");
    EXPECT_EQ(Cur().mark, 0);
    EXPECT_EQ(platform.bells, 0) << "no key without a function";
    EXPECT_FALSE(platform.mouseReports);
    // Nor in a prompt: the answer is typed as ever.
    Loop("<F4>" + keys + "two<Enter><Enter>");
    EXPECT_EQ(MarkedText(), "top\r\none |two\r\nthree");
}

TEST_F(MouseTest, APromptTakesNoMouseKey) {
    SetText("top\r\none two");
    Press("<F4>tw<Press-1-2>o<Enter><Enter>");
    EXPECT_EQ(MarkedText(), "top\r\none |two") << "the search for \"two\" went on";
}

// Random mouse keys over the multilingual text, between motions that scroll
// it either way, in both keymaps: a mouse key never changes the text, and
// leaves the cursor and the mark on characters, with their lines and columns
// counted right.
TEST_F(MouseTest, RandomMouseKeysKeepEveryPositionWhole) {
    const MouseEvent events[] = {MouseEvent::Press,    MouseEvent::Press,   MouseEvent::Drag,
                                 MouseEvent::Drag,     MouseEvent::Release, MouseEvent::WheelUp,
                                 MouseEvent::WheelDown};
    const KeyCode motions[] = {KeyPgDn, KeyEnd, KeyEnd, KeyCtrlPgUp, KeyRight, KeyDown};
    std::mt19937 random(28);
    for (bool common : {false, true}) {
        SCOPED_TRACE(common ? "keys = common" : "keys = dos");
        SetOption(common ? Opt("keys", "common") : Opt("keys", "dos"));
        SetText(MultilingualText(20000));
        Cur().format.utf8 = true;
        Loop("");
        for (int i = 0; i < 3000; ++i) {
            KeyCode key;
            if (random() % 4 == 0) {
                key = motions[random() % std::size(motions)];
            } else {
                // Row 1's titles would open the menu: the rows below them.
                key = MouseKey(events[random() % std::size(events)],
                               static_cast<int>(random() % 100) + 1,
                               static_cast<int>(random() % (ScreenRows + 2)) + 2);
            }
            SCOPED_TRACE(KeyName(key));
            const std::string before = Text();
            Loop({key});
            ASSERT_EQ(Text(), before);
            const VaviWindow& w = Cur();
            ASSERT_EQ(Utf8WindowFault(w), "");
            ASSERT_EQ(w.cursor, RecountPosition(w, w.cursor.offset));
            ASSERT_LE(w.mark, w.length);
        }
    }
}

TEST_F(MouseTest, SwitchedOnTheTerminalIsAskedAndTheMessageSaysShift) {
    // At start-up, with -o mouse=on.
    Startup({}, false, false,
            {{static_cast<uint8_t>(Opt("mouse", "on").option), Opt("mouse", "on").value,
              OptionSource::CommandLine, 0}});
    EXPECT_TRUE(platform.mouseReports);
    ExpectMessage(MouseOnMessage);
    // Off by default: nothing is asked.
    Startup(std::vector<std::string>{}, false);
    EXPECT_FALSE(platform.mouseReports);
    EXPECT_EQ(ScreenRow(25).find("Mouse"), std::string::npos);
}

}  // namespace
