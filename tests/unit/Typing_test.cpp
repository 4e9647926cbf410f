// Typing in both modes, word wrap, Enter with auto-indent, tabs, Ins, Del,
// Backspace and terminal pastes, each called straight on the current window.
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "input/Macros.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/State.h"
#include "vavi/Typing.h"

namespace {

std::string Where(const TextPos& p) {
    return std::to_string(p.offset) + "/" + std::to_string(p.line) + "/" + std::to_string(p.column);
}

// A text of `total` bytes (before the final 26) whose last line is `lastLine`.
std::string FilledText(size_t total, const std::string& lastLine) {
    // The 2 leaves room for the CR LF between the two lines. With a total of 65533 and "end" the
    // head is 65528 bytes, and 65528 + 2 + 3 gives 65533. The total must be at least the last
    // line's size plus 2, because an unsigned subtraction below zero wraps to a huge count.
    std::string head(total - lastLine.size() - 2, 'x');
    return head + "\r\n" + lastLine;
}

class TypingTest : public EditorTest {
protected:
    void ExpectCursorAt(uint32_t offset, uint32_t line, uint32_t column) {
        EXPECT_EQ(Where(Cur().cursor), Where(TextPos{offset, line, column}));
        EXPECT_EQ(Where(Cur().cursor), Where(PosAt(offset)))
            << "line/column disagree with a recount";
    }
    // Calls the command once for each byte, without the key reader or the dispatcher. The loop
    // variable is unsigned so that bytes above 127 do not turn negative where plain char is
    // signed.
    void TypeChars(const std::string& s) {
        for (unsigned char c : s) CmdTypeChar(c);
    }
};

TEST_F(TypingTest, InsertStoresTheByteAndAdvances) {
    // The bar marks the cursor and is not part of the text; the second argument asks for it to be
    // read that way. Here the cursor starts at offset 3, on the c.
    SetText("ab|c", true);
    CmdTypeChar('x');
    EXPECT_EQ(Text(), "abxc");
    ExpectCursorAt(4, 1, 4);
    EXPECT_TRUE(Cur().modified);
}

TEST_F(TypingTest, OverwriteNeverReplacesALineEndOrTheFinalByte) {
    struct Row {
        const char* name;
        std::string start;
        std::string expected;
        uint32_t offset, line, column;
    } rows[] = {
        {"plain byte is replaced", "a|bc", "axc", 3, 1, 3},
        {"CR is kept, x goes in front of it", "ab|\r\ncd", "abx\r\ncd", 4, 1, 4},
        {"lone CR is kept", "ab|\rcd", "abx\rcd", 4, 1, 4},
        {"final byte: appends", "ab|", "abx", 4, 1, 4},
        {"LF of a pair is an ordinary byte", "a\r|\nb", "a\rxb", 4, 2, 2},
        {"empty text", "|", "x", 2, 1, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText(r.start, true);
        Settings.insertMode = false;
        CmdTypeChar('x');
        EXPECT_EQ(Text(), r.expected);
        ExpectCursorAt(r.offset, r.line, r.column);
        EXPECT_TRUE(Cur().modified);
    }
}

TEST_F(TypingTest, OverwriteNeverWrapsEvenWhereItAppends) {
    Settings.wrapLength = 10;
    Settings.insertMode = false;
    // In insert mode a letter typed here would take the cursor from column 10 to 11 and break the
    // line. In overwrite mode the five bytes go in before the CR, and the cursor ends at 10 + 5 =
    // 15 on the same line.
    SetText("aaaa bbbb|\r\nnext", true);  // column 10: the next byte appends at the CR
    TypeChars("cc dd");
    EXPECT_EQ(Text(), "aaaa bbbbcc dd\r\nnext");
    ExpectCursorAt(15, 1, 15);
    SetText("abc|defghijkl", true);  // replacing bytes past the wrap length
    TypeChars("XYZ W");
    EXPECT_EQ(Text(), "abcXYZ Wijkl");
}

TEST_F(TypingTest, WrapHappensOnlyWhenTheCursorPassesTheWrapLength) {
    Settings.wrapLength = 20;
    // 18 bytes: the letter typed in column 19 takes the cursor to 20, no wrap.
    SetText("aaaa bbbb cccc ddd|", true);
    CmdTypeChar('d');
    EXPECT_EQ(Text(), "aaaa bbbb cccc dddd");
    ExpectCursorAt(20, 1, 20);
    // The letter typed in column 20 carries its word onto a new line.
    CmdTypeChar('e');
    // The space before the word is replaced by CR LF, so the text grows by one byte beyond the
    // letter: 14 + 2 + 5 = 21 bytes. The cursor keeps its place behind the e, at offset 22.
    EXPECT_EQ(Text(), "aaaa bbbb cccc\r\ndddde");
    ExpectCursorAt(22, 2, 6);
}

TEST_F(TypingTest, WrapInTheMiddleOfALineCarriesTheRestAlong) {
    Settings.wrapLength = 10;
    SetText("aaaa bbb|b cc", true);
    CmdTypeChar('X');  // column 9 -> 10: fits
    CmdTypeChar('Y');  // column 10 -> 11: the word bbbXYb moves down
    EXPECT_EQ(Text(), "aaaa\r\nbbbXYb cc");
    ExpectCursorAt(12, 2, 6);
}

// The typed space takes the cursor to column 21. It cannot be the place of the break itself, as
// that would leave the long line as it is; the break goes to the space before dddd, and the new
// space stays behind the word.
TEST_F(TypingTest, ASpaceThatPassesTheWrapLengthWrapsTheWordBeforeIt) {
    Settings.wrapLength = 20;
    SetText("aaaa bbbb cccc dddd|", true);  // cursor in column 20
    CmdTypeChar(' ');
    EXPECT_EQ(Text(), "aaaa bbbb cccc\r\ndddd ");
    ExpectCursorAt(22, 2, 6);
}

TEST_F(TypingTest, OnlyOneSpaceIsTakenFromTheUpperLine) {
    Settings.wrapLength = 10;
    SetText("aaaa   bb|", true);
    CmdTypeChar('b');
    CmdTypeChar('b');
    EXPECT_EQ(Text(), "aaaa  \r\nbbbb");
}

// The first d reaches column 20 and fits, the second reaches 21 and wraps. The two leading spaces
// are then repeated before the word, which puts the cursor in column 2 + 6 + 1 = 9. With
// auto-indent off the same wrap starts the word in column 1.
TEST_F(TypingTest, WrappedWordTakesTheIndentationOfItsLine) {
    Settings.wrapLength = 20;
    SetText("  aaa bbb ccc dddd|", true);  // 18 bytes, cursor in column 19
    TypeChars("dd");
    EXPECT_EQ(Text(), "  aaa bbb ccc\r\n  dddddd");
    ExpectCursorAt(24, 2, 9);
    Settings.autoIndent = false;
    SetText("  aaa bbb ccc dddd|", true);
    TypeChars("dd");
    EXPECT_EQ(Text(), "  aaa bbb ccc\r\ndddddd");
}

TEST_F(TypingTest, AWrapMovesTheScreenTopToTheStartOfItsLine) {
    Settings.wrapLength = 5;
    SetText("ab cd|", true);
    Cur().firstColumn = 3;
    Cur().screenTop = TextPos{3, 1, 3};
    CmdTypeChar('e');
    EXPECT_EQ(Text(), "ab\r\ncde");
    EXPECT_EQ(Where(Cur().screenTop), Where(TextPos{1, 1, 1}));
}

// A wrap needs a space with a word in front of it on the same line. Breaking at the indentation
// would only leave a blank line above and a word that is still too long, so these lines grow past
// the wrap length unbroken.
TEST_F(TypingTest, AWordThatBeginsItsLineIsLeftAloneWhenItGrowsTooLong) {
    struct Row {
        const char* name;
        std::string start;
        std::string typed;
        std::string expected;
    } rows[] = {
        {"at column 1", "abcdefghi|", "jklm", "abcdefghijklm"},
        {"after indentation", "   abcdef|", "ghij", "   abcdefghij"},
        {"on a later line", "one\r\nabcdefghi|", "jk", "one\r\nabcdefghijk"},
        {"spaces typed on a line without words", "word\r\n         |", "   ",
         "word\r\n            "},
    };
    Settings.wrapLength = 10;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText(r.start, true);
        TypeChars(r.typed);
        EXPECT_EQ(Text(), r.expected);
        // Each row types at the end of its text, so the cursor finishes one past the last byte.
        uint32_t end = static_cast<uint32_t>(r.expected.size() + 1);
        EXPECT_EQ(Where(Cur().cursor), Where(PosAt(end)));
    }
}

// The indentation is copied only if the cursor has passed all of it. From "   ab|cd" the new line
// gets three spaces, and the cursor lands at 5 + 2 + 3 + 1 = 11, column 4. From "  | ab" nothing
// is added, because the space to the right of the cursor moves down with the text. A line of
// nothing but spaces counts as indentation up to the cursor.
TEST_F(TypingTest, NewLineAlwaysWritesCrLfWithTheIndentation) {
    struct Row {
        const char* name;
        std::string start;
        bool autoIndent;
        std::string expected;
        uint32_t offset, line, column;
    } rows[] = {
        {"plain break", "ab|cd", true, "ab\r\ncd", 5, 2, 1},
        {"CR-only file still gets CR LF", "x\rab|cd\ry", true, "x\rab\r\ncd\ry", 7, 3, 1},
        {"indentation is copied", "   ab|cd", true, "   ab\r\n   cd", 11, 2, 4},
        {"auto-indent off", "   ab|cd", false, "   ab\r\ncd", 8, 2, 1},
        {"cursor inside the leading spaces", "  | ab", true, "  \r\n ab", 5, 2, 1},
        {"cursor just after the leading spaces", "  |ab", true, "  \r\n  ab", 7, 2, 3},
        {"end of an all-space line", "   |", true, "   \r\n   ", 9, 2, 4},
        {"tabs are not indentation", "\tab|", true, "\tab\r\n", 6, 2, 1},
        {"at the end of the text", "ab|", true, "ab\r\n", 5, 2, 1},
        {"at the start of the text", "|ab", true, "\r\nab", 3, 2, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Settings.autoIndent = r.autoIndent;
        SetText(r.start, true);
        CmdNewLine();
        EXPECT_EQ(Text(), r.expected);
        ExpectCursorAt(r.offset, r.line, r.column);
    }
}

TEST_F(TypingTest, CtrlMStoresALoneCrWithoutIndentation) {
    SetText("  ab|cd", true);
    CmdTypeChar(13);
    EXPECT_EQ(Text(), "  ab\rcd");
    ExpectCursorAt(6, 2, 1);
}

TEST_F(TypingTest, TypingCrOrLfNextToTheOtherKeepsTheCursorExact) {
    SetText("ab|\ncd", true);  // an ordinary LF: a CR typed before it forms a pair
    CmdTypeChar(13);
    EXPECT_EQ(Text(), "ab\r\ncd");
    ExpectCursorAt(4, 2, 0);
    SetText("ab\r|cd", true);
    CmdTypeChar(10);
    EXPECT_EQ(Text(), "ab\r\ncd");
    ExpectCursorAt(5, 2, 1);
}

// The buffer closes its text with a byte 26, but a typed one is stored like any other byte and the
// text goes on behind it. The message is a warning and not an error: the byte goes in and the bell
// stays silent.
TEST_F(TypingTest, EndOfFileByteIsStoredWithAWarning) {
    SetText("a|b", true);
    CmdTypeChar(26);
    EXPECT_EQ(Text(), std::string("a\x1a") + "b");
    ExpectCursorAt(3, 1, 3);
    EXPECT_EQ(ScreenRow(25).rfind("Warning: Inserting end-of-file character", 0), 0u)
        << ScreenRow(25);
    EXPECT_EQ(platform.bells, 0);
}

TEST_F(TypingTest, FixedTabStops) {
    // With a spacing of 8 the stops are columns 1, 9 and 17. A move goes to the next stop strictly
    // beyond the cursor, so a Tab from 9 goes to 17, and Shift+Tab from 9 goes to 1. Column 1 has
    // no stop before it and the cursor stays.
    struct Row {
        uint32_t from;
        bool forward;
        uint32_t to;
    } rows[] = {
        {1, true, 9},   {9, true, 17}, {12, true, 17}, {8, true, 9},  {17, false, 9},
        {12, false, 9}, {5, false, 1}, {1, false, 1},  {9, false, 1},
    };
    Settings.tabSpacing = 8;
    const std::string line(30, 'x');
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.from) + (r.forward ? " Tab" : " Shift+Tab"));
        SetText(line);
        SetCursor(r.from);
        if (r.forward) CmdTab();
        else CmdTabBack();
        ExpectCursorAt(r.to, 1, r.to);
        // Forward tabs insert the spaces that reach the stop; back tabs delete nothing.
        std::string expected = line;
        if (r.forward) expected.insert(r.from - 1, std::string(r.to - r.from, ' '));
        EXPECT_EQ(Text(), expected);
    }
}

// The tab spacing is left at the fixture's value here, which makes the word starts of the line
// above the stops. A Tab from column 3 therefore inserts three spaces to reach column 6. Shift+Tab
// inserts and deletes nothing, and goes to column 1 if no word starts further left.
TEST_F(TypingTest, TabsAlignToTheWordsOfTheLineAbove) {
    const std::string above = "abc  defgh ij\r\n";  // words start in columns 1, 6 and 12
    struct Row {
        const char* below;  // cursor marked
        bool forward;
        uint32_t toColumn;
        const char* expectedBelow;
    } rows[] = {
        {"|", true, 6, "     "},
        {"12345|", true, 12, "12345      "},
        {"12|", true, 6, "12   "},
        {"1234567890abc|", true, 14, "1234567890abc"},  // nothing to the right: no change
        {"123456789|xyz", false, 6, "123456789xyz"},
        {"123|", false, 1, "123"},
        {"12345|", false, 1, "12345"},  // column 6 is a word start: go to the one before
        {"1234567890abcdef|", false, 12, "1234567890abcdef"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.forward ? "Tab from " : "Shift+Tab from ") + r.below);
        SetText(above + r.below, true);
        if (r.forward) CmdTab();
        else CmdTabBack();
        EXPECT_EQ(Text(), above + r.expectedBelow);
        EXPECT_EQ(Cur().cursor.line, 2);
        EXPECT_EQ(Cur().cursor.column, r.toColumn);
        EXPECT_EQ(Where(Cur().cursor), Where(PosAt(Cur().cursor.offset)));
    }
}

TEST_F(TypingTest, AlignedTabsOnTheFirstLine) {
    SetText("abc|", true);
    CmdTab();
    EXPECT_EQ(Text(), "abc");
    ExpectCursorAt(4, 1, 4);
    CmdTabBack();
    ExpectCursorAt(1, 1, 1);
}

// From column 3 the stop is column 9. The cursor passes over the four bytes c to f, meets the CR
// and inserts only the two missing spaces, so the line end is not overwritten. In the second text
// eight bytes are there to pass over, which is mere movement and must not mark the text as
// modified.
TEST_F(TypingTest, OverwriteTabPassesOverBytesFirst) {
    Settings.tabSpacing = 8;
    Settings.insertMode = false;
    SetText("ab|cdef\r\nnext", true);  // column 3: the stop is 6 bytes away
    CmdTab();
    EXPECT_EQ(Text(), "abcdef  \r\nnext");
    ExpectCursorAt(9, 1, 9);
    SetText("|abcdefghijk", true);  // enough bytes: nothing is inserted
    CmdTab();
    EXPECT_EQ(Text(), "abcdefghijk");
    ExpectCursorAt(9, 1, 9);
    EXPECT_FALSE(Cur().modified);
}

TEST_F(TypingTest, DeleteAndBackspaceTakeALineEndAsOneCharacter) {
    struct Row {
        const char* name;
        std::string start;
        bool backspace;
        std::string expected;
        uint32_t offset, line, column;
        bool modified;
    } rows[] = {
        {.name = "Backspace joins after CR LF",
         .start = "ab\r\n|cd",
         .backspace = true,
         .expected = "abcd",
         .offset = 3,
         .line = 1,
         .column = 3,
         .modified = true},
        {.name = "Backspace joins after a lone CR",
         .start = "ab\r|cd",
         .backspace = true,
         .expected = "abcd",
         .offset = 3,
         .line = 1,
         .column = 3,
         .modified = true},
        {.name = "Backspace before a plain byte",
         .start = "abc|d",
         .backspace = true,
         .expected = "abd",
         .offset = 3,
         .line = 1,
         .column = 3,
         .modified = true},
        {.name = "Backspace at offset 1",
         .start = "|abc",
         .backspace = true,
         .expected = "abc",
         .offset = 1,
         .line = 1,
         .column = 1},
        {.name = "Backspace after an ordinary LF",
         .start = "a\n|b",
         .backspace = true,
         .expected = "ab",
         .offset = 2,
         .line = 1,
         .column = 2,
         .modified = true},
        {.name = "Del on CR LF joins",
         .start = "ab|\r\ncd",
         .backspace = false,
         .expected = "abcd",
         .offset = 3,
         .line = 1,
         .column = 3,
         .modified = true},
        {.name = "Del on a lone CR joins",
         .start = "ab|\rcd",
         .backspace = false,
         .expected = "abcd",
         .offset = 3,
         .line = 1,
         .column = 3,
         .modified = true},
        {.name = "Del on a plain byte",
         .start = "a|bc",
         .backspace = false,
         .expected = "ac",
         .offset = 2,
         .line = 1,
         .column = 2,
         .modified = true},
        {.name = "Del on the final byte",
         .start = "ab|",
         .backspace = false,
         .expected = "ab",
         .offset = 3,
         .line = 1,
         .column = 3},
        {.name = "Del brings CR and LF together",
         .start = "a\r|x\nb",
         .backspace = false,
         .expected = "a\r\nb",
         .offset = 3,
         .line = 2,
         .column = 0,
         .modified = true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText(r.start, true);
        if (r.backspace) CmdBackspace();
        else CmdDeleteChar();
        EXPECT_EQ(Text(), r.expected);
        ExpectCursorAt(r.offset, r.line, r.column);
        EXPECT_EQ(Cur().modified, r.modified);
    }
}

TEST_F(TypingTest, InsToggleFlipsTheSettingAndTheCursorShape) {
    // The configured shape has to differ from the block that overwrite mode shows, or the test
    // could not tell whether the second toggle brought it back.
    Settings.cursorType = CursorHalfBlock;
    EXPECT_TRUE(Settings.insertMode);
    CmdToggleInsert();
    EXPECT_FALSE(Settings.insertMode);
    EXPECT_EQ(ReadCursorShape(), CursorBlock);
    CmdToggleInsert();
    EXPECT_TRUE(Settings.insertMode);
    EXPECT_EQ(ReadCursorShape(), CursorHalfBlock);
}

TEST_F(TypingTest, PasteIsOneInsertionWithoutWrapOrIndent) {
    Settings.wrapLength = 5;
    SetText("  a|b", true);
    InsertPastedText("xxxxxxxx\r\nyy zz");
    EXPECT_EQ(Text(), "  axxxxxxxx\r\nyy zzb");
    ExpectCursorAt(19, 2, 6);
    EXPECT_TRUE(Cur().modified);
}

// The mark is at the insertion point itself and moves along with the c it points to, from 3 to 3 +
// 3 = 6. The saved position lies before the insertion and keeps its value. Saved positions are
// numbered from 1.
TEST_F(TypingTest, PasteMovesTheMarkAndSavedPositionsAfterIt) {
    SetText("ab|cd", true);
    Cur().mark = 3;
    Cur().savedCount = 1;
    Cur().savedPositions[1] = 2;
    InsertPastedText("123");
    EXPECT_EQ(Text(), "ab123cd");
    EXPECT_EQ(Cur().mark, 6);
    EXPECT_EQ(Cur().savedPositions[1], 2);
}

// A text of 65,533 bytes fills the buffer: its final 26 is byte 65,534.
TEST_F(TypingTest, AFullBufferRefusesEveryInsertionWhole) {
    const std::string full = FilledText(65533, "end");
    struct Row {
        const char* name;
        void (*run)();
    } rows[] = {
        {"typed letter", [] { CmdTypeChar('x'); }},
        {"Enter", [] { CmdNewLine(); }},
        {"Tab", [] { CmdTab(); }},
        {"terminal paste", [] { InsertPastedText("pasted"); }},
        {"overwrite at the end of a line",
         [] {
             Settings.insertMode = false;
             CmdTypeChar('x');
         }},
    };
    // A fixed spacing is needed for the Tab row. With aligned tabs the line above, one long run of
    // x, has no word start to the right of the cursor, so Tab would do nothing and no error would
    // come. With stops every 4 columns the Tab from column 4 needs one space, and even that does
    // not fit.
    Settings.tabSpacing = 4;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText(full);
        SetCursor(static_cast<uint32_t>(full.size() + 1));
        const TextPos before = Cur().cursor;
        int bells = platform.bells;
        // The answer has to be in the input before the command runs, because the error is raised
        // inside the command.
        QueueErrorAnswer();
        r.run();
        ExpectErrorShown(bells, "Not enough memory");
        EXPECT_EQ(Cur().length, MaxTextLength());
        // Compared as a bool so that a failure does not print two texts of 65,533 bytes.
        EXPECT_TRUE(Text() == full) << "the text changed";
        EXPECT_EQ(Where(Cur().cursor), Where(before));
        EXPECT_FALSE(Cur().modified);
        // The overwrite row switches insert mode off, so the mode is set back for whatever row
        // follows, and leftover input is dropped so that it cannot answer a later error.
        Settings.insertMode = true;
        platform.input.clear();
    }
}

TEST_F(TypingTest, OverwriteStillWorksInAFullBuffer) {
    const std::string full = FilledText(65533, "end");
    SetText(full);
    // The last three bytes have offsets 65531 to 65533, so this is the e of "end". Replacing a
    // byte needs no room, and so a full buffer does not stop it.
    SetCursor(static_cast<uint32_t>(full.size() - 2));
    Settings.insertMode = false;
    CmdTypeChar('E');
    EXPECT_EQ(Text().substr(full.size() - 3), "End");
    EXPECT_TRUE(Cur().modified);
}

// Wrapping takes two steps, and the first is not undone when the second fails. The e brings the
// text to 65,533 bytes, which is full. Removing the space frees one byte, but CR LF needs two. The
// text therefore ends one byte short of the limit, with the cursor behind the 19 bytes of its
// line, in column 20.
TEST_F(TypingTest, AWrapWhoseLineBreakDoesNotFitKeepsTheCursorOnItsLine) {
    // One byte of room: the letter fits, the line break after the removed space does not.
    Settings.wrapLength = 20;
    const std::string start = FilledText(65532, "aaaa bbbb cccc dddd");
    SetText(start);
    SetCursor(static_cast<uint32_t>(start.size() + 1));
    int bells = platform.bells;
    QueueErrorAnswer();
    CmdTypeChar('e');
    ExpectErrorShown(bells, "Not enough memory");
    const std::string expectedTail = "aaaa bbbb ccccdddde";  // the space stays removed
    EXPECT_EQ(Text().substr(Text().size() - expectedTail.size()), expectedTail);
    EXPECT_EQ(Cur().length, MaxTextLength() - 1);
    EXPECT_EQ(Cur().cursor.line, 2);
    EXPECT_EQ(Cur().cursor.column, 20);
    // The length includes the final 26, so a cursor at the end of the text has an offset equal to
    // the length.
    EXPECT_EQ(Cur().cursor.offset, Cur().length);
}

// The line break and the indentation are separate insertions. CR LF uses up the two free bytes and
// stays, then the four spaces are refused as a whole, which leaves the cursor in column 1 of the
// new line.
TEST_F(TypingTest, AnIndentationThatDoesNotFitLeavesTheBareLineBreak) {
    const std::string start = FilledText(65531, "    ab");  // room for two bytes
    SetText(start);
    SetCursor(static_cast<uint32_t>(start.size() + 1));
    int bells = platform.bells;
    QueueErrorAnswer();
    CmdNewLine();
    ExpectErrorShown(bells, "Not enough memory");
    EXPECT_EQ(Text(), start + "\r\n");
    EXPECT_EQ(Cur().cursor.offset, Cur().length);
    EXPECT_EQ(Cur().cursor.column, 1);
}

}  // namespace

namespace {

TEST_F(TypingTest, ALongTerminalPasteArrivesUnchangedThroughTheKeyReader) {
    Settings.wrapLength = 20;
    Settings.autoIndent = true;
    std::string pasted;
    for (int i = 1; i <= 200; ++i)
        pasted +=
            "    line " + std::to_string(i) + " with words enough to pass the wrap length\r\n";
    // The brackets show that the paste went in between them and that nothing next to it was
    // touched.
    SetText("[|]", true);
    platform.PushPaste(pasted);
    // No keys are added here, so the reader has only the queued paste to work through.
    Press({});
    EXPECT_TRUE(Text() == "[" + pasted + "]") << "the pasted text was changed";
    EXPECT_EQ(Cur().cursor.line, 201);
    EXPECT_EQ(Cur().cursor.column, 1);
    EXPECT_EQ(Where(Cur().cursor), Where(PosAt(static_cast<uint32_t>(pasted.size() + 2))));
    // Pasted bytes are not keys, so none of them may end up in a macro.
    EXPECT_EQ(Macros.lengths[1], 0);
}

}  // namespace

namespace {

// Edits right at a CR and an LF change which of them form a pair; the cursor's
// line and column must still describe its offset afterwards.
TEST_F(TypingTest, CursorStaysExactWhereCrAndLfMeet) {
    struct Row {
        const char* name;
        uint16_t tabs;
        bool backward;
        std::string start;
        std::string expected;
        uint32_t offset, line, column;
    } rows[] = {
        {"Tab on the LF of a pair", 8, false, "a\r|\nb", "a\r \nb", 4, 2, 2},
        {"aligned Shift+Tab stops at column 1", 0, true, "\r\n\r\nxyz|", "\r\n\r\nxyz", 5, 3, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Settings.tabSpacing = r.tabs;
        SetText(r.start, true);
        if (r.backward) CmdTabBack();
        else CmdTab();
        EXPECT_EQ(Text(), r.expected);
        ExpectCursorAt(r.offset, r.line, r.column);
    }
}

}  // namespace

namespace {

// Typing and line breaking as the user gives them: keys through the key reader
// and the dispatcher, checked on the text, the cursor and row 25.
struct TypingScenario {
    const char* name;
    std::string start;  // cursor at '|'
    // A row names only the settings that differ from these defaults. A row that says nothing about
    // tabs therefore uses aligned tabs, and one that says nothing about wrap never breaks a line
    // by itself.
    uint16_t wrap = 0;  // word-wrap length, 0: off
    uint16_t tabs = 0;  // tab spacing, 0: Tab aligns with the words of the line above
    bool autoIndent = false;
    bool insert = true;     // insert mode, else overwrite
    const char* keys = "";  // key notation
    std::string expected;   // cursor at '|'
    std::string message;    // row 25 begins with it; empty: not checked
};

class TypingKeysTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        PrepareMenus();
    }
};

TEST_F(TypingKeysTest, TypingAndLineBreakingThroughKeys) {
    const std::string a18(18, 'a');
    // The wrap rows are sized around column 20. "xx " and sixteen b make 19 bytes, so the cursor
    // is in column 20 and the c takes it to 21, one too far. The indented row reaches the same
    // column with 2 + 3 + 14 bytes. In the row without a word before the cursor, the word above
    // starts in column 4 and the cursor is in column 3, so only column 1 is left.
    const std::vector<TypingScenario> cases = {
        {.name = "overwrite on a CR inserts",
         .start = "ab|\r\ncd",
         .autoIndent = true,
         .insert = false,
         .keys = "xy",
         .expected = "abxy|\r\ncd"},
        {.name = "overwrite on the final byte appends",
         .start = "ab|",
         .autoIndent = true,
         .insert = false,
         .keys = "x",
         .expected = "abx|"},
        {.name = "overwrite replaces an LF",
         .start = "ab\r|\ncd",
         .autoIndent = true,
         .insert = false,
         .keys = "x",
         .expected = "ab\rx|cd"},
        {.name = "overwrite never wraps",
         .start = "abcdefgh|",
         .wrap = 5,
         .autoIndent = true,
         .insert = false,
         .keys = "i j",
         .expected = "abcdefghi j|"},
        {.name = "a letter in column 20 wraps its word",
         .start = "xx " + std::string(16, 'b') + "|",
         .wrap = 20,
         .keys = "c",
         .expected = ("xx\r\n" + std::string(16, 'b') + "c|")},
        {.name = "a letter in column 19 stays",
         .start = a18 + "|",
         .wrap = 20,
         .keys = "c",
         .expected = a18 + "c|"},
        {.name = "a space past the width wraps the word before it",
         .start = "xx " + std::string(16, 'b') + "c|",
         .wrap = 20,
         .keys = " ",
         .expected = ("xx\r\n" + std::string(16, 'b') + "c |")},
        {.name = "a wrapped word starts under the indentation",
         .start = ("  xx " + std::string(14, 'b') + "|"),
         .wrap = 20,
         .autoIndent = true,
         .keys = "c",
         .expected = ("  xx\r\n  " + std::string(14, 'b') + "c|")},
        {.name = "Enter after the indentation indents",
         .start = "  ab|cd",
         .autoIndent = true,
         .keys = "<Enter>",
         .expected = "  ab\r\n  |cd"},
        {.name = "Enter inside the indentation does not",
         .start = " | ab",
         .autoIndent = true,
         .keys = "<Enter>",
         .expected = " \r\n| ab"},
        {.name = "Enter writes CR LF among lone CRs",
         .start = "ab\rc|d\ref",
         .keys = "<Enter>",
         .expected = "ab\rc\r\n|d\ref"},
        {.name = "Ctrl+Enter breaks the line too",
         .start = "ab|cd",
         .keys = "<C-Enter>",
         .expected = "ab\r\n|cd"},
        {.name = "Ctrl+M stores a lone CR without indentation",
         .start = "  ab|cd",
         .autoIndent = true,
         .keys = "<C-m>",
         .expected = "  ab\r|cd"},
        {.name = "byte 26 is stored with a warning",
         .start = "a|b",
         .autoIndent = true,
         .keys = "<C-z>",
         .expected = "a\x1a|b",
         .message = "Warning: Inserting end-of-file character"},
        {.name = "Tab from 1 to 9",
         .start = "|",
         .tabs = 8,
         .autoIndent = true,
         .keys = "<Tab>",
         .expected = "        |"},
        {.name = "Tab from 9 to 17",
         .start = "12345678|",
         .tabs = 8,
         .autoIndent = true,
         .keys = "<Tab>",
         .expected = "12345678        |"},
        {.name = "Tab from 12 to 17",
         .start = "12345678901|",
         .tabs = 8,
         .autoIndent = true,
         .keys = "<Tab>",
         .expected = "12345678901     |"},
        {.name = "Tab back from 17 to 9",
         .start = "1234567890123456|",
         .tabs = 8,
         .autoIndent = true,
         .keys = "<S-Tab>",
         .expected = "12345678|90123456"},
        {.name = "Tab back from 12 to 9",
         .start = "12345678901|",
         .tabs = 8,
         .autoIndent = true,
         .keys = "<S-Tab>",
         .expected = "12345678|901"},
        {.name = "Tab back from 5 to 1",
         .start = "1234|",
         .tabs = 8,
         .autoIndent = true,
         .keys = "<S-Tab>",
         .expected = "|1234"},
        {.name = "aligned Tab from 1 to 6",
         .start = "abc  defgh ij\r\n|",
         .keys = "<Tab>",
         .expected = "abc  defgh ij\r\n     |"},
        {.name = "aligned Tab from 6 to 12",
         .start = "abc  defgh ij\r\n12345|",
         .keys = "<Tab>",
         .expected = "abc  defgh ij\r\n12345      |"},
        {.name = "aligned Tab back from 10 to 6",
         .start = "abc  defgh ij\r\n123456789|",
         .keys = "<S-Tab>",
         .expected = "abc  defgh ij\r\n12345|6789"},
        {.name = "aligned Tab back from 4 to 1",
         .start = "abc  defgh ij\r\n123|",
         .keys = "<S-Tab>",
         .expected = "abc  defgh ij\r\n|123"},
        {.name = "aligned Tab on line 1 does nothing",
         .start = "ab|c",
         .keys = "<Tab>",
         .expected = "ab|c"},
        {.name = "aligned Tab past the last word does nothing",
         .start = "ab\r\n12345|",
         .keys = "<Tab>",
         .expected = "ab\r\n12345|"},
        {.name = "aligned Tab back with no word before goes to 1",
         .start = "x\r\n   ab\r\n12|3",
         .keys = "<S-Tab>",
         .expected = "x\r\n   ab\r\n|123"},
        {.name = "aligned Tab back on line 1 goes to 1",
         .start = "ab c|d",
         .keys = "<S-Tab>",
         .expected = "|ab cd"},
        {.name = "overwrite Tab passes over bytes first",
         .start = "|abc\r\nx",
         .tabs = 8,
         .insert = false,
         .keys = "<Tab>",
         .expected = "abc     |\r\nx"},
        {.name = "Backspace after CR LF joins",
         .start = "ab\r\n|cd",
         .keys = "<BS>",
         .expected = "ab|cd"},
        {.name = "Del on CR LF joins", .start = "ab|\r\ncd", .keys = "<Del>", .expected = "ab|cd"},
        {.name = "Backspace at offset 1 does nothing",
         .start = "|ab",
         .keys = "<BS>",
         .expected = "|ab"},
        {.name = "Del on the final byte does nothing",
         .start = "ab|",
         .keys = "<Del>",
         .expected = "ab|"},
    };
    for (const TypingScenario& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh state, so a mode or text from the row before cannot affect
        // it. The row's settings are assigned after the reset and before its keys, and the menus
        // are prepared again as in SetUp.
        ResetState();
        PrepareMenus();
        platform.input.clear();
        Settings.wrapLength = c.wrap;
        Settings.tabSpacing = c.tabs;
        Settings.autoIndent = c.autoIndent;
        Settings.insertMode = c.insert;
        SetText(c.start, true);
        Press(c.keys);
        EXPECT_EQ(MarkedText(), c.expected);
        // The marked text proves only the offset. Line and column are kept beside it and could be
        // wrong while the text looks right.
        EXPECT_EQ(Cur().cursor, PosAt(Cur().cursor.offset)) << "line and column recounted";
        if (!c.message.empty()) ExpectMessage(c.message);
    }
}

// Tab and Enter in a window that types tabs: a makefile read from disk.
class TabTypingTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Settings.backupFile = false;
        Settings.autoIndent = true;
        Settings.insertMode = true;
    }
    // The window types tabs because of the file loaded into it, which is checked here since the
    // tests mean nothing otherwise. A failed ASSERT_TRUE leaves this helper only; the calling test
    // goes on.
    void OpenMakefile(const std::string& bytes) {
        WriteFile("Makefile", bytes);
        LoadFileIntoWindow("Makefile");
        ASSERT_TRUE(Cur().typesTabs);
    }
};

TEST_F(TabTypingTest, TabTypesATabAndEnterCopiesTheIndentationAsItStands) {
    OpenMakefile("all:\n\techo hi\n");
    Press("<Down><End><Enter>echo bye<F2>");
    // The file has LF line ends and must keep them on saving, also for the line added by Enter,
    // although a break in the window's text is CR LF.
    EXPECT_EQ(ReadFile("Makefile"), "all:\n\techo hi\n\techo bye\n");
    // Here tabs do count as indentation and are copied byte for byte, not turned into spaces. For
    // Shift+Tab the width of a tab matters: in bytes the cursor would be in column 3 and go back
    // to 1, but with tabs eight columns wide it is in column 17 and goes back to 9, just behind
    // the first tab.
    const struct {
        const char* what;
        std::string text, keys, expected;
    } rows[] = {
        {"Tab at a line's start", "|x", "<Tab>", "\t|x"},
        {"two tabs and a space copied", "\t\t x|", "<Enter>", "\t\t x\r\n\t\t |"},
        {"spaces then a tab copied", "  \tx|", "<Enter>", "  \tx\r\n  \t|"},
        {"inside the indentation: none", "\t|\tx", "<Enter>", "\t\r\n|\tx"},
        {"after the text: Tab types a tab", "ab|c", "<Tab>", "ab\t|c"},
        {"Tab on the LF of a line end", "a\r|\nb", "<Tab>", "a\r\t|\nb"},
        {"Shift+Tab moves as before", "\t\t|x", "<S-Tab>", "\t|\tx"},
    };
    Settings.tabSpacing = 8;  // Shift+Tab's stops
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Only the text is replaced; the window goes on typing tabs.
        SetText(row.text, true);
        Press(row.keys);
        EXPECT_EQ(MarkedText(), row.expected);
        EXPECT_EQ(Cur().cursor, PosAt(Cur().cursor.offset));
    }
}

TEST_F(TabTypingTest, InOverwriteModeTabStillInsertsATab) {
    OpenMakefile("\tab\n");
    SetText("|abc", true);
    // The Tab goes in before the a, and the x then replaces that a. This shows that overwrite mode
    // was really on while the tab was inserted.
    Press("<Ins><Tab>x");
    EXPECT_EQ(MarkedText(), "\tx|bc");
    // Where spaces are typed, overwrite mode moves over the characters to the stop.
    Cur().typesTabs = false;
    // Overwrite mode is still on from the keys above. From column 1 the next stop is 5, so the
    // cursor passes over four letters and no space is added.
    Settings.tabSpacing = 4;
    SetText("|abcdef", true);
    Press("<Tab>");
    EXPECT_EQ(MarkedText(), "abcd|ef");
}

TEST_F(TabTypingTest, ATypedTabIsATypedCharacterForUndo) {
    OpenMakefile("\n");
    // A tab joins the word it touches, so "ab", tab and "cd" go in one undo. After a space it
    // opens a new step, which leaves "ab " behind, and a line break closes the step before it.
    const struct {
        const char* what;
        std::string keys, left;  // what one undo leaves
    } rows[] = {
        {"a word, a tab and a word are one step", "ab<Tab>cd<M-u>", ""},
        {"a tab after a space starts a step", "ab <Tab>cd<M-u>", "ab "},
        {"tabs of the indentation and the word", "<Tab><Tab>x<M-u>", ""},
        {"a line break ends the step", "x<Enter><Tab>y<M-u>", "x\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Loading again brings back the file's single empty line for each row, which is why every
        // expected text ends in one more CR LF.
        LoadFileIntoWindow("Makefile");
        Press(row.keys);
        EXPECT_EQ(Text(), row.left + "\r\n");
    }
    // In the editor's own file Tab's spaces are a command of their own.
    WriteFile("own.txt", "x\r\n\x1a");
    LoadFileIntoWindow("own.txt");
    Settings.tabSpacing = 8;
    Press("ab<Tab>cd<M-u>");
    // One undo takes back only "cd". The six spaces from column 3 to column 9 are a step of their
    // own and stay, and so does the "ab" before them.
    EXPECT_EQ(Text(), "ab      x\r\n");
}

TEST_F(TabTypingTest, AMacroRecordsTheTabKeyAndActsByTheWindowItPlaysIn) {
    OpenMakefile("\n");
    Settings.tabSpacing = 4;
    Press("<M-d>1<Enter>a<Tab>b<M-d>");
    // Only the three keys between the name and the closing key are recorded. They are numbered
    // from 1, so the Tab is key 2, stored as the key itself and not as the tab or spaces it
    // produced.
    EXPECT_EQ(Macros.lengths[1], 3);
    EXPECT_EQ(Macros.keys[1][2], KeyTab);
    EXPECT_EQ(Text(), "a\tb\r\n");
    // Played in a window of the editor's own file the Tab key types spaces.
    WriteFile("own.txt", "\x1a");
    LoadFileIntoWindow("own.txt");
    Press("<M-1>");
    // After the a the cursor is in column 2 and the next stop is 5, hence three spaces.
    EXPECT_EQ(Text(), "a   b");
    // And back in the makefile's window (read afresh), a tab.
    LoadFileIntoWindow("Makefile");
    // The text typed while recording was never saved, so the file still holds one empty line, and
    // Down leads to the end of the text behind it.
    Press("<Down><M-1>");
    EXPECT_EQ(Text(), "\r\na\tb");
}

}  // namespace

namespace {

// A terminal paste goes in with one insertion; it must leave exactly what
// typing its characters one by one leaves (word wrap and auto-indent off, as
// a paste has neither): the text, the cursor, and an undo that takes it all
// back in one step, to the cursor it started from. The paste arrives as the
// terminal's UTF-8 with LF line ends; a byte window takes the code page bytes
// of its characters, a UTF-8 window their UTF-8.
TEST_F(TypingTest, APasteInOneMoveLeavesWhatTypingItsCharactersLeaves) {
    struct Char {
        const char* utf8;  // as the terminal sends it
        KeyCode key;       // the key that types it
    };
    // The first two entries have to stay ordinary letters, because two picks out of three choose
    // between those two only. The characters outside ASCII show that the terminal's UTF-8 and the
    // key's single byte lead to the same text.
    const Char chars[] = {{"a", 'a'},
                          {"Z", 'Z'},
                          {" ", ' '},
                          {"7", '7'},
                          {"(", '('},
                          {"\xC3\xA9", 0x82},
                          {"\xE2\x94\x82", 0xB3},
                          {"\xC2\xBD", 0xAB},
                          {"\n", KeyEnter}};
    // A fixed seed makes every run produce the same pastes, so a failing round can be repeated.
    std::mt19937 rng(26);
    const std::string start = "first line\r\n\r\nthird line with words\r\nlast";
    for (const bool utf8 : {false, true}) {
        for (int round = 0; round < 40; ++round) {
            std::string paste;
            std::vector<KeyCode> keys;
            // The first thirty rounds paste 1 to 40 characters, the last ten up to 3000.
            const size_t count = 1 + rng() % (round < 30 ? 40 : 3000);
            for (size_t k = 0; k < count; ++k) {
                // Mostly letters, so that lines and words are of every length.
                const Char& c = chars[rng() % 3 == 0 ? rng() % std::size(chars) : rng() % 2];
                paste += c.utf8;
                keys.push_back(c.key);
            }
            const std::vector<uint16_t> at = {1,  6,  11,
                                              13, 15, static_cast<uint16_t>(start.size() + 1)};
            const uint16_t offset = at[rng() % at.size()];
            SCOPED_TRACE(std::string(utf8 ? "UTF-8" : "byte") + " window, round " +
                         std::to_string(round) + ", at " + std::to_string(offset));

            // Both runs have to start from the same state, so the typed run and the pasted run
            // each call this first. The cursor is placed last, after SetText has put in the new
            // text.
            auto begin = [&] {
                ResetState();
                Settings.wrapLength = 0;
                Settings.autoIndent = false;
                SetText(start);
                Cur().format.utf8 = utf8;
                SetCursor(offset);
            };
            begin();
            const std::string before = Where(Cur().cursor);
            Press(keys);
            const std::string typedText = Text(), typedCursor = Where(Cur().cursor);

            begin();
            platform.PushPaste(paste);
            Press({});
            EXPECT_EQ(Text(), typedText);
            EXPECT_EQ(Where(Cur().cursor), typedCursor);
            EXPECT_EQ(Where(Cur().cursor), Where(PosAt(Cur().cursor.offset)))
                << "line/column disagree with a recount";
            // Steps from stepHead on are the ones counted here. A paste split into several
            // insertions would show up as more than one, even if its text were right.
            const UndoHistory& h = Histories.windows[1];
            EXPECT_EQ(h.steps.size() - h.stepHead, 1u) << "the paste is one change";
            // Undo must restore the start text with the cursor where the paste began, and redo
            // must bring back the pasted text with the cursor behind it.
            Press("<M-u>");
            EXPECT_EQ(Text(), start);
            EXPECT_EQ(Where(Cur().cursor), before);
            Press("<M-o>");
            EXPECT_EQ(Text(), typedText);
            EXPECT_EQ(Where(Cur().cursor), typedCursor);
            // The EXPECT checks do not stop the test, so it ends at the first failing round here
            // and does not print long texts for the rest of the 80.
            if (HasFailure()) return;
        }
    }
}

}  // namespace
