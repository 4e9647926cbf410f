// Find (F4), find and replace (Shift+F4) and repeat (Alt+R), driven by keys.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "shell/State.h"
#include "vavi/Find.h"

namespace {

// Drives find, replace and repeat by feeding keys to the editor, then checks the text, the cursor,
// the mark and row 25. The prompts leave their answers in the shared Search state, which Alt+R
// reads again, so some tests fill Search by hand and press only Alt+R. Tables run many cases
// through one loop, which either resets the editor or sets each Search field it relies on before
// the next case. Offsets count bytes from 1, and after a replace loop the cursor is expected on
// the first byte of the last replacement. The regular expression and UTF-8 fixtures further down
// build on this one and change only the option or the window format.
class FindTest : public EditorTest {
protected:
    // Row 25 says how many replacements were made, or (count < 0) nothing of them.
    void ExpectCountMessage(int count) {
        // A count of 0 is not the same as a negative one: 0 demands the text "0 replacement(s)
        // made", as when the text is full, while -1 demands that no such message stands anywhere
        // in the row.
        if (count < 0) {
            EXPECT_EQ(ScreenRow(25).find("replacement(s) made"), std::string::npos)
                << ScreenRow(25);
        } else {
            const std::string message = std::to_string(count) + " replacement(s) made";
            // The comparison starts at the first column, so an expected count of 1 cannot pass on
            // a row that reads "11 replacement(s) made".
            EXPECT_EQ(ScreenRow(25).substr(0, message.size()), message);
        }
    }
    // The base fixture is set up first, then the menus, because F4 ends in a direction menu that
    // the tests answer with Enter, b or Esc.
    void SetUp() override {
        EditorTest::SetUp();
        PrepareMenus();
    }
    // Shift+F4 with the three answers, then the query answers (key notation).
    void Replace(const std::string& find, const std::string& with, const std::string& options,
                 const std::string& queryAnswers = "") {
        // The three answers pass through Literal so that a '<' in them is typed and not read as
        // the start of a key name; the replacement "<\\1>" in the regular expression table depends
        // on this. The query answers are left as they are, so "y<Esc>" means two keys.
        Press("<S-F4>" + Literal(find) + "<Enter>" + Literal(with) + "<Enter>" + Literal(options) +
              "<Enter>" + queryAnswers);
    }
    // The cursor holds a line and a column beside its offset. Recomputing the position from the
    // offset alone shows whether those two were kept in step while the text changed; the offset
    // itself can't differ here.
    bool CursorConsistent() const { return Cur().cursor == PosAt(Cur().cursor.offset); }
};

// One row of a replace table, shared by the plain and the regular expression loops. The same start
// text can give different results in the two, since only the regular expression loop replaces an
// occurrence that lies right at the cursor.
struct ReplaceCase {
    const char* name;
    const char* start;  // cursor at '|'
    const char* find;
    const char* with;
    const char* options;
    const char* answers;  // at the queries, key notation
    const char* result;
    // Counted from 1, so "|xaaaa" starts at 1 and ends at 5, on the last of the four replaced
    // bytes.
    uint32_t cursor;  // offset after the command
    // Also -1 when each query is answered with n, because a run without a replacement made by the
    // user reports nothing.
    int count;        // replacements reported, -1 = no count message
};

// Pins where the loop starts, how it moves on and where it leaves the cursor. The occurrence under
// the cursor is passed over: "|one two one two one" keeps its first "one", replaces two and ends
// at 15. The search goes on behind the inserted text, so with a by aa "xaa" becomes "xaaaa": the
// first pair fills 2 and 3, the next a is found at 4, and the loop ends. Without that step it
// would find its own replacement for ever.
TEST_F(FindTest, ReplaceLoopTable) {
    const std::vector<ReplaceCase> cases = {
        {"every byte of a run", "|xaaaa", "a", "b", "N", "", "xbbbb", 5, 4},
        {"pairs in a run", "|xaaaa", "aa", "b", "N", "", "xbb", 3, 2},
        {"odd run by pairs", "|xaaa", "aa", "b", "N", "", "xba", 2, 1},
        {"a by aa does not loop", "|xaa", "a", "aa", "N", "", "xaaaa", 4, 2},
        {"a by aa with query", "|xaa", "a", "aa", "", "yy", "xaaaa", 4, 2},
        {"empty replacement", "|xaaa", "a", "", "N", "", "x", 2, 3},
        {"empty replacement from the first byte", "|aaa", "a", "", "N", "", "a", 2, 2},
        {"replacement at the end of the text", "|xya", "a", "bc", "N", "", "xybc", 3, 1},
        {"three occurrences", "|one two one two one", "one", "1", "N", "", "one two 1 two 1", 15,
         2},
        {"cursor before three", "x|-ab-ab-ab", "ab", "XYZ", "n", "", "x-XYZ-XYZ-XYZ", 11, 3},
        {"reverse", "aaa|", "a", "b", "NR", "", "bbb", 1, 3},
        {"reverse a by aa", "aa|", "a", "aa", "RN", "", "aaaa", 1, 2},
        {"reverse with query", "ab ab ab|", "ab", "c", "R", "yny", "c ab c", 1, 2},
        {"query y n y", "|xaaa", "a", "b", "", "yny", "xbab", 4, 2},
        {"query N on every one", "|xaaa", "a", "b", "", "nnn", "xaaa", 1, -1},
        {"Esc at the query", "|xaaa", "a", "b", "", "y<Esc>", "xbaa", 2,
         -1},  // the query clears row 25
        {"Esc at the first query", "x|aaa", "a", "b", "", "<Esc>", "xaaa", 2, -1},
        {"case kept without I", "|xAaA", "a", "b", "N", "", "xAbA", 3, 1},
        {"lower-case options", "|xAaA", "a", "b", "in", "", "xbbb", 4, 3},
        {"other letters ignored", "|xAaA", "a", "b", "NQZ", "", "xAbA", 3, 1},
        {"replacement keeps its case", "|xABC", "abc", "dEf", "IN", "", "xdEf", 2, 1},
        {"across lines", "|a\r\nba\r\nab", "a", "c", "N", "", "a\r\nbc\r\ncb", 8, 2},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset state, since the options and search text of the case
        // before would otherwise be offered in the prompts. Clearing the input keeps unread keys
        // of one case from answering the next.
        ResetState();
        PrepareMenus();
        platform.input.clear();
        SetText(c.start, true);
        const uint32_t before = Cur().cursor.offset;
        Replace(c.find, c.with, c.options, c.answers);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(Cur().cursor.offset, c.cursor) << "started at " << before;
        EXPECT_TRUE(CursorConsistent());
        // No block may remain after the loop, whether it ran to its end or was left with Esc at a
        // query.
        EXPECT_EQ(Cur().mark, 0);
        EXPECT_EQ(Search.LastSearchMode, 2);
        ExpectCountMessage(c.count);
    }
}

// After the first answer the text is "xQab", so the second occurrence covers columns 3 and 4. The
// frame must show just those two cells highlighted, with plain cells on both sides. Running out of
// keys is what freezes the frame at this query.
TEST_F(FindTest, QueryWaitsWithTheOccurrenceHighlighted) {
    SetText("|xabab", true);
    // y to the first query; the keys run out at the second, which the reader
    // then answers as Esc. The frame shows the screen that query waited on.
    Replace("ab", "Q", "", "y");
    EXPECT_EQ(Text(), "xQab");
    EXPECT_EQ(platform.FrameRow(25).substr(0, 32), "Y = replace   N = do not replace");
    const uint8_t highlight = Colors().highlightAttr, plain = Colors().textAttr;
    // If both attributes were equal, the cell checks below would pass without proving any
    // highlight, so the test stops here in that case.
    ASSERT_NE(highlight, plain);
    const uint8_t expected[] = {plain, plain, highlight, highlight, plain};
    for (int col = 1; col <= 5; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(platform.frame[col - 1].attr, expected[col - 1]);
    }
    EXPECT_EQ(Cur().cursor.offset, 2) << "back on the replacement";
    EXPECT_EQ(Cur().mark, 0);
}

// The window's length is one more than the number of characters, so a body of MaxTextLength() - 1
// bytes fills it. Replacing a by aa needs one byte more and must fail on the first try. The index
// 10 in the string is offset 11 in the window, which is where the cursor is expected.
TEST_F(FindTest, FullTextStopsTheLoopWithTheCountShown) {
    std::string body(MaxTextLength() - 1, 'z');
    body[10] = 'a';
    body[20] = 'a';
    SetText(body);
    SetCursor(5);
    // One key to acknowledge the error display.
    Replace("a", "aa", "N", " ");
    EXPECT_EQ(Cur().length, MaxTextLength());
    EXPECT_EQ(Text(), body);
    EXPECT_EQ(Cur().cursor.offset, 11) << "back on the occurrence left unreplaced";
    EXPECT_EQ(ScreenRow(25).substr(0, 21), "0 replacement(s) made");
}

// The command is called directly and the Search fields are set by hand, because with Hangup set no
// prompt could be answered. A loop without queries reads no key and so must look at the flag
// itself; it has to stop before the first replacement, with the cursor still at 1.
TEST_F(FindTest, NoQueryLoopStopsOnHangup) {
    SetText("|xaaaa", true);
    Search.FindString = "a";
    Search.ReplaceString = "b";
    Search.SearchOptions = "N";
    Search.NoQueryFlag = true;
    Search.LastSearchMode = 2;
    Prog.Hangup = true;
    CmdRepeatFind();
    EXPECT_EQ(Text(), "xaaaa");
    EXPECT_EQ(Cur().cursor.offset, 1);
    EXPECT_EQ(Cur().mark, 0);
}

// The occurrences lie at 3, 7 and 11. Forward search ignores case and visits them in turn.
// Backward search from 14, just past the end, is exact, so it goes from 11 straight to 3. The
// direction picked in the menu is stored as option letters, "I" or "R", and Alt+R follows them.
TEST_F(FindTest, FindDirectionsAndCase) {
    SetText("|x abc ABC abc", true);
    Press("<F4>ABC<Enter><Enter>");  // Foward: case ignored
    EXPECT_EQ(Cur().cursor.offset, 3);
    EXPECT_EQ(Search.SearchOptions, "I");
    EXPECT_TRUE(Search.IgnoreCaseFlag);
    EXPECT_FALSE(Search.ReverseFlag);
    EXPECT_EQ(Search.LastSearchMode, 1);
    // A second F4 with the offered text steps to the next occurrence.
    Press("<F4><Enter><Enter>");
    EXPECT_EQ(Cur().cursor.offset, 7);
    Press("<M-r>");
    EXPECT_EQ(Cur().cursor.offset, 11);
    EXPECT_TRUE(CursorConsistent());

    // Backwards: exact case, occurrences before the cursor only.
    SetCursor(14);
    Press("<F4>abc<Enter>b");
    EXPECT_EQ(Cur().cursor.offset, 11);
    Press("<M-r>");
    EXPECT_EQ(Cur().cursor.offset, 3) << "the upper-case ABC is passed over";
    EXPECT_EQ(Search.SearchOptions, "R");
    EXPECT_FALSE(Search.IgnoreCaseFlag);
}

TEST_F(FindTest, NotFoundRestoresTheCursorAndRemovesTheMark) {
    SetText("ab\r\ncd|ef", true);
    const TextPos before = Cur().cursor;
    Cur().mark = 2;
    // The block is offered; typing replaces it. One key answers the error.
    Press("<F4>zz<Enter><Enter> ");
    EXPECT_EQ(platform.bells, 1);
    EXPECT_EQ(Cur().cursor, before);
    EXPECT_EQ(Cur().mark, 0);
    // Alt+R repeats and fails the same way; the error waits for a key.
    Press("<M-r>");
    EXPECT_EQ(platform.FrameRow(25).substr(0, 33), "String not found (Press any key) ");
    EXPECT_EQ(platform.bells, 2);
    EXPECT_EQ(Cur().cursor, before);
}

TEST_F(FindTest, RepeatBeforeAnySearchFindsNothing) {
    SetText("ab|c", true);
    Press("<M-r>");
    EXPECT_EQ(platform.FrameRow(25).substr(0, 16), "String not found");
    EXPECT_EQ(Cur().cursor.offset, 3);
}

// The limit for taking a block as search text is 255 bytes. At 256 the block is ignored and the
// earlier text is offered instead. A mark equal to the cursor is still a block, one of no bytes,
// so it replaces "previous" by an empty text.
TEST_F(FindTest, BlockOffersTheSearchText) {
    struct Case {
        const char* name;
        size_t blockLength;
        bool offered;
    };
    const Case cases[] = {
        {"255 bytes", 255, true}, {"256 bytes", 256, false}, {"empty block", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        PrepareMenus();
        std::string body = "<";
        for (size_t i = 0; i < 300; ++i) body += static_cast<char>('a' + i % 26);
        SetText(body);
        Search.FindString = "previous";
        SetCursor(2);
        // The mark is the offset just behind the block: with the cursor at 2 and a length of 255
        // it is 257, and the block is the string's substr(1, 255).
        Cur().mark = static_cast<uint32_t>(2 + c.blockLength);
        // Accept the offered text, then leave the direction menu with Esc.
        Press("<F4><Enter><Esc>");
        EXPECT_EQ(Search.FindString, c.offered ? body.substr(1, c.blockLength) : "previous");
        EXPECT_TRUE(Prog.CancelFlag);
        EXPECT_EQ(Cur().mark, 2 + c.blockLength) << "a cancelled find keeps the block";
        EXPECT_EQ(Search.LastSearchMode, 1);
    }
}

// The mark at 3 makes the block "a-" from offsets 1 and 2. The same text stands under the cursor,
// yet the search must go on to 5. Then typing over the offered block and picking B searches
// backwards for "b", which is at 3.
TEST_F(FindTest, SuccessfulFindRemovesTheMark) {
    SetText("|a-b-a-", true);
    Cur().mark = 3;  // block "a-": offered and searched for
    Press("<F4><Enter><Enter>");
    EXPECT_EQ(Search.FindString, "a-");
    EXPECT_EQ(Cur().cursor.offset, 5) << "the occurrence under the cursor is not found";
    EXPECT_EQ(Cur().mark, 0);
    Cur().mark = 6;  // block "a", replaced by typing
    Press("<F4>b<Enter>B");
    EXPECT_EQ(Cur().cursor.offset, 3);
    EXPECT_EQ(Cur().mark, 0);
}

// Each prompt takes effect when it is accepted, not when the whole command is. The four parts
// leave one prompt later each time, or go back to F4, and check which of the Search fields have
// changed by then. They build on each other, so their order matters: the "ab" accepted in the
// second part is the default that the third takes with Enter.
TEST_F(FindTest, EscapePaths) {
    SetText("|x-ab-ab", true);
    Search.FindString = "old";
    Search.ReplaceString = "older";
    Search.SearchOptions = "N";
    Search.LastSearchMode = 1;
    Cur().mark = 3;

    // Esc at "Find: " (after typing) gives back the offered block text.
    Press("<F4>q<Esc>");
    EXPECT_EQ(Search.FindString, "x-");
    EXPECT_EQ(Cur().mark, 3);
    EXPECT_EQ(Search.LastSearchMode, 1);

    // Esc at "Replace with: ": the find text stays accepted, nothing else changes.
    Cur().mark = 0;
    Press("<S-F4>ab<Enter>z<Esc>");
    EXPECT_EQ(Search.FindString, "ab");
    EXPECT_EQ(Search.ReplaceString, "older");
    EXPECT_EQ(Search.LastSearchMode, 1);
    EXPECT_EQ(Text(), "x-ab-ab");

    // Esc at the options: the mode becomes 2 all the same, and nothing is replaced.
    Press("<S-F4><Enter>Z<Enter>R<Esc>");
    EXPECT_EQ(Search.ReplaceString, "Z");
    EXPECT_EQ(Search.SearchOptions, "N");
    EXPECT_EQ(Search.LastSearchMode, 2);
    // The test never sets this flag itself; it agrees with the "N" that stayed in the options
    // after Esc, not with the "R" that was typed.
    EXPECT_TRUE(Search.NoQueryFlag);
    EXPECT_EQ(Text(), "x-ab-ab");
    EXPECT_EQ(Cur().cursor.offset, 1);

    // Esc at the direction menu: options unchanged, mode 1.
    Press("<F4><Enter><Esc>");
    EXPECT_EQ(Search.SearchOptions, "N");
    EXPECT_EQ(Search.LastSearchMode, 1);
    EXPECT_EQ(Cur().cursor.offset, 1);
}

// After the first replacement the text is "x bb a a", with the remaining letters at 6 and 8. From
// 5, n passes over the one at 6 and y replaces the one at 8. The count shown is 1, so a repeat
// counts afresh and does not add to the run before.
TEST_F(FindTest, RepeatAfterReplaceRunsTheLoopAgain) {
    SetText("|x a a a", true);
    Replace("a", "bb", "", "y<Esc>");
    EXPECT_EQ(Text(), "x bb a a");
    EXPECT_EQ(Cur().cursor.offset, 3);
    // Another command's prompt left with Esc does not stop the repeat.
    Press("<F4><Esc>");
    EXPECT_TRUE(Prog.CancelFlag);
    SetCursor(5);
    Press("<M-r>ny");
    EXPECT_EQ(Text(), "x bb a bb");
    EXPECT_EQ(Cur().cursor.offset, 8);
    EXPECT_EQ(ScreenRow(25).substr(0, 21), "1 replacement(s) made");
}

TEST_F(FindTest, CrLfInTheSearchText) {
    SetText("|one\r\ntwo\r\none\r\ntwo", true);
    // Ctrl+Enter enters a CR LF pair in the prompt.
    Press("<F4>e<C-Enter>t<Enter><Enter>");
    EXPECT_EQ(Search.FindString, "e\r\nt");
    EXPECT_EQ(Cur().cursor.offset, 3);
    Press("<S-F4><Enter>+<Enter>n<Enter>");
    EXPECT_EQ(Text(), "one\r\ntwo\r\non+wo");
    EXPECT_EQ(Cur().cursor.offset, 13);
    EXPECT_EQ(Cur().cursor.line, 3);
    EXPECT_TRUE(CursorConsistent());
}

// A replacement can turn the byte under the cursor into, or out of, the LF of
// a CR LF pair; the cursor's column (0 on such an LF) must follow.
struct LineEndReplace {
    const char* name;
    const char* start;  // cursor at '|'
    const char* find;
    const char* with;
    const char* options;
    const char* result;
};

TEST_F(FindTest, ReplacementAtALineEndKeepsTheCursorColumnExact) {
    const std::vector<LineEndReplace> cases = {
        {"LF of a pair replaced by a letter", "|x\r\ny", "\ny", "Z", "N", "x\rZ"},
        {"letter after a lone CR replaced by an LF", "|x\rQ", "Q", "\nQ", "N", "x\r\nQ"},
        {"same, backwards", "x\rQ|", "Q", "\nQ", "NR", "x\r\nQ"},
        {"LF replaced by nothing", "|x\r\nyz", "\ny", "", "N", "x\rz"},
    };
    for (const LineEndReplace& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.start, true);
        Search.FindString = c.find;
        Search.ReplaceString = c.with;
        Search.SearchOptions = c.options;
        const std::string options = c.options;
        // No prompt runs here, so the flags are worked out from the option letters by the test:
        // "NR" gives a backward loop without queries.
        Search.NoQueryFlag = options.find('N') != std::string::npos;
        Search.ReverseFlag = options.find('R') != std::string::npos;
        Search.IgnoreCaseFlag = false;
        Search.LastSearchMode = 2;
        Press("<M-r>");
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(Cur().cursor.offset, 3);
        EXPECT_TRUE(CursorConsistent())
            << "line " << Cur().cursor.line << " column " << Cur().cursor.column;
    }
}

// Every replacement changes the text, so the window must count as changed
// (or the exit would not ask and the change would be lost), whatever the
// lengths of the two texts.
TEST_F(FindTest, EveryReplacementMarksTheWindowModified) {
    struct Row {
        const char* name;
        const char* with;
        const char* result;
    };
    const std::vector<Row> rows = {
        {"same length", "b", "xbb"},
        {"shorter", "", "x"},
        {"longer", "cc", "xcccc"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetText("|xaa", true);
        // SetText must leave the window unmodified, or the check after the replacement would pass
        // without the replacement having marked anything.
        ASSERT_FALSE(Cur().modified);
        Search.FindString = "a";
        Search.ReplaceString = r.with;
        Search.SearchOptions = "N";
        Search.NoQueryFlag = true;
        Search.ReverseFlag = Search.IgnoreCaseFlag = false;
        Search.LastSearchMode = 2;
        Press("<M-r>");
        EXPECT_EQ(Text(), r.result);
        EXPECT_TRUE(Cur().modified);
    }
}

// ------------------------------------------------------- regular expressions

class RegexFindTest : public FindTest {
protected:
    // Turning the option on comes after the base set-up, so that set-up cannot put it back. Tests
    // derived from this fixture then treat find texts as patterns.
    void SetUp() override {
        FindTest::SetUp();
        SetOption(Opt("regex", "on"));
    }
    // Keys of a command that ends in the error display, and the key that answers it.
    void PressToError(const std::string& keys) {
        Queue(keys);
        QueueErrorAnswer();
        Press({});
    }
};

// Patterns add matches of no length and anchors. For "x*" in "abc" each match is empty, and the
// loop steps over one character after each, giving "-a-b-c-" with four replacements. "^a" must not
// match again at a line start that its own deletion has moved: "aaa" loses one letter, not three.
// Backwards from the end of "ab", only the places before the cursor count, so the result is
// "-a-b".
TEST_F(RegexFindTest, ReplaceLoopTable) {
    const std::vector<ReplaceCase> cases = {
        {"groups swapped from the top", "|a1 b22 c333", "([a-z])([0-9]+)", "\\2\\1", "N", "",
         "1a 22b 333c", 8, 3},
        {"a match at the cursor is replaced", "a|1 a2", "\\d", "#", "N", "", "a# a#", 5, 2},
        {"every line start", "|ab\r\ncd\r\nef", "^", "> ", "N", "", "> ab\r\n> cd\r\n> ef", 13, 3},
        {"^a takes the first a of each line only", "|aaa\r\naa", "^a", "", "N", "", "aa\r\na", 5,
         2},
        {"every line end", "|ab\r\ncd", "$", ";", "N", "", "ab;\r\ncd;", 8, 2},
        {"an empty match moves on by a character", "|abc", "x*", "-", "N", "", "-a-b-c-", 7, 4},
        {"a by aa does not loop", "|aaa", "a", "aa", "N", "", "aaaaaa", 5, 3},
        {"line ends by \\n", "|a\r\nb\rc", "\\n", " ", "N", "", "a b c", 4, 2},
        {"a line end put in", "|a,b", ",", "\\n", "N", "", "a\r\nb", 2, 1},
        {"across a line end", "|ab\r\ncd", "b\\nc", "X", "N", "", "aXd", 2, 1},
        {"with query y n y", "|a1 a2 a3", "a(\\d)", "\\1", "", "yny", "1 a2 3", 6, 2},
        {"n on every one", "|a1 a2", "a\\d", "x", "", "nn", "a1 a2", 1, -1},
        {"Esc at the query", "|a1 a2", "a\\d", "x", "", "y<Esc>", "x a2", 1, -1},
        {"ignoring case", "|Ab aB", "ab", "x", "IN", "", "x x", 3, 2},
        {"exact case", "|Ab ab", "ab", "x", "N", "", "Ab x", 4, 1},
        {"reverse", "a1 a2 a3|", "a(\\d)", "<\\1>", "RN", "", "<1> <2> <3>", 1, 3},
        {"reverse with query", "a1 a2 a3|", "a\\d", "x", "R", "yny", "x a2 x", 1, 2},
        {"reverse empty matches end", "ab|", "x*", "-", "RN", "", "-a-b", 1, 2},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        // Set again after the reset, so a case does not depend on whether the reset leaves the
        // option alone.
        SetOption(Opt("regex", "on"));
        PrepareMenus();
        platform.input.clear();
        SetText(c.start, true);
        Replace(c.find, c.with, c.options, c.answers);
        EXPECT_EQ(Text(), c.result);
        EXPECT_EQ(Cur().cursor.offset, c.cursor);
        EXPECT_TRUE(CursorConsistent());
        EXPECT_EQ(Cur().mark, 0);
        ExpectCountMessage(c.count);
    }
}

// The matches lie at 1, 4 and 9. A find passes over the match under the cursor, unlike the replace
// loop, or Alt+R would stay where it is. FoundLength is that of the match, 3 for "b22", and not
// that of the pattern.
TEST_F(RegexFindTest, FindStepsFromMatchToMatch) {
    SetText("|a1 b22\r\nc333", true);
    Press("<F4>[a-z]\\d+<Enter><Enter>");  // Foward: ignoring case
    EXPECT_EQ(Cur().cursor.offset, 4) << "the match at the cursor is passed over";
    EXPECT_EQ(Search.FoundLength, 3);
    Press("<M-r>");
    EXPECT_EQ(Cur().cursor.offset, 9);
    EXPECT_EQ(Cur().cursor.line, 2);
    EXPECT_TRUE(CursorConsistent());
    Press("<F4><Enter>b");  // Backwards
    EXPECT_EQ(Cur().cursor.offset, 4);
    Press("<M-r>");
    EXPECT_EQ(Cur().cursor.offset, 1);
    EXPECT_TRUE(CursorConsistent());
    // Nothing before the first match: not found, the cursor stays.
    const int bells = platform.bells;
    PressToError("<M-r>");
    ExpectErrorShown(bells, "String not found");
    EXPECT_EQ(Cur().cursor.offset, 1);
}

// The pattern has three characters, so column 4 is the place just past its end, where the
// parenthesis was expected. The pattern is reported both by find and by replace.
TEST_F(RegexFindTest, ABadPatternSaysWhyAndMovesNothing) {
    for (const char* keys : {"<F4>a(b<Enter><Enter>", "<S-F4>a(b<Enter>x<Enter>N<Enter>"}) {
        SCOPED_TRACE(keys);
        SetText("a(b |a(b", true);
        const TextPos before = Cur().cursor;
        const int bells = platform.bells;
        PressToError(keys);
        ExpectErrorShown(bells, "Bad regular expression: missing closing parenthesis at column 4");
        EXPECT_EQ(Text(), "a(b a(b");
        EXPECT_EQ(Cur().cursor, before);
        // Alt+R tries again and fails the same way.
        PressToError("<M-r>");
        ExpectErrorShown(bells + 1,
                         "Bad regular expression: missing closing parenthesis at column 4");
        EXPECT_EQ(Cur().cursor, before);
    }
}

TEST_F(RegexFindTest, ALongMessageFromPcre2IsCutToTheRow) {
    SetText("|abc", true);
    const int bells = platform.bells;
    PressToError("<F4>" + Literal("(?<n>a)(?<n>b)") + "<Enter><Enter>");
    // The row is exactly 80 cells: 24 for the opening words with their blank, 26 kept of the
    // library's message, 1 for the tilde, 13 for the column and 16 for the request to press a key.
    const std::string row = platform.FrameRow(25);
    EXPECT_GT(platform.bells, bells);
    // PCRE2's words give way to the column and the display's own words.
    EXPECT_EQ(row,
              "Bad regular expression: two named subpatterns have~ at column 13 (Press any key)");
}

// Nested repeats let a run of 40 x be split in a huge number of ways, and each is tried when z
// follows in place of y. The y at the end of the text means the pattern can't be dismissed merely
// because that letter is absent. The search must give up with its own message, not claim that
// nothing was found.
TEST_F(RegexFindTest, ACostlyPatternStopsTheSearch) {
    const std::string text = std::string(40, 'x') + "z " + std::string(40, 'x') + "zy";
    for (const char* keys : {"<F4>(x+x+)+y<Enter><Enter>", "<S-F4>(x+x+)+y<Enter>-<Enter>N<Enter>",
                             "<S-F4>(x+x+)+y<Enter>-<Enter><Enter>"}) {
        SCOPED_TRACE(keys);
        SetText("|" + text, true);
        const int bells = platform.bells;
        PressToError(keys);
        ExpectErrorShown(bells, "Search stopped: the pattern is too costly");
        EXPECT_EQ(Text(), text);
        EXPECT_EQ(Cur().cursor.offset, 1);
    }
}

// Replacements already made are kept when the limit is hit. The text then starts "- - ", so the
// last replacement is at 3, and the "xxy" behind the costly run stays as it was because the loop
// never gets there.
TEST_F(RegexFindTest, ACostlyMatchStopsAReplaceLoopWithTheCountShown) {
    // The first two matches are cheap; the third attempt runs into the limit.
    const std::string text = "xxy xxy " + std::string(40, 'x') + "z xxy";
    SetText("|" + text, true);
    PressToError("<S-F4>(x+x+)+y<Enter>-<Enter>N<Enter>");
    EXPECT_EQ(Text(), "- - " + std::string(40, 'x') + "z xxy");
    EXPECT_EQ(Cur().cursor.offset, 3) << "on the last replacement";
    EXPECT_EQ(ScreenRow(25).substr(0, 21), "2 replacement(s) made");
}

// One undo takes back all three replacements, restores the cursor to 2 and clears the modified
// state. The second undo has to find nothing, which proves that no replacement was recorded as a
// step of its own; redo brings all three back together.
TEST_F(RegexFindTest, ReplaceAllWithoutQueryIsOneUndoStep) {
    SetText("x|y a1\r\nb22 c333", true);
    Replace("([a-z])([0-9]+)", "\\2\\1", "N");
    EXPECT_EQ(Text(), "xy 1a\r\n22b 333c");
    EXPECT_EQ(ScreenRow(25).substr(0, 21), "3 replacement(s) made");
    Press("<M-u>");
    EXPECT_EQ(Text(), "xy a1\r\nb22 c333");
    EXPECT_EQ(Cur().cursor.offset, 2);
    EXPECT_FALSE(Cur().modified);
    Press("<M-u>");
    ExpectMessage("Nothing to undo");
    Press("<M-o>");
    EXPECT_EQ(Text(), "xy 1a\r\n22b 333c");
}

TEST_F(RegexFindTest, ReplaceAllStopsWhereTheTextIsFull) {
    std::string body(MaxTextLength() - 1, 'z');
    body[10] = 'a';
    body[20] = 'a';
    SetText(body);
    SetCursor(5);
    Replace("a", "aa", "N", " ");  // one key to acknowledge the error display
    EXPECT_EQ(Cur().length, MaxTextLength());
    EXPECT_EQ(Text(), body);
    EXPECT_EQ(Cur().cursor.offset, 11) << "on the match left unreplaced";
    EXPECT_EQ(ScreenRow(25).substr(0, 21), "0 replacement(s) made");
}

// Read as a pattern, a\d would match "a1" and give "x# a\d". With the option off only the three
// typed characters match, so "a1" stays.
TEST_F(RegexFindTest, OffSearchesForTheTextAsTyped) {
    SetOption(Opt("regex", "off"));
    SetText("|xa1 a\\d", true);
    Replace("a\\d", "#", "N");
    EXPECT_EQ(Text(), "xa1 #");
}

// ---------------------------------------------------------------- UTF-8 windows

class Utf8FindTest : public FindTest {
protected:
    void SetUtf8(const std::string& text) {
        // The text is loaded as raw bytes and only the flag makes the window treat them as UTF-8.
        // Offsets still count bytes, not characters.
        SetText(text, true);
        Cur().format.utf8 = true;
    }
    // Shift+F4 with answers typed as a user types them (UTF-8 in the notation).
    void Utf8Replace(const std::string& find, const std::string& with, const std::string& options) {
        Press("<S-F4>" + find + "<Enter>" + with + "<Enter>" + options + "<Enter>");
    }
};

// Folding works on characters, whose encodings may differ in length: the two-byte sharp s finds
// the three-byte capital one. It does not expand to "SS". A letter followed by a combining mark is
// a unit, so a plain "e" does not match its first byte.
TEST_F(Utf8FindTest, IgnoringCaseFoldsByUnicode) {
    const struct {
        const char* what;
        std::string text, find;  // cursor at '|' in text
        int at;                  // offset found, 0: not found
    } cases[] = {
        {"e acute finds E acute", "|x \xC3\x89t\xC3\xA9", "\xC3\xA9", 3},
        {"E acute finds e acute", "|x \xC3\xA9t", "\xC3\x89", 3},
        {"sharp s finds capital sharp s",
         "|STRA\xE1\xBA\x9E"
         "E",
         "\xC3\x9F", 5},
        {"capital sharp s finds sharp s",
         "|stra\xC3\x9F"
         "e",
         "\xE1\xBA\x9E", 5},
        {"sharp s does not find SS", "|STRASSE", "\xC3\x9F", 0},
        {"Cyrillic", "|x \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82",
         "\xD0\xBF\xD1\x80\xD0\xB8", 3},
        {"a letter without its mark is another character", "|xe\xCC\x81", "e", 0},
        {"a letter with its mark is found whole", "|xe\xCC\x81!", "E<U+0301>", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        PrepareMenus();
        SetUtf8(c.text);
        Press("<F4>" + c.find + "<Enter><Enter>");  // Foward: case ignored
        EXPECT_EQ(Search.FoundFlag, c.at != 0);
        // A failed search must leave the cursor at 1, where each of these texts has its marker.
        EXPECT_EQ(Cur().cursor.offset, c.at != 0 ? c.at : 1);
        EXPECT_TRUE(CursorConsistent());
    }
}

// The bytes removed must be those of the occurrence, not as many as the find text has. The capital
// sharp s takes three bytes and the typed one two; removing only two would leave a stray byte
// behind "ss".
TEST_F(Utf8FindTest, TheOccurrenceFoundIsWhatIsReplaced) {
    const struct {
        const char* what;
        std::string text, find, with, options;
        std::string result;
    } cases[] = {
        {"ignoring case", "|-\xC3\x89t\xC3\xA9 \xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", "x", "IN",
         "-x x"},
        {"a longer folded occurrence",
         "|STRA\xE1\xBA\x9E"
         "E stra\xC3\x9F"
         "e",
         "\xC3\x9F", "ss", "IN", "STRAssE strasse"},
        {"exact case passes the other case over", "|\xC3\x89t\xC3\xA9", "\xC3\xA9", "e", "N",
         "\xC3\x89te"},
        {"CJK by emoji",
         "|a\xE4\xB8\xAD"
         "b\xE4\xB8\xAD",
         "\xE4\xB8\xAD", "\xF0\x9F\x91\x8D", "N",
         "a\xF0\x9F\x91\x8D"
         "b\xF0\x9F\x91\x8D"},
        {"not inside a combined character", "|e\xCC\x81 e", "e", "x", "N", "e\xCC\x81 x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        PrepareMenus();
        SetUtf8(c.text);
        Utf8Replace(c.find, c.with, c.options);
        EXPECT_EQ(Text(), c.result);
        EXPECT_TRUE(CursorConsistent());
    }
}

// The search text is shared by the windows, so a repeat in window 2 has to change it from the one
// code page byte to the two UTF-8 bytes before it searches. Left as 82h, it would not match the
// letter there.
TEST_F(Utf8FindTest, TheFindTextTypedInAByteWindowIsConvertedForAUtf8One) {
    SetText("|caf\x82", true);
    Press("<F4>\xC3\xA9<Enter><Enter>");  // é, code page 82h in this window
    EXPECT_EQ(Cur().cursor.offset, 4);
    EXPECT_EQ(Search.FindString, "\x82");
    Windows.currentWindow = 2;
    SetUtf8("|caf\xC3\xA9");
    Press("<M-r>");
    EXPECT_EQ(Cur().cursor.offset, 4);
    EXPECT_EQ(Search.FindString, "\xC3\xA9");
}

// Groups, empty matches and ends of matches must fall between characters. "x?" in a text of a
// three-byte and a two-byte character puts in three dashes, one before each and one at the end; a
// step of one byte would split a character and spoil the text.
TEST_F(Utf8FindTest, RegularExpressionsTakeWholeCharacters) {
    const struct {
        const char* what;
        std::string text, find, with, options;
        std::string result;
    } cases[] = {
        {"groups of UTF-8 characters",
         "|\xC3\xA9"
         "1 \xC3\xBC"
         "22",
         "(\\w)(\\d+)", "\\2\\1", "N", "1\xC3\xA9 22\xC3\xBC"},
        {"Unicode case", "|\xC3\x89t\xC3\xA9", "\xC3\xA9", "e", "IN", "ete"},
        {"no end inside a combined character", "|e\xCC\x81 e", "e", "x", "N", "e\xCC\x81 x"},
        {"an empty match steps over a whole character", "|\xE4\xB8\xAD\xC3\xA9", "x?", "-", "N",
         "-\xE4\xB8\xAD-\xC3\xA9-"},
        {"a line end in a UTF-8 window", "|\xC3\xA9\r\n\xC3\xA9", "\xC3\xA9\\n", "", "N",
         "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        SetOption(Opt("regex", "on"));
        PrepareMenus();
        SetUtf8(c.text);
        Utf8Replace(c.find, c.with, c.options);
        EXPECT_EQ(Text(), c.result);
        EXPECT_TRUE(CursorConsistent());
    }
}

}  // namespace
