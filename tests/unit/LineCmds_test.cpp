// Alt+Y, Alt+W, Alt+J, Alt+C, Alt+F and Alt+T on the current window.
#include <string>

#include "CommandScenario.h"
#include "Fixture.h"
#include "buffer/Characters.h"
#include "buffer/Window.h"
#include "setup/Settings.h"
#include "vavi/LineCmds.h"

namespace {

// Checks the commands that delete, align, reformat and change case in the current window, by
// running each on a small text and comparing the text, cursor and modified flag afterwards. Most
// tests loop over a table of rows, each loading its own text and settings before the command runs.
// A '|' in a marked text is the cursor and not part of the text. Offsets, lines and columns start
// at 1, so the "e" of "ab\r\nef" reads "5/2/1" in the form built here. Later tests send the same
// commands as keys, and add tabs and UTF-8.
std::string Where(const TextPos& p) {
    return std::to_string(p.offset) + "/" + std::to_string(p.line) + "/" + std::to_string(p.column);
}

class LineCmdsTest : public EditorTest {
protected:
    // Checks the cursor twice: against the numbers given, then against the position PosAt counts
    // from the offset alone. The second check tells a wrong expectation from a cursor whose line
    // or column was not kept in step with its offset.
    void ExpectCursorAt(uint32_t offset, uint32_t line, uint32_t column) {
        EXPECT_EQ(Where(Cur().cursor), Where(TextPos{offset, line, column}));
        EXPECT_EQ(Where(Cur().cursor), Where(PosAt(offset)))
            << "line/column disagree with a recount";
    }
};

// The cursor ends in column 1 of whatever line takes the deleted one's place. With
// "ab\r\nc|d\r\nef" the bytes "cd\r\n" go and offset 5 is then "e". On the last line there is no
// break to take, so the break before it stays and the cursor rests on the final byte.
TEST_F(LineCmdsTest, DeleteLine) {
    struct Row {
        const char* name;
        std::string start;
        std::string expected;
        uint32_t offset, line;
    } rows[] = {
        {"middle line, cursor inside it", "ab\r\nc|d\r\nef", "ab\r\nef", 5, 2},
        {"first line", "a|b\r\ncd", "cd", 1, 1},
        {"lone CR line ends", "ab\rc|d\ref", "ab\ref", 4, 2},
        {"last line leaves an empty last line", "ab\r\ncd|", "ab\r\n", 5, 2},
        {"empty text", "|", "", 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText(r.start, true);
        CmdDeleteLine();
        EXPECT_EQ(Text(), r.expected);
        ExpectCursorAt(r.offset, r.line, 1);
        // Expected for the empty text too, where nothing could be removed.
        EXPECT_TRUE(Cur().modified);
        // The window's length counts one final byte beyond the text, so an empty text has length 1
        // and the cursor can stand just after the last character.
        EXPECT_EQ(Cur().length, r.expected.size() + 1);
    }
}

// The deletion runs forward from the cursor through the rest of the word and the separators after
// it, but stops at a line break: "o  " goes from "two  \r\n" and the break stays. Only a cursor
// already on the break removes it, as CR LF together or as a lone CR, and then just the one.
TEST_F(LineCmdsTest, DeleteWord) {
    struct Row {
        const char* name;
        std::string start;
        std::string expected;
    } rows[] = {
        {"rest of the word and the separators after it", "al|pha, beta", "albeta"},
        {"last word of a line keeps the line break", "one tw|o  \r\nthree", "one tw\r\nthree"},
        {"on the line break: CR LF joins", "one tw|\r\nthree", "one twthree"},
        {"on a lone CR", "ab|\rcd", "abcd"},
        {"before an empty line takes only the break", "ab|\r\n\r\ncd", "ab\r\ncd"},
        {"last word of the text", "ab|c  ", "ab"},
        {"at the final byte", "abc|", "abc"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText(r.start, true);
        // A copy taken before the command, since everything removed lies at or after the cursor
        // and the position must come out unchanged.
        const TextPos before = Cur().cursor;
        CmdDeleteWord();
        EXPECT_EQ(Text(), r.expected);
        EXPECT_EQ(Where(Cur().cursor), Where(before));
        EXPECT_TRUE(Cur().modified);
    }
}

// The second deletion starts on the break the first one left. It takes CR LF only, so the two
// spaces indenting "three" survive and follow the one after "one", making three.
TEST_F(LineCmdsTest, DeleteWordTwiceAtALineEnd) {
    SetText("one |two  \r\n  three", true);
    CmdDeleteWord();
    EXPECT_EQ(Text(), "one \r\n  three");
    CmdDeleteWord();
    EXPECT_EQ(Text(), "one   three");
}

// Outer spaces are dropped before the room is measured. For "hello" at width 30, justifying puts
// 30 - 5 = 25 spaces in front and centring half of that, rounded down to 12. A text as long as the
// width or longer gets none and is not cut.
TEST_F(LineCmdsTest, JustifyAndCentre) {
    struct Row {
        const char* name;
        bool centre;
        uint32_t width;
        std::string line;
        std::string expected;
    } rows[] = {
        {"justify hello", false, 30, "  hello  ", std::string(25, ' ') + "hello"},
        {"centre hello", true, 30, "  hello  ", std::string(12, ' ') + "hello"},
        {"centre, odd room", true, 10, "abc", "   abc"},
        {"justify, already justified", false, 8, "   hello", "   hello"},
        {"justify, text as long as the width", false, 5, " hello ", "hello"},
        {"centre, text longer than the width", true, 5, "  hello world ", "hello world"},
        {"justify keeps inner spaces", false, 12, "a  b", "        a  b"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Settings.wrapLength = r.width;
        SetText("first\r\n" + r.line + "\r\nlast");
        // "first\r\n" fills offsets 1 to 7, so the middle line starts at 8 and offset 10 is its
        // third byte, which even the shortest line, "abc", has.
        SetCursor(10);  // somewhere on the middle line
        if (r.centre) CmdCentreLine();
        else CmdJustifyRight();
        EXPECT_EQ(Text(), "first\r\n" + r.expected + "\r\nlast");
        // The expected column comes from the expected line itself: the count of leading spaces
        // plus one, as columns start at 1.
        const size_t lead = r.expected.find_first_not_of(' ');
        EXPECT_EQ(Cur().cursor.line, 2);
        EXPECT_EQ(Cur().cursor.column, lead + 1) << "cursor on the first character";
        EXPECT_EQ(Where(Cur().cursor), Where(PosAt(Cur().cursor.offset)));
        EXPECT_TRUE(Cur().modified);
    }
}

// The refusal has to come before any change: the text starts with two spaces that justifying or
// centring would strip, so an untouched text, flag and cursor show that nothing ran.
TEST_F(LineCmdsTest, LayoutCommandsNeedWordWrap) {
    using Command = void (*)();
    const Command commands[] = {CmdJustifyRight, CmdCentreLine, CmdFormatParagraph};
    for (Command run : commands) {
        SetText("  some text\r\nmore", true);
        int bells = platform.bells;
        // Queued before the command runs, because the error waits for a key before the command can
        // return.
        QueueErrorAnswer();
        run();
        ExpectErrorShown(bells, "Not in word wrap mode");
        EXPECT_EQ(Text(), "  some text\r\nmore");
        EXPECT_FALSE(Cur().modified);
        ExpectCursorAt(1, 1, 1);
    }
}

// A paragraph ends at a blank line or at a line holding nothing but separators. Its words are
// joined with single spaces and broken again at the width, a broken line keeping the space before
// its break. The cursor moves past the blank line to the next paragraph, or to the final byte when
// there is none. At width 20 "eee" would fill columns 17 to 19 of the first line, yet it is
// expected on the second.
TEST_F(LineCmdsTest, FormatParagraph) {
    struct Row {
        const char* name;
        uint32_t width;
        bool autoIndent;
        std::string start;     // cursor marked
        std::string expected;  // cursor marked where it ends
    } rows[] = {
        {"two lines into two", 20, false, "|aaa bbb\r\nccc ddd eee fff ggg\r\n\r\nzzz",
         "aaa bbb ccc ddd \r\neee fff ggg\r\n\r\n|zzz"},
        {"spaces before a separator go", 20, false, "|end ,next", "end,next|"},
        {"runs of spaces become one", 20, false, "|aaa    bbb", "aaa bbb|"},
        {"blank line: formats the next paragraph", 20, false, "|\r\naaa\r\n  bbb\r\n\r\nccc",
         "\r\naaa bbb\r\n\r\n|ccc"},
        {"a line of separators ends the paragraph", 20, false, "|aaa\r\n.\r\nbbb",
         "aaa\r\n.\r\n|bbb"},
        {"indentation follows the first line", 12, true, "|  aaa bbb ccc ddd eee",
         "  aaa bbb \r\n  ccc ddd \r\n  eee|"},
        {"from the middle of the text", 9, false, "keep  this\r\n\r\n|one two\r\nthree four",
         "keep  this\r\n\r\none two \r\nthree \r\nfour|"},
        {"trailing spaces of the last line go", 20, false, "|aaa  \r\nbbb   \r\n\r\n",
         "aaa bbb\r\n\r\n|"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Settings.wrapLength = r.width;
        Settings.autoIndent = r.autoIndent;
        SetText(r.start, true);
        CmdFormatParagraph();
        std::string expected = r.expected;
        // The mark's index counts from 0 and is taken before the mark is erased, so adding 1 gives
        // the cursor's offset: in "end,next|" index 8 becomes offset 9, the final byte.
        const size_t cursor = expected.find('|');
        expected.erase(cursor, 1);
        EXPECT_EQ(Text(), expected);
        EXPECT_EQ(Where(Cur().cursor), Where(PosAt(static_cast<uint32_t>(cursor + 1))));
        EXPECT_TRUE(Cur().modified);
    }
}

// The spaces after "bbb" go but the break stays. "aaa bbb\r\n" is 9 bytes, so the cursor lands on
// offset 10, the start of the empty last line.
TEST_F(LineCmdsTest, FormatParagraphKeepsTheFinalLineBreakOfTheText) {
    Settings.wrapLength = 20;
    SetText("|aaa\r\nbbb  \r\n", true);
    CmdFormatParagraph();
    EXPECT_EQ(Text(), "aaa bbb\r\n");
    ExpectCursorAt(10, 2, 1);
}

// The 12-letter word is longer than the width of 10 wherever it stands. As the first word it
// stays, since breaking before it would only leave an empty line, or one of bare indentation,
// above. After "ab" it moves down like any other word.
TEST_F(LineCmdsTest, FormatParagraphLeavesALongFirstWordOnItsLine) {
    struct Row {
        const char* name;
        bool autoIndent;
        std::string start;
        std::string expected;
    } rows[] = {
        {"at column 1", false, "abcdefghijkl mn", "abcdefghijkl \r\nmn"},
        {"after indentation", true, "  abcdefghijkl mn", "  abcdefghijkl \r\n  mn"},
        {"alone in its paragraph", false, "abcdefghijkl\r\n\r\nx", "abcdefghijkl\r\n\r\nx"},
        {"followed by a word on the next line", false, "abcdefghijkl\r\nmn", "abcdefghijkl \r\nmn"},
        {"after a short word it still moves down", false, "ab\r\nabcdefghijkl\r\n",
         "ab \r\nabcdefghijkl\r\n"},
    };
    Settings.wrapLength = 10;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Settings.autoIndent = r.autoIndent;
        SetText(r.start);
        CmdFormatParagraph();
        EXPECT_EQ(Text(), r.expected);
    }
}

// No cursor is set between the two calls: the first must leave it on "c" for the second to join
// "c" and "d". The second ends on the final byte, whose offset equals the window's length.
TEST_F(LineCmdsTest, RepeatedFormatWalksParagraphByParagraph) {
    Settings.wrapLength = 20;
    SetText("|a\r\nb\r\n\r\nc\r\nd", true);
    CmdFormatParagraph();
    EXPECT_EQ(Text(), "a b\r\n\r\nc\r\nd");
    CmdFormatParagraph();
    EXPECT_EQ(Text(), "a b\r\n\r\nc d");
    EXPECT_EQ(Cur().cursor.offset, Cur().length);
}

// The block runs from the lower offset up to, but not including, the higher one: with 8 and 9 only
// the "W" changes. The modified flag is set only if some byte changed, so an empty block, or one
// holding just a space and a byte from the upper half, leaves it clear.
TEST_F(LineCmdsTest, ToggleCase) {
    struct Row {
        const char* name;
        uint32_t mark, cursor;
        std::string expected;
        bool modified;
    } rows[] = {
        {"mark before the cursor", 1, 6, "hELLO, World \xe9", true},
        {"mark after the cursor", 8, 14, "Hello, wORLD \xe9", true},
        {"upper half of the code page stays", 13, 15, "Hello, World \xe9", false},
        {"mark at the cursor", 3, 3, "Hello, World \xe9", false},
        {"the byte at the higher end stays", 8, 9, "Hello, world \xe9", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText("Hello, World \xe9");
        SetCursor(r.cursor);
        Cur().mark = r.mark;
        CmdToggleCase();
        EXPECT_EQ(Text(), r.expected);
        EXPECT_EQ(Cur().modified, r.modified);
        // Each byte is replaced by one byte here, so neither end of the block has a reason to
        // move.
        EXPECT_EQ(Cur().mark, r.mark);
        EXPECT_EQ(Cur().cursor.offset, r.cursor);
    }
}

// Case changes can alter the byte count. The sharp s grows from two bytes to three, taking the end
// of the block from offset 5 to 6; the dotless i shrinks from two to one, taking it from 4 to 3.
// That literal is split before "b" because a hex escape would otherwise take the letter in as
// another digit.
TEST_F(LineCmdsTest, ToggleCaseInAUtf8WindowByUnicode) {
    struct Row {
        const char* name;
        std::string text;  // the block is the whole text, the cursor at its end
        std::string expected;
    } rows[] = {
        {"accented letters both ways", "\xC3\xA9t\xC3\x89", "\xC3\x89T\xC3\xA9"},
        {"Cyrillic", "\xD0\x9F\xD1\x80\xD0\xB8", "\xD0\xBF\xD0\xA0\xD0\x98"},
        {"a letter keeps its mark", "e\xCC\x81", "E\xCC\x81"},
        {"no case, no change", "\xE4\xB8\xAD 1 \xF0\x9F\x91\x8D",
         "\xE4\xB8\xAD 1 \xF0\x9F\x91\x8D"},
        // The other case is longer or shorter in UTF-8: the block ends move.
        {"sharp s to capital sharp s",
         "a\xC3\x9F"
         "b",
         "A\xE1\xBA\x9E"
         "B"},
        {"dotless i to I", "\xC4\xB1x", "IX"},
    };
    for (const Row& r : rows) {
        // The end that moves may be held by the mark or by the cursor, so each text runs both ways
        // round. The one at offset 1 must stay there.
        for (const bool markFirst : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (markFirst ? ", mark first" : ", cursor first"));
            SetText(r.text);
            Cur().format.utf8 = true;
            const auto end = static_cast<uint32_t>(r.text.size() + 1);
            SetCursor(markFirst ? end : 1);
            Cur().mark = markFirst ? 1 : end;
            CmdToggleCase();
            EXPECT_EQ(Text(), r.expected);
            const auto newEnd = static_cast<uint32_t>(r.expected.size() + 1);
            EXPECT_EQ(Cur().cursor.offset, markFirst ? newEnd : 1);
            EXPECT_EQ(Cur().mark, markFirst ? 1 : newEnd);
            // The recount catches a cursor whose offset was shifted with the text while its line
            // or column kept the old value.
            EXPECT_EQ(Cur().cursor, PosAt(Cur().cursor.offset));
        }
    }
}

TEST_F(LineCmdsTest, ToggleCaseWithoutAMarkIsAnError) {
    SetText("abc|", true);
    int bells = platform.bells;
    QueueErrorAnswer();
    CmdToggleCase();
    ExpectErrorShown(bells, "No block defined");
    EXPECT_EQ(Text(), "abc");
    EXPECT_FALSE(Cur().modified);
}

}  // namespace

namespace {

// A CR alone ends a line, and an LF directly after it belongs to the same break. An edit that
// brings the two together therefore changes how the following bytes are counted, and the cursor's
// line and column must follow.
TEST_F(LineCmdsTest, CursorStaysExactWhereCrAndLfMeet) {
    // Deleting the line between a lone CR and an ordinary LF pairs them.
    SetText("a\rx|y\r\n\nb", true);
    CmdDeleteLine();
    EXPECT_EQ(Text(), "a\r\nb");
    // Offset 3 is now the LF of the new pair. The line number has already risen at the CR, and the
    // LF counts as column 0 so that "b" after it is column 1.
    ExpectCursorAt(3, 2, 0);
    // Removing the spaces in front of an ordinary LF pairs it with the CR above.
    Settings.wrapLength = 20;
    SetText("a\r  |\nxyz", true);
    CmdJustifyRight();
    // Compared with a recount instead of fixed numbers, because what matters is that offset, line
    // and column agree once the spaces between CR and LF have gone.
    EXPECT_EQ(Where(Cur().cursor), Where(PosAt(Cur().cursor.offset)));
    EXPECT_EQ(Cur().cursor.line, 2);
}

}  // namespace

namespace {

// Justify, centre, format, delete and case change as the user gives them: keys through the key reader and the dispatcher.
using LineCmdsKeysTest = CommandScenarioTest;

// In the scenarios that end in an error, the space after the command's key answers the error's
// wait. The unchanged text shows that it was not typed into the window.
TEST_F(LineCmdsKeysTest, LineCommandsThroughKeys) {
    // Offsets in the scenarios count without the '|'. In "a|BCd" the cursor is at 2 and the mark
    // at 4, so "B" and "C" change and "d", at the higher end, stays.
    Play({
        {.name = "Alt+J hello to column 30",
         .start = "  he|llo  ",
         .wrap = 30,
         .keys = "<M-j>",
         .expected = std::string(25, ' ') + "|hello",
         .modified = true},
        {.name = "Alt+C hello",
         .start = "  he|llo  ",
         .wrap = 30,
         .keys = "<M-c>",
         .expected = std::string(12, ' ') + "|hello",
         .modified = true},
        {.name = "Alt+C on a line as long as the width",
         .start = "  hello world |",
         .wrap = 5,
         .keys = "<M-c>",
         .expected = "|hello world",
         .modified = true},
        {.name = "Alt+J on a line as long as the width",
         .start = " abcde",
         .wrap = 5,
         .keys = "<M-j>",
         .expected = "|abcde",
         .modified = true},
        {.name = "Alt+J on a justified line still modifies",
         .start = "   h|i",
         .wrap = 5,
         .keys = "<M-j>",
         .expected = "   |hi",
         .modified = true},
        {.name = "Alt+J without word wrap",
         .start = "a|b",
         .keys = "<M-j> ",
         .expected = "a|b",
         .message = "-",
         .bells = 1},
        {.name = "Alt+F without word wrap",
         .start = "a|b",
         .keys = "<M-f> ",
         .expected = "a|b",
         .message = "-",
         .bells = 1},
        {.name = "Alt+W at the final byte still modifies",
         .start = "ab|",
         .keys = "<M-w>",
         .expected = "ab|",
         .modified = true},
        {.name = "Alt+Y on the last line",
         .start = "ab\r\ncd|",
         .keys = "<M-y>",
         .expected = "ab\r\n|",
         .modified = true},
        {.name = "Alt+Y twice on the last line keeps the final byte",
         .start = "ab\r\nc|d",
         .keys = "<M-y><M-y>",
         .expected = "ab\r\n|",
         .modified = true},
        {.name = "Alt+W on the last word, then on the break",
         .start = "one tw|o  \r\nthree",
         .keys = "<M-w><M-w>",
         .expected = "one tw|three",
         .modified = true},
        {.name = "Alt+F the two-line example",
         .start = "|aaa bbb\r\nccc ddd eee fff ggg\r\n\r\nx",
         .wrap = 20,
         .keys = "<M-f>",
         .expected = "aaa bbb ccc ddd \r\neee fff ggg\r\n\r\n|x",
         .modified = true},
        {.name = "Alt+F on a blank line formats the next paragraph",
         .start = "|\r\naa\r\nbb\r\n\r\nx",
         .wrap = 20,
         .keys = "<M-f>",
         .expected = "\r\naa bb\r\n\r\n|x",
         .modified = true},
        {.name = "Alt+F: a full stop line ends the paragraph",
         .start = "|aa\r\n.\r\nbb",
         .wrap = 20,
         .keys = "<M-f>",
         .expected = "aa\r\n.\r\n|bb",
         .modified = true},
        {.name = "Alt+F: end , next",
         .start = "|end ,next",
         .wrap = 20,
         .keys = "<M-f>",
         .expected = "end,next|",
         .modified = true},
        {.name = "Alt+T flips up to the higher end",
         .start = "a|BCd",
         .mark = 4,
         .keys = "<M-t>",
         .expected = "a|bcd",
         .markAfter = 4,
         .modified = true},
        {.name = "Alt+T on an empty block",
         .start = "a|Bc",
         .mark = 2,
         .keys = "<M-t>",
         .expected = "a|Bc",
         .markAfter = 2},
        {.name = "Alt+T without a block",
         .start = "a|Bc",
         .keys = "<M-t> ",
         .expected = "a|Bc",
         .message = "-",
         .bells = 1},
    });
}

// Centring, justification and paragraph formatting where the Tab key types
// tabs: a line's leading tabs stay, and the tabs count their cells.
TEST_F(LineCmdsTest, LayoutKeepsLeadingTabsWhereTabsAreTyped) {
    // Room is counted in cells. A leading tab fills 8 of the 30, so justifying "hello" leaves 30 -
    // 8 - 5 = 17 spaces and centring it 22 - 5 = 17, halved to 8. An inner tab is measured with
    // the line starting in column 1: "a\tb" takes 8 + 1 = 9 cells, leaving 21.
    struct Row {
        const char* name;
        char command;  // 'c' centre, 'j' justify
        std::string line, expected;
    } rows[] = {
        // The tab ends in column 8; "hello" takes 5 more of the 30.
        {"centre after a tab", 'c', "\t  hello  ", "\t" + std::string(8, ' ') + "hello"},
        {"justify after a tab", 'j', "\thello", "\t" + std::string(17, ' ') + "hello"},
        {"justify after two tabs", 'j', "\t\thello ", "\t\t" + std::string(9, ' ') + "hello"},
        {"a tab inside the line counts its cells", 'j', "a\tb", std::string(21, ' ') + "a\tb"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Settings.wrapLength = 30;
        SetText("first\r\n" + r.line + "\r\nlast");
        Cur().format.linuxLines = true;
        Windows.tabTyping = TabTyping::Tab;
        // Called after the window's format and the typing choice are in place, and again for every
        // row because each one loads a new text.
        SetTabRule(Cur(), false);
        SetCursor(10);
        Press(r.command == 'c' ? "<M-c>" : "<M-j>");
        EXPECT_EQ(Text(), "first\r\n" + r.expected + "\r\nlast");
    }
    // Where Tab types spaces a leading tab is a character of the line's text.
    SetText("first\r\n\thello\r\nlast");
    Cur().format.linuxLines = true;
    Windows.tabTyping = TabTyping::Spaces;
    SetTabRule(Cur(), false);
    SetCursor(10);
    Press("<M-j>");
    // The room is the same 17 cells, but the spaces now go in front of the tab, as it belongs to
    // the text being moved and not to the indentation.
    EXPECT_EQ(Text(), "first\r\n" + std::string(17, ' ') + "\thello\r\nlast");
}

TEST_F(LineCmdsTest, FormattingAParagraphIndentedWithTabs) {
    Settings.autoIndent = true;
    // Puts eight spaces for each tab wherever it stands, which equals its width only at the start
    // of a line. Every tab in the paragraph below is there.
    auto eightSpaces = [](std::string text) {
        for (size_t at = text.find('\t'); at != std::string::npos; at = text.find('\t', at))
            text.replace(at, 1, 8, ' ');
        return text;
    };
    // Each line's tab is its indentation: the lines taken up lose theirs, the
    // lines made get the first line's, and a line of a tab alone ends the
    // paragraph. The lines break where eight spaces in the editor's own file
    // make them break.
    const std::string paragraph = "\tone two three\r\n\tfour five six seven\r\n\t\r\n\tnext";
    // With 8 cells of indentation these widths leave 12, 16 and 22 for words, so the lines break
    // in different places.
    for (const uint32_t width : {20, 24, 30}) {
        SCOPED_TRACE("width " + std::to_string(width));
        Settings.wrapLength = width;
        SetText("|" + eightSpaces(paragraph), true);
        Cur().format = FileFormat{};
        SetTabRule(Cur(), false);
        Press("<M-f>");
        // The result with plain spaces is kept as the reference for the tabbed run, so no line
        // breaks are written out by hand. Both must break at the same words once the tabs are
        // expanded.
        const std::string spaced = Text();
        SetText("|" + paragraph, true);
        Cur().format.linuxLines = true;
        Cur().format.utf8 = true;
        Windows.tabTyping = TabTyping::Tab;
        SetTabRule(Cur(), false);
        Press("<M-f>");
        EXPECT_EQ(eightSpaces(Text()), spaced);
        // The tail searched for is 8 bytes long, so finding it at size - 8 means the text ends
        // with it: the line of a lone tab and the paragraph after it were left alone.
        EXPECT_EQ(Text().rfind("\t\r\n\tnext"), Text().size() - 8) << Text();
    }
}

}  // namespace
