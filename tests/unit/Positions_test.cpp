// The position stack (Alt+S, Alt+G) through edits, and Alt+M bracket matching.
#include <algorithm>
#include <string>
#include <vector>

#include "CommandScenario.h"
#include "Fixture.h"
#include "buffer/Window.h"
#include "setup/Options.h"
#include "vavi/Blocks.h"
#include "vavi/Positions.h"
#include "vavi/Typing.h"

namespace {

// Tests commands that move the cursor without changing the text: saving and getting positions,
// bracket matching and going to a line. Most tests set a text and a cursor, call the command
// directly and compare the cursor; others send keys through Press or Play. Positions are compared
// as offset, line and column together, written as text by Where, so a right offset with a stale
// line or column fails and the message shows all three. Offsets, lines and columns count from 1.
// Commands expected to raise an error get their answer queued beforehand.
std::string Where(const TextPos& p) {
    return std::to_string(p.offset) + "/" + std::to_string(p.line) + "/" + std::to_string(p.column);
}

class PositionsTest : public EditorTest {
protected:
    // The expected line and column come from PosAt for the same offset, so a test needs to name
    // just the offset.
    void ExpectCursorAt(uint32_t offset) { EXPECT_EQ(Where(Cur().cursor), Where(PosAt(offset))); }
};

TEST_F(PositionsTest, TenPositionsFitAndComeBackInReverseOrder) {
    std::string text;
    for (int i = 0; i < 12; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetText(text);
    const uint32_t offsets[] = {1, 9, 17, 30, 42, 43, 60, 61, 70, 86};
    for (uint32_t o : offsets) {
        SetCursor(o);
        CmdSavePosition();
    }
    EXPECT_EQ(Cur().savedCount, 10);
    SetCursor(5);
    int bells = platform.bells;
    // The error waits for a key, so the answer has to be queued before the command runs.
    QueueErrorAnswer();
    CmdSavePosition();  // the eleventh
    ExpectErrorShown(bells, "Position stack full");
    EXPECT_EQ(Cur().savedCount, 10);
    // The slots count from 1: with ten saved, slot 10 is the top, and the refused eleventh
    // position has not overwritten it.
    EXPECT_EQ(Cur().savedPositions[10], 86);
    ExpectCursorAt(5);

    for (int i = 9; i >= 0; --i) {
        SCOPED_TRACE(offsets[i]);
        CmdGetPosition();
        ExpectCursorAt(offsets[i]);
        EXPECT_EQ(Cur().savedCount, i);
    }
    bells = platform.bells;
    QueueErrorAnswer();
    CmdGetPosition();  // the stack is empty now
    ExpectErrorShown(bells, "Position stack empty");
    // The failed call leaves the cursor where the last successful one put it, at the position
    // saved first.
    ExpectCursorAt(1);
    EXPECT_FALSE(Cur().modified);
}

TEST_F(PositionsTest, SavedPositionsFollowTheTextThroughEdits) {
    struct Row {
        const char* name;
        uint32_t saved;
        // A plain function pointer, so the lambdas below capture nothing and reach the window
        // through Cur().
        void (*edit)();
        std::string expectedText;
        uint32_t expectedOffset;
    } rows[] = {
        {"five characters typed before it", 12,
         [] {
             Cur().cursor = TextPos{2, 1, 2};
             for (char c : std::string("12345")) CmdTypeChar(static_cast<uint8_t>(c));
         },
         "a12345bc\r\ndef\r\nghi", 17},
        {"text inserted exactly at it", 11,
         [] {
             // Text typed exactly at a saved position goes before it: X and Y move 11 to 13, and
             // the position stays on the "g".
             Cur().cursor = TextPos{11, 3, 1};
             CmdTypeChar('X');
             CmdTypeChar('Y');
         },
         "abc\r\ndef\r\nXYghi", 13},
        {"a cut block around it", 7,
         [] {
             Cur().cursor = TextPos{2, 1, 2};
             // The block runs from the cursor at 2 up to, but not including, 11. Position 7 lies
             // inside it and falls to 2, where the cut text began.
             Cur().mark = 11;
             CmdCutBlock();
         },
         "aghi", 2},
        {"a deletion after it", 4,
         [] {
             // The deleted "g" at 11 lies behind the saved position 4, which therefore stays.
             Cur().cursor = TextPos{11, 3, 1};
             CmdDeleteChar();
         },
         "abc\r\ndef\r\nhi", 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText("abc\r\ndef\r\nghi");
        SetCursor(r.saved);
        CmdSavePosition();
        r.edit();
        EXPECT_EQ(Text(), r.expectedText);
        CmdGetPosition();
        ExpectCursorAt(r.expectedOffset);
        // Getting a position also removes it, so the next row starts with an empty stack.
        EXPECT_EQ(Cur().savedCount, 0);
    }
}

TEST_F(PositionsTest, GetPositionRecountsLineAndColumnInBothDirections) {
    SetText("one\r\ntwo\rthree\r\nfour");
    SetCursor(12);  // the r of three, on the line after a lone CR
    CmdSavePosition();
    SetCursor(20);  // the r of four
    CmdGetPosition();
    ExpectCursorAt(12);
    EXPECT_EQ(Where(Cur().cursor), Where(TextPos{12, 3, 3}));
    SetCursor(2);
    CmdSavePosition();
    SetCursor(18);
    CmdGetPosition();
    EXPECT_EQ(Where(Cur().cursor), Where(TextPos{2, 1, 2}));
}

TEST_F(PositionsTest, EachWindowHasItsOwnStack) {
    SetText("window one");
    SetCursor(4);
    CmdSavePosition();
    // Cur() now means the second window, whose stack is empty although window one holds a
    // position.
    Windows.currentWindow = 2;
    SetText("two");
    int bells = platform.bells;
    QueueErrorAnswer();
    CmdGetPosition();
    ExpectErrorShown(bells, "Position stack empty");
    Windows.currentWindow = 1;
    CmdGetPosition();
    ExpectCursorAt(4);
}

TEST_F(PositionsTest, MatchBracketFindsTheMatchingOne) {
    struct Row {
        const char* name;
        std::string text;
        uint32_t from, to;
    } rows[] = {
        {"outer opening parenthesis", "(a(b)c)", 1, 7},
        {"outer closing parenthesis", "(a(b)c)", 7, 1},
        {"inner opening parenthesis", "(a(b)c)", 3, 5},
        {"braces across lines", "{\r\n  {x}\r\n}", 1, 11},
        {"square brackets backwards", "x[[y]z]", 7, 2},
        {"other kinds do not nest", "(a[)b]", 1, 4},
        {"angle brackets many lines on", "if a < b\r\nc\r\nd\r\nthen >", 6, 22},
    };
    // Only brackets of the same kind are counted: in "(a[)b]" the "[" at 3 is passed over and the
    // ")" at 4 matches. In "x[[y]z]" the search back from 7 meets "]" at 5, which uses up the "["
    // at 3, so the match is 2.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText(r.text);
        SetCursor(r.from);
        // A mark is set so that the check below can show that the jump leaves it alone.
        Cur().mark = 2;
        CmdMatchBracket();
        ExpectCursorAt(r.to);
        EXPECT_EQ(Cur().mark, 2);
        EXPECT_FALSE(Cur().modified);
    }
}

TEST_F(PositionsTest, MatchBracketFailures) {
    struct Row {
        const char* name;
        std::string text;
        uint32_t from;
        const char* message;
    } rows[] = {
        {"closing bracket without an opening one", "ab)\r\ncd", 3, "No matching bracket found"},
        {"opening bracket without a closing one", "a\r\n[b", 4, "No matching bracket found"},
        {"not on a bracket", "a(b)", 1, "Cursor must be on bracket ({[<>]})"},
        {"on the final byte", "a(b)", 5, "Cursor must be on bracket ({[<>]})"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText(r.text);
        SetCursor(r.from);
        CmdMatchBracket();
        // A failed search must not leave the cursor at the end of the text it has scanned.
        ExpectCursorAt(r.from);
        ExpectMessage(r.message);
        EXPECT_EQ(platform.bells, 0) << "a notice, not an error";
    }
}

}  // namespace

namespace {

// Alt+L in a text of 300 KB (large-files = on): each line found by counting
// line ends in blocks, whatever block its line end falls in, a CR LF and a
// lone CR alike; a number past the last line goes to the last line's start.
TEST_F(PositionsTest, GoToLineFindsEveryLineOfALargeText) {
    // The option has to be on before SetText puts in a text of this size.
    SetOption(Opt("large-files", "on"));
    std::string text;
    std::vector<uint32_t> starts;  // 1-based offset of each line's start, by line
    for (int line = 0; text.size() < 300000; ++line) {
        starts.push_back(static_cast<uint32_t>(text.size() + 1));
        // Lengths from 0 to 52 spread the line ends over many offsets. Each line starts with "a"
        // or CR, so a lone CR is never followed by an LF that would join it into one line end.
        text += std::string(static_cast<size_t>(line % 53), 'a') + (line % 3 == 0 ? "\r" : "\r\n");
    }
    starts.push_back(static_cast<uint32_t>(text.size() + 1));  // the empty last line
    text += "end";
    SetText(text);
    const auto lines = static_cast<uint32_t>(starts.size());
    for (const uint32_t line :
         {1u, 2u, 63u, 64u, 65u, 4000u, 9001u, lines - 1, lines, lines + 1, 4000000u}) {
        SCOPED_TRACE("line " + std::to_string(line));
        // Each search starts from the top, so no result depends on the line before.
        SetCursor(1);
        Press("<M-l>" + std::to_string(line) + "<Enter>");
        // Line numbers count from 1 and starts from 0, hence the minus one. Numbers past the end,
        // such as 4000000, are held at the last line.
        ExpectCursorAt(starts[std::min(line, lines) - 1]);
    }
}

// The position stack and bracket matching as the user gives them: keys through the key reader and the dispatcher.
using PositionsKeysTest = CommandScenarioTest;

TEST_F(PositionsKeysTest, PositionCommandsThroughKeys) {
    // The bar in start and expected is the cursor. In the first case Alt+S saves offset 4, the
    // "d"; Left goes back to 3 and F6 cuts "cd" up to the mark at 5. The saved position falls to
    // 3, so Alt+G returns from the line's end to just before "e". In the comparison case "<y>" is
    // a nested pair, so the match is the last ">".
    Play({
        {.name = "Alt+S in a block that is cut, Alt+G",
         .start = "ab|cde",
         .mark = 5,
         .keys = "<Right><M-s><Left><F6><End><M-g>",
         .expected = "ab|e",
         .modified = true},
        {.name = "Alt+S at a line start, insert there, Alt+G",
         .start = "ab\r\n|cd",
         .keys = "<M-s>xy<Home><M-g>",
         .expected = "ab\r\nxy|cd",
         .modified = true},
        {.name = "Alt+G across line ends",
         .start = "a|b\r\ncd\r\nef",
         .keys = "<M-s><C-PgDn><M-g>",
         .expected = "a|b\r\ncd\r\nef"},
        {.name = "Alt+M outer parenthesis",
         .start = "|(a(b)c)",
         .keys = "<M-m>",
         .expected = "(a(b)c|)"},
        {.name = "Alt+M back to the opening one",
         .start = "|(a(b)c)",
         .keys = "<M-m><M-m>",
         .expected = "|(a(b)c)"},
        {.name = "Alt+M without its opening bracket",
         .start = "ab|)",
         .keys = "<M-m>",
         .expected = "ab|)",
         .message = "No matching bracket found"},
        {.name = "Alt+M on a comparison",
         .start = "if a |< b\r\nx\r\n<y> z >",
         .keys = "<M-m>",
         .expected = "if a < b\r\nx\r\n<y> z |>"},
        {.name = "Alt+M on a letter",
         .start = "|ab",
         .keys = "<M-m>",
         .expected = "|ab",
         .message = "Cursor must be on bracket ({[<>]})"},
    });
}

}  // namespace
