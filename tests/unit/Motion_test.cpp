// Motion primitives and commands. Each table row is a text with the starting
// position marked by '|' and the position expected afterwards, counted by hand.
#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "setup/Options.h"

namespace {

// Positions are offset, line and column, all counted from 1, and the motions under test change a
// position in place. The tables feed them in three ways: primitives called directly on a copy of
// the cursor, commands run through Key with the wanted-column rule after them, and finally key
// notation sent through the real dispatcher. A line ends at a CR; an LF right after it belongs to
// that line end but is reported as column 0 of the next line, while a lone LF is an ordinary byte
// of its line. Many results are also compared with PosAt, which works out line and column from the
// offset.
struct MotionCase {
    const char* name;
    const char* text;  // '|' marks the starting position
    TextPos want;
};

std::string Show(const TextPos& p) {
    return std::to_string(p.offset) + "/" + std::to_string(p.line) + "/" + std::to_string(p.column);
}

class MotionTest : public EditorTest {
protected:
    // Each case as it stands, then with large-files = on after 70 KB and
    // 300 KB of lines: the same motion, offsets and lines shifted by them. A
    // motion backwards that stops at the start of the text alone (its first
    // word, its first line) goes on into the lines in front: such a case is
    // checked as it stands only.
    void RunTable(const std::vector<MotionCase>& cases, const std::function<void(TextPos&)>& move) {
        for (const TextPrefix& prefix : LargeTextPrefixes()) {
            SCOPED_TRACE(prefix.name);
            // The option is set only for the prefixed passes, so the pass with an empty prefix
            // runs with the option as the fixture left it.
            if (!prefix.bytes.empty()) SetOption(Opt("large-files", "on"));
            const auto shift = static_cast<uint32_t>(prefix.bytes.size());
            for (const MotionCase& c : cases) {
                SCOPED_TRACE(c.name);
                // The second argument makes SetText take the '|' out of the text and put the
                // cursor there, so offsets in the tables are counted without the marker.
                SetText(prefix.bytes + c.text, true);
                TextPos p = Cur().cursor;
                move(p);
                // Offsets start at 1, so the last prefix byte is at shift and the case's own text
                // begins at shift + 1. Landing at or before shift means the motion ran on into the
                // prefix. With an empty prefix shift is 0 and no valid position is skipped.
                if (p.offset <= shift) continue;
                // The prefix consists of whole lines, so it moves offset and line but leaves the
                // column as it was.
                const TextPos want{c.want.offset + shift, c.want.line + prefix.lines,
                                   c.want.column};
                EXPECT_EQ(Show(p), Show(want));
                EXPECT_EQ(Show(p), Show(PosAt(p.offset))) << "line and column describe the offset";
            }
        }
    }

    // One command as the dispatcher runs it: the command, then the wanted-column rule.
    void Key(KeyCode key) {
        RunMotionCommand(key);  // any other key: only the wanted-column rule
        // This must follow the motion, because for keys other than the vertical ones it records
        // the column the motion has just reached. For vertical keys it does the reverse and moves
        // the cursor towards the remembered column.
        ApplyWantedColumn(Cur(), key);
    }

    // Lines "line 01" .. "line NN", each ended by CR LF except the last.
    static std::string NumberedLines(int count) {
        std::string t;
        for (int i = 1; i <= count; ++i) {
            t += "line " + std::string(i < 10 ? "0" : "") + std::to_string(i);
            if (i < count) t += "\r\n";
        }
        return t;
    }
    // Start of line n in a NumberedLines text: 9 bytes per line.
    static TextPos NumberedLineStart(int n) {
        return TextPos{static_cast<uint32_t>(1 + 9 * (n - 1)), static_cast<uint32_t>(n), 1};
    }
};

// Trying all 256 byte values also pins down what is not a separator, such as Tab, byte 26, other
// punctuation and the bytes from 128 up.
TEST(WordSeparators, AreExactlyTheSevenBytes) {
    const std::string separators = "\n\r ,.:;";
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        bool listed = b != 0 && separators.find(static_cast<char>(b)) != std::string::npos;
        EXPECT_EQ(IsWordSeparator(static_cast<uint8_t>(b)), listed);
    }
}

TEST_F(MotionTest, LineStart) {
    RunTable(
        {
            {"inside line 1", "ab|cd", {1, 1, 1}},
            {"after CR LF", "ab\r\ncd|e", {5, 2, 1}},
            {"from the LF of CR LF", "ab\r|\ncd", {5, 2, 1}},
            {"a lone LF stays inside the line", "x\ry\nz|w", {3, 2, 1}},
            {"from the CR ending the line", "abc|\rd", {1, 1, 1}},
            {"already there", "a\r|b", {3, 2, 1}},
        },
        LineStart);
}

// The end of a line is the position of its CR, not of the last visible byte, so "abc" ends at
// column 4. The last line has no CR and ends at the end of the text.
TEST_F(MotionTest, LineEnd) {
    RunTable(
        {
            {"to the CR of CR LF", "a|bc\r\nd", {4, 1, 4}},
            {"last line: the end of the text", "ab\r\nc|de", {8, 2, 4}},
            {"on the CR stays", "ab|\rc", {3, 1, 3}},
            {"at the end of the text stays", "abc|", {4, 1, 4}},
            {"from the LF of CR LF", "a\r|\nbc", {6, 2, 3}},
            {"over a lone LF", "a\nb|c\rd", {5, 1, 5}},
            {"empty line", "a\r|\rb", {3, 2, 1}},
        },
        LineEnd);
}

TEST_F(MotionTest, ComputeColumn) {
    // a1 b2 CR3 LF4 c5 d6 CR7 e8 LF9 f10, final 26 at 11
    SetText("ab\r\ncd\re\nf");
    const struct {
        uint32_t offset, line, column;
    } cases[] = {
        {1, 1, 1}, {2, 1, 2}, {3, 1, 3}, {4, 2, 0},  {5, 2, 1},  {6, 2, 2},
        {7, 2, 3}, {8, 3, 1}, {9, 3, 2}, {10, 3, 3}, {11, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // The wrong column 999 shows that the result comes from the text and not from the value
        // passed in.
        TextPos p{c.offset, c.line, 999};
        ComputeColumn(p);
        EXPECT_EQ(p.offset, c.offset);
        EXPECT_EQ(p.line, c.line);
        EXPECT_EQ(p.column, c.column);
    }
}

// These two count bytes, so CR LF takes two steps and a position may rest on the LF in between, at
// column 0. The line number changes as the CR is crossed, in either direction. A count that is too
// large stops at offset 1 or at the end of the text.
TEST_F(MotionTest, CharsRightAndLeft) {
    struct Case {
        const char* name;
        void (*move)(TextPos&, uint32_t);
        const char* text;
        uint32_t n;
        TextPos want;
    };
    const Case cases[] = {
        {"right: one byte", CharsRight, "|ab", 1, {2, 1, 2}},
        {"right: stops at the end of the text", CharsRight, "a|b", 5, {3, 1, 3}},
        {"right: onto the LF of CR LF", CharsRight, "a|\r\nb", 1, {3, 2, 0}},
        {"right: over CR LF in two steps", CharsRight, "a|\r\nb", 2, {4, 2, 1}},
        {"right: past CR LF", CharsRight, "a|\r\nb", 3, {5, 2, 2}},
        {"right: over a lone CR", CharsRight, "a|\rb", 1, {3, 2, 1}},
        {"right: over a lone LF", CharsRight, "a|\nb", 1, {3, 1, 3}},
        {"right: a CR just before the end", CharsRight, "a|\r", 2, {3, 2, 1}},
        {"right: zero bytes", CharsRight, "a|b", 0, {2, 1, 2}},
        {"right: several lines", CharsRight, "|a\rb\r\nc", 6, {7, 3, 2}},
        {"left: inside the line", CharsLeft, "abc|d", 2, {2, 1, 2}},
        {"left: at offset 1", CharsLeft, "|ab", 1, {1, 1, 1}},
        {"left: further than the start", CharsLeft, "ab|c", 5, {1, 1, 1}},
        {"left: from column 1 onto the LF of CR LF", CharsLeft, "ab\r\n|cd", 1, {4, 2, 0}},
        {"left: over CR LF onto the CR", CharsLeft, "ab\r\n|cd", 2, {3, 1, 3}},
        {"left: over a lone CR", CharsLeft, "ab\r|cd", 1, {3, 1, 3}},
        {"left: over two lines", CharsLeft, "x\rab\r\ncd|e", 6, {3, 2, 1}},
        {"left: zero bytes", CharsLeft, "ab|c", 0, {3, 1, 3}},
        {"left: from the end of the text", CharsLeft, "a\r\n|", 2, {2, 1, 2}},
        {"left: from the LF of CR LF", CharsLeft, "ab\r|\ncd", 1, {3, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text, true);
        TextPos p = Cur().cursor;
        c.move(p, c.n);
        EXPECT_EQ(Show(p), Show(c.want));
    }
}

// Without another CR the result is the end of the text and the line number does not grow, so
// reaching the end is not the same as reaching a new line. A text that ends in CR does have a
// further, empty line, and there the number goes up.
TEST_F(MotionTest, NextLineStart) {
    RunTable(
        {
            {"over CR LF", "a|bc\r\nde", {6, 2, 1}},
            {"over a lone CR", "a|b\rc", {4, 2, 1}},
            {"last line: the end of the text, same line", "a|bc", {4, 1, 4}},
            {"a lone LF is not a line end", "a\nb|c\rd", {6, 2, 1}},
            {"from the CR", "ab|\r\ncd", {5, 2, 1}},
            {"from the LF of CR LF on the last line", "ab\r|\ncd", {7, 2, 3}},
            {"a text ending in CR", "ab|\r", {4, 2, 1}},
            {"at the end of the text", "ab|", {3, 1, 3}},
            {"onto an empty line", "|a\r\r\nb", {3, 2, 1}},
        },
        NextLineStart);
}

TEST_F(MotionTest, PrevLineStart) {
    RunTable(
        {
            {"line 1: its start", "ab|c", {1, 1, 1}},
            {"line 3 to line 2 over CR LF", "ab\r\ncd\r\nef|g", {5, 2, 1}},
            {"line 2 to offset 1", "ab\r\nc|d", {1, 1, 1}},
            {"lone CRs", "a\rb\rc|d", {3, 2, 1}},
            {"text beginning with LF", "\nab\rc|d", {1, 1, 1}},
            {"from the LF of CR LF", "ab\r\ncd\r|\nef", {5, 2, 1}},
            {"onto an empty line", "a\r\r|b", {3, 2, 1}},
            {"empty first line", "\r|x", {1, 1, 1}},
            {"empty line after CR LF", "\r\n\r\n|x", {3, 2, 1}},
            {"from the end of the text", "a\rbc\r|", {3, 2, 1}},
        },
        PrevLineStart);
}

TEST_F(MotionTest, WordRight) {
    RunTable(
        {
            {"from the first a of alpha", "|alpha, beta", {8, 1, 8}},
            {"from inside the word", "alp|ha, beta", {8, 1, 8}},
            {"from the comma", "alpha|, beta", {8, 1, 8}},
            {"from the last word: end of the text", "alpha, be|ta", {12, 1, 12}},
            {"a Tab does not end a word", "|al\tpha x", {8, 1, 8}},
            {"other punctuation is a word byte", "|a-b!c d", {7, 1, 7}},
            {"byte 26 inside the text is a word byte",
             "|a\x1a"
             "b c",
             {5, 1, 5}},
            {"on to the next line that has a word", "one |two\r\n\r\n  three", {14, 3, 3}},
            {"from a lone CR", "ab|\rcd", {4, 2, 1}},
            {"trailing separators: the end of the text", "a|b  ", {5, 1, 5}},
            {"at the end of the text", "ab|", {3, 1, 3}},
            {"a lone LF separates", "ab|\ncd", {4, 1, 4}},
        },
        WordRight);
}

// Separators before the cursor are skipped first, then the word up to its first byte. If there are
// only separators in front, the motion stops at offset 2 and not at 1; for a text beginning with
// CR LF that is the LF, at column 0. A text whose first word begins at offset 1 does reach offset
// 1.
TEST_F(MotionTest, WordLeft) {
    RunTable(
        {
            {"from inside beta to its b", "alpha, be|ta", {8, 1, 8}},
            {"from the b to the first a", "alpha, |beta", {1, 1, 1}},
            {"from the end of the text", "alpha, beta|", {8, 1, 8}},
            {"at offset 1", "|abc", {1, 1, 1}},
            {"inside the first word", "a|bc", {1, 1, 1}},
            {"text beginning with a lone CR", "\r|ab", {2, 2, 1}},
            {"text beginning with CR LF: onto the LF", "\r\n|ab", {2, 2, 0}},
            {"text beginning with a space: offset 2", " |ab", {2, 1, 2}},
            {"back over empty lines", "one two\r\n\r\n  |three", {5, 1, 5}},
            {"word at the start of line 2", "ab\rcd|", {4, 2, 1}},
            {"word at the start of a CR LF line", "ab\r\ncd e|f", {8, 2, 4}},
            {"from a line start to the previous line's word", "ab\r\n|cd", {1, 1, 1}},
            {"separators only before the cursor", " .,|", {2, 1, 2}},
        },
        WordLeft);
}

// The arrow keys differ from CharsLeft and CharsRight in taking CR LF as a whole: Left from offset
// 6 in "abc\r\nd" goes to the CR at 4, where a single byte step would stop on the LF at 5.
TEST_F(MotionTest, LeftAndRightStepOverALineEndAsOneCharacter) {
    struct Case {
        const char* name;
        const char* text;
        KeyCode key;
        TextPos want;
    };
    const Case cases[] = {
        {"Left at offset 1", "|ab", KeyLeft, {1, 1, 1}},
        {"Right at the end", "ab|", KeyRight, {3, 1, 3}},
        {"Left over CR LF onto the CR", "abc\r\n|d", KeyLeft, {4, 1, 4}},
        {"Right over CR LF", "abc|\r\nd", KeyRight, {6, 2, 1}},
        {"Left over a lone CR", "abc\r|d", KeyLeft, {4, 1, 4}},
        {"Right over a lone CR", "abc|\rd", KeyRight, {5, 2, 1}},
        {"Left from line 2 of a text starting with CR LF", "\r\n|x", KeyLeft, {1, 1, 1}},
        {"Left over a lone LF", "a\n|b", KeyLeft, {2, 1, 2}},
        {"Right before the final CR LF", "a|\r\n", KeyRight, {4, 2, 1}},
        {"Left inside a line", "ab|c", KeyLeft, {2, 1, 2}},
        {"Right onto the end", "a|b", KeyRight, {3, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text, true);
        Key(c.key);
        EXPECT_EQ(Show(Cur().cursor), Show(c.want));
        // Column 0 stands for the LF of a CR LF, a place where these two keys must not leave the
        // cursor.
        EXPECT_NE(Cur().cursor.column, 0);
        EXPECT_EQ(Cur().wantedColumn, c.want.column);
    }
}

// Ctrl+PgDn gets its line number by counting the CRs from the cursor onward, the one under the
// cursor included. Starting on the LF of a CR LF adds nothing for that line end, because the
// position already belongs to the following line.
TEST_F(MotionTest, HomeEndAndTextEnds) {
    struct Case {
        const char* name;
        const char* text;
        KeyCode key;
        TextPos want;
    };
    const Case cases[] = {
        {"Home", "ab\r\ncd|e", KeyHome, {5, 2, 1}},
        {"End", "ab\r\nc|de\rf", KeyEnd, {8, 2, 4}},
        {"Ctrl+PgUp", "ab\r\ncd|e", KeyCtrlPgUp, {1, 1, 1}},
        {"Ctrl+PgDn counts the line ends", "a|b\r\nc\rd", KeyCtrlPgDn, {8, 3, 2}},
        {"Ctrl+PgDn from a CR counts it", "ab|\r", KeyCtrlPgDn, {4, 2, 1}},
        {"Ctrl+PgDn from the LF of CR LF", "ab\r|\ncd", KeyCtrlPgDn, {7, 2, 3}},
        {"Ctrl+PgDn on one line", "|abc", KeyCtrlPgDn, {4, 1, 4}},
        {"Ctrl+Right", "|alpha, beta", KeyCtrlRight, {8, 1, 8}},
        {"Ctrl+Left on a text beginning with CR LF", "\r\n|ab", KeyCtrlLeft, {2, 2, 0}},
        {"Ctrl+Left on a text beginning with a lone CR", "\r|ab", KeyCtrlLeft, {2, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text, true);
        Key(c.key);
        EXPECT_EQ(Show(Cur().cursor), Show(c.want));
        // The wanted column follows the cursor even to column 0, which Ctrl+Left can reach on a
        // text beginning with CR LF.
        EXPECT_EQ(Cur().wantedColumn, c.want.column);
    }
}

TEST_F(MotionTest, CtrlPgDnReachesLineNPlusOne) {
    for (int n : {0, 1, 5, 200}) {
        SCOPED_TRACE(n);
        std::string text;
        for (int i = 0; i < n; ++i) text += (i % 2 ? "xy\r" : "z\r\n");
        SetText(text);
        Key(KeyCtrlPgDn);
        EXPECT_EQ(Cur().cursor.line, n + 1);
        // The length serves as the offset of the end of the text, one past the last ordinary byte,
        // because a final byte 26 is counted in it.
        EXPECT_EQ(Cur().cursor.offset, Cur().length);
        EXPECT_EQ(Cur().cursor.column, 1);
    }
}

TEST_F(MotionTest, CtrlHomeAndCtrlEndUseTheScreenTop) {
    struct Case {
        const char* name;
        int lines, top, cursorLine, cursorColumn;
        KeyCode key;
        int wantLine;
    };
    const Case cases[] = {
        {"Ctrl+Home to the top row", 40, 5, 12, 3, KeyCtrlHome, 5},
        {"Ctrl+Home on the top row", 40, 5, 5, 4, KeyCtrlHome, 5},
        {"Ctrl+End to the bottom row", 40, 5, 12, 3, KeyCtrlEnd, 28},
        {"Ctrl+End on the bottom row", 40, 5, 28, 6, KeyCtrlEnd, 28},
        {"Ctrl+End when the text ends above the bottom", 10, 1, 2, 2, KeyCtrlEnd, 10},
        {"Ctrl+End on the last line", 10, 1, 10, 4, KeyCtrlEnd, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(NumberedLines(c.lines));
        // The target lines are derived from screenTop, so it is placed by hand to match the case;
        // it need not be where a redraw would put it for this cursor.
        Cur().screenTop = NumberedLineStart(c.top);
        TextPos start = NumberedLineStart(c.cursorLine);
        SetCursor(static_cast<uint32_t>(start.offset + c.cursorColumn - 1));
        Key(c.key);
        EXPECT_EQ(Show(Cur().cursor), Show(NumberedLineStart(c.wantLine)));
        EXPECT_EQ(Cur().wantedColumn, 1);
    }
}

TEST_F(MotionTest, CtrlEndOnATextEndingWithALineEnd) {
    SetText("a\r\nb\r\n");
    Key(KeyCtrlEnd);
    EXPECT_EQ(Show(Cur().cursor), Show(TextPos{7, 3, 1}));
}

TEST_F(MotionTest, VerticalMotionReturnsToTheWantedColumn) {
    const std::string longLine(40, 'x');
    // line 1 long, line 2 ten bytes, line 3 long, line 4 long without CR
    SetText(longLine + "\r\n" + "short12345" + "\r\n" + longLine + "\r" + longLine);
    const uint32_t line3 = 1 + 42 + 12;
    SetCursor(static_cast<uint32_t>(line3 + 29));  // line 3, column 30
    // Placing the cursor directly bypasses the key handling that would record the column, so the
    // test sets it itself.
    Cur().wantedColumn = 30;

    struct Step {
        KeyCode key;
        uint32_t line, column, wanted;
    };
    // The steps form one chain, each starting where the last one ended. The wanted column stays at
    // 30 while the cursor is held at column 11 on the short line, and also when Down on the last
    // line runs to column 41; this is why the next Up returns to column 30.
    const Step steps[] = {
        {KeyUp, 2, 11, 30},  // the short line's CR
        {KeyUp, 1, 30, 30},  // back to column 30
        {KeyDown, 2, 11, 30}, {KeyDown, 3, 30, 30}, {KeyDown, 4, 30, 30},
        {KeyDown, 4, 41, 30},                       // last line: the end of the text
        {KeyUp, 3, 30, 30},   {KeyEnd, 3, 41, 41},  // any other key takes the current column
        {KeyUp, 2, 11, 41},   {KeyHome, 2, 1, 1},   {KeyDown, 3, 1, 1},
        {KeyRight, 3, 2, 2},  {KeyUp, 2, 2, 2},     {KeyUp, 1, 2, 2},
        {KeyUp, 1, 2, 2},  // line 1: its start, then out to the wanted column
        {'a', 1, 2, 2},    // a key that is no motion also sets it
    };
    int i = 0;
    for (const Step& s : steps) {
        // Several steps repeat the same key, so the running number is what identifies a failing
        // step.
        SCOPED_TRACE("step " + std::to_string(++i));
        Key(s.key);
        EXPECT_EQ(Cur().cursor.line, s.line);
        EXPECT_EQ(Cur().cursor.column, s.column);
        EXPECT_EQ(Cur().wantedColumn, s.wanted);
        EXPECT_EQ(Show(Cur().cursor), Show(PosAt(Cur().cursor.offset)));
    }
}

TEST_F(MotionTest, UpOnLineOneGoesToTheWantedColumnOrTheLineEnd) {
    struct Case {
        const char* name;
        const char* text;
        uint32_t wanted;
        TextPos want;
    };
    const Case cases[] = {
        {"wanted column inside the line", "abcd|ef\r\nx", 3, {3, 1, 3}},
        {"line shorter than the wanted column", "ab|c\r\nx", 9, {4, 1, 4}},
        {"one-line text", "abc|", 9, {4, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text, true);
        Cur().wantedColumn = c.wanted;
        Key(KeyUp);
        EXPECT_EQ(Show(Cur().cursor), Show(c.want));
        EXPECT_EQ(Cur().wantedColumn, c.wanted);
    }
}

TEST_F(MotionTest, PageKeysMoveTwentyThreeLines) {
    struct Case {
        const char* name;
        int lines, fromLine, column;
        KeyCode key;
        TextPos want;
    };
    const Case cases[] = {
        {"PgDn", 60, 2, 5, KeyPgDn, {static_cast<uint32_t>(1 + 9 * 24 + 4), 25, 5}},
        {"PgUp", 60, 30, 5, KeyPgUp, {static_cast<uint32_t>(1 + 9 * 6 + 4), 7, 5}},
        {"PgUp near the top: line 1", 60, 10, 3, KeyPgUp, {3, 1, 3}},
        // fewer than 23 line ends below: the end of the text, whatever the wanted column
        {"PgDn near the bottom", 30, 20, 2, KeyPgDn, {static_cast<uint32_t>(9 * 30 - 1), 30, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(NumberedLines(c.lines));
        SetCursor(static_cast<uint32_t>(NumberedLineStart(c.fromLine).offset + c.column - 1));
        Cur().wantedColumn = static_cast<uint32_t>(c.column);
        Key(c.key);
        EXPECT_EQ(Show(Cur().cursor), Show(c.want));
        EXPECT_EQ(Cur().wantedColumn, c.column);
    }
}

TEST_F(MotionTest, MotionLeavesTheTextAndMarkAlone) {
    SetText("one two\r\nthree|\rfour", true);
    Cur().mark = 3;
    Cur().savedCount = 1;
    // The saved positions are filled from index 1, so with a count of 1 this is the entry in use.
    Cur().savedPositions[1] = 5;
    // The keys run on the same text without a reset, so each begins where the one before it
    // stopped, and damage done by one shows in the trace under its own key.
    for (KeyCode key :
         {KeyLeft, KeyRight, KeyUp, KeyDown, KeyPgUp, KeyPgDn, KeyHome, KeyEnd, KeyCtrlHome,
          KeyCtrlEnd, KeyCtrlPgUp, KeyCtrlPgDn, KeyCtrlLeft, KeyCtrlRight}) {
        SCOPED_TRACE(key);
        Key(key);
        EXPECT_EQ(Text(), "one two\r\nthree\rfour");
        EXPECT_EQ(Cur().mark, 3);
        EXPECT_EQ(Cur().savedPositions[1], 5);
        EXPECT_FALSE(Cur().modified);
        EXPECT_EQ(Show(Cur().cursor), Show(PosAt(Cur().cursor.offset)));
    }
}

}  // namespace

namespace {

// The same motions as the user gives them: keys through the reader and the
// dispatcher, which applies the wanted-column rule after each.
TEST_F(MotionTest, KeysThroughTheDispatcher) {
    struct Case {
        const char* name;
        const char* text;
        const char* keys;  // key notation
        TextPos want;
    };
    const Case cases[] = {
        {"Up over a short line and back",
         "a much longer line\r\nab\r\nanother line|",
         "<Up><Up>",
         {13, 1, 13}},
        {"Down then Up keeps the column",
         "abcdef|\r\nxy\rabcdefgh",
         "<Down><Down><Up>",
         {11, 2, 3}},
        {"End sets a new wanted column", "abcdef\r\nxy\rabc|defgh", "<End><Up><Up>", {7, 1, 7}},
        {"Left and Right over CR LF", "ab|\r\ncd", "<Right><Right><Left>", {5, 2, 1}},
        {"Ctrl+Right then Ctrl+Left", "|alpha, beta", "<C-Right><C-Right><C-Left>", {8, 1, 8}},
        {"Ctrl+PgDn then Ctrl+PgUp", "a\rb|\r\nc", "<C-PgDn><C-PgUp>", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text, true);
        Press(c.keys);
        EXPECT_EQ(Show(Cur().cursor), Show(c.want));
        // Taking the marker out gives the text as it was loaded, so a key that was inserted
        // instead of run as a command would be noticed. Each case needs a '|': if find failed,
        // erase would throw.
        EXPECT_EQ(Text(), std::string(c.text).erase(std::string(c.text).find('|'), 1));
    }
}

}  // namespace
