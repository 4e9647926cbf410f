// The regular-expression engine of find and replace (buffer/Regex.*) over
// window texts: the editor's line ends, UTF-8 windows, backward search, the
// errors and the limits. Every case runs twice: as JIT code and in PCRE2's
// interpreter, which the editor falls back to where the JIT cannot compile.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Regex.h"
#include "buffer/Window.h"

namespace {

// Checks each search result by two things, the byte offset where a match starts and the bytes it
// covers, on small texts put into the current window. A test fills the window, compiles a pattern
// into the shared state with PrepareRegex, then searches forward, backward or over a range; the
// outcome, the groups and any failure are read back from that same state. So the text has to be in
// place before its length is read, and a pattern compiled before the search. The bool parameter
// decides whether the state may use JIT code.
class RegexTest : public EditorTest, public ::testing::WithParamInterface<bool> {
protected:
    // Holds the compiled pattern together with the groups, failure and problem of the last call.
    // GoogleTest builds a new fixture for each test, but the rows of one table share this object,
    // so each PrepareRegex also has to replace what the row before left.
    RegexState r;
    void SetUp() override {
        EditorTest::SetUp();
        // Has to be set before the first PrepareRegex, which is where the JIT code is or isn't
        // made.
        r.jitAllowed = GetParam();
    }
    // The window's text becomes text (a UTF-8 window's when utf8).
    void Use(const std::string& text, bool utf8) {
        SetText(text);
        // PrepareRegex takes its own utf8 argument, so a test has to give the window and the
        // pattern the same value.
        Cur().format.utf8 = utf8;
    }
    // The text a span covers.
    std::string Covered(const RegexSpan& s) const {
        // The end is exclusive: a span from 2 to 4 covers the two bytes at 2 and 3, and an empty
        // match gives an empty string. The explicit size keeps the exact bytes, CR and broken
        // UTF-8 included.
        return {reinterpret_cast<const char*>(Cur().text + s.start),
                static_cast<size_t>(s.end - s.start)};
    }
};

// One search and its expected result. The defaults describe an exact-case forward search in a byte
// window, from the first byte, that finds nothing, so a row names only what differs.
struct MatchCase {
    const char* name;
    // Without the final 26, which still counts in the window's length: "ab" fills offsets 1 and 2
    // and gives a length of 3.
    std::string text;
    std::string pattern;
    bool utf8 = false;
    bool ignoreCase = false;
    bool backward = false;
    // The default of 1 also means the end for a backward row, so such a row can't ask for the
    // starts before offset 1, of which there are none.
    uint32_t from = 1;  // forward: the first start tried; backward: starts before it (0: the end)
    // Counts bytes, not characters, from 1, which leaves 0 free for none. In "xa\r\nab" the CR is
    // 3, the LF 4 and the second a 5.
    uint32_t at = 0;    // offset of the match found, 0: none
    // Left empty beside a nonzero offset, it expects an empty match there. Without a match it
    // isn't looked at.
    std::string matched = "";
};

TEST_P(RegexTest, PatternsOverTheEditorsTexts) {
    // When adding rows, mind that a hex escape in a C++ literal takes every hex digit after it: a
    // letter from a to f straight after \xAD would become part of the escape. The rows here follow
    // such bytes with a space, a mark or a letter beyond f.
    const std::vector<MatchCase> cases = {
        // Line ends: CR LF and a lone CR.
        {.name = "^ after CR LF", .text = "xa\r\nab", .pattern = "^a", .at = 5, .matched = "a"},
        {.name = "^ after a lone CR", .text = "xa\rab", .pattern = "^a", .at = 4, .matched = "a"},
        {.name = "^ never between CR and LF", .text = "a\r\nb", .pattern = "^", .from = 3, .at = 4},
        {.name = "$ before CR LF", .text = "ab\r\ncd", .pattern = "b$", .at = 2, .matched = "b"},
        {.name = "$ never between CR and LF", .text = "a\r\nb", .pattern = "\r$"},
        {.name = "^ never after a lone LF", .text = "a\nb", .pattern = "^b"},
        {.name = "$ never before a lone LF", .text = "a\nb", .pattern = "a$"},
        {.name = "\\n is no lone LF", .text = "a\nb", .pattern = "a\\nb"},
        {.name = "\\n never splits CR LF", .text = "a\r\nb", .pattern = "\\n\\n"},
        {.name = "$ before a lone CR", .text = "ab\rcd", .pattern = "b$", .at = 2, .matched = "b"},
        {.name = "$ at the end, before the final 26", .text = "ab", .pattern = "$", .at = 3},
        {.name = "a number at the end of a line",
         .text = "a1 2\r\nb 33\r\n",
         .pattern = "\\d+$",
         .at = 4,
         .matched = "2"},
        {.name = ". matches no CR", .text = "ab\rcd", .pattern = "b.c"},
        {.name = ". matches no CR LF", .text = "ab\r\ncd", .pattern = "b.+"},
        {.name = ".+ stops at the line end",
         .text = "ab\r\ncd",
         .pattern = "a.+",
         .at = 1,
         .matched = "ab"},
        {.name = "\\n matches CR LF",
         .text = "ab\r\ncd",
         .pattern = "b\\nc",
         .at = 2,
         .matched = "b\r\nc"},
        {.name = "\\n matches a lone CR",
         .text = "ab\rcd",
         .pattern = "b\\nc",
         .at = 2,
         .matched = "b\rc"},
        {.name = "\\n twice: an empty line",
         .text = "a\r\nb\r\n\r\nc",
         .pattern = "\\n\\n",
         .at = 5,
         .matched = "\r\n\r\n"},
        {.name = "\\n in a class",
         .text = "ab\r\ncd",
         .pattern = "b[\\n]+c",
         .at = 2,
         .matched = "b\r\nc"},
        {.name = "\\\\n is a backslash and n",
         .text = "a\\nb",
         .pattern = "\\\\n",
         .at = 2,
         .matched = "\\n"},
        {.name = "\\Q..\\E quotes \\n",
         .text = "x\\n",
         .pattern = "\\Q\\n\\E",
         .at = 2,
         .matched = "\\n"},
        {.name = "the final 26 is not text", .text = "ab", .pattern = "\\x1a"},
        // Classes, alternation, groups.
        {.name = "a class", .text = "x12 y345", .pattern = "[0-9]+", .at = 2, .matched = "12"},
        {.name = "a counted class",
         .text = "x12 y345",
         .pattern = "\\d{3}",
         .at = 6,
         .matched = "345"},
        {.name = "alternation: the leftmost",
         .text = "cat dog",
         .pattern = "dog|cat",
         .at = 1,
         .matched = "cat"},
        {.name = "a back reference",
         .text = "abab cdcd",
         .pattern = "(cd)\\1",
         .at = 6,
         .matched = "cdcd"},
        {.name = "from a later start",
         .text = "ab ab",
         .pattern = "ab",
         .from = 2,
         .at = 4,
         .matched = "ab"},
        // Case.
        {.name = "exact case", .text = "xABC abc", .pattern = "abc", .at = 6, .matched = "abc"},
        {.name = "ignoring case",
         .text = "xABC abc",
         .pattern = "abc",
         .ignoreCase = true,
         .at = 2,
         .matched = "ABC"},
        {.name = "a byte window folds a..z only",
         .text = "x\x90",
         .pattern = "\x82",
         .ignoreCase = true},
        // Empty matches.
        {.name = "an empty match at the start", .text = "abc", .pattern = "x*", .at = 1},
        {.name = "an empty match later", .text = "abc", .pattern = "x*", .from = 3, .at = 3},
        // Backward: the match that starts nearest before the offset.
        {.name = "backward from the end",
         .text = "a1 a2 a3",
         .pattern = "a\\d",
         .backward = true,
         .at = 7,
         .matched = "a3"},
        {.name = "backward from a match",
         .text = "a1 a2 a3",
         .pattern = "a\\d",
         .backward = true,
         .from = 7,
         .at = 4,
         .matched = "a2"},
        {.name = "backward, reaching over the offset",
         .text = "abcabc",
         .pattern = "bc",
         .backward = true,
         .from = 6,
         .at = 5,
         .matched = "bc"},
        {.name = "backward, the nearest start",
         .text = "xaaa",
         .pattern = "a+",
         .backward = true,
         .at = 4,
         .matched = "a"},
        {.name = "backward, none before",
         .text = "ab",
         .pattern = "b",
         .backward = true,
         .from = 2},
        {.name = "backward over line ends",
         .text = "a1\r\nb2\r\n",
         .pattern = "^\\w",
         .backward = true,
         .at = 5,
         .matched = "b"},
        {.name = "backward far from the match",
         .text = "ab" + std::string(3000, ' ') + "x",
         .pattern = "a.",
         .backward = true,
         .at = 1,
         .matched = "ab"},
        // UTF-8 windows: UTF-8 patterns, whole characters.
        {.name = "a UTF-8 class",
         .text = "x\xE4\xB8\xAD\xE6\x96\x87y",
         .pattern = "\\p{Han}+",
         .utf8 = true,
         .at = 2,
         .matched = "\xE4\xB8\xAD\xE6\x96\x87"},
        {.name = "\\w is Unicode's",
         .text = "-\xC3\xA9t\xC3\xA9-",
         .pattern = "\\w+",
         .utf8 = true,
         .at = 2,
         .matched = "\xC3\xA9t\xC3\xA9"},
        {.name = "Unicode case",
         .text = "x\xC3\x89",
         .pattern = "\xC3\xA9",
         .utf8 = true,
         .ignoreCase = true,
         .at = 2,
         .matched = "\xC3\x89"},
        {.name = "Cyrillic case",
         .text = "\xD0\x9F\xD0\xA0\xD0\x98",
         .pattern = "\xD0\xBF\xD1\x80",
         .utf8 = true,
         .ignoreCase = true,
         .at = 1,
         .matched = "\xD0\x9F\xD0\xA0"},
        {.name = "no end inside a combined character",
         .text = "xe\xCC\x81",
         .pattern = "e",
         .utf8 = true},
        {.name = "no start inside a combined character",
         .text = "e\xCC\x81",
         .pattern = "\\x{301}",
         .utf8 = true},
        {.name = "a longer match instead of a split",
         .text = "xe\xCC\x81!",
         .pattern = "e.*",
         .utf8 = true,
         .at = 2,
         .matched = "e\xCC\x81!"},
        {.name = ". is a whole character",
         .text = "xe\xCC\x81y",
         .pattern = "x.y",
         .utf8 = true,
         .at = 1,
         .matched = "xe\xCC\x81y"},
        {.name = ". is a whole flag",
         .text = "-\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7-",
         .pattern = "-.-",
         .utf8 = true,
         .at = 1,
         .matched = "-\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7-"},
        {.name = ". is no line end in a UTF-8 window",
         .text = "a\r\nb",
         .pattern = "a.b",
         .utf8 = true},
        {.name = "a letter with its mark",
         .text = "xe\xCC\x81",
         .pattern = "e\\x{301}",
         .utf8 = true,
         .at = 2,
         .matched = "e\xCC\x81"},
        {.name = "\\n in a UTF-8 window",
         .text = "\xC3\xA9\r\n\xC3\xA9",
         .pattern = "\xC3\xA9\\n",
         .utf8 = true,
         .at = 1,
         .matched = "\xC3\xA9\r\n"},
        {.name = "backward in a UTF-8 window",
         .text = "\xE4\xB8\xAD a \xE4\xB8\xAD b",
         .pattern = "\\p{Han}",
         .utf8 = true,
         .backward = true,
         .at = 7,
         .matched = "\xE4\xB8\xAD"},
        {.name = "an empty match steps over a character",
         .text = "\xE4\xB8\xAD",
         .pattern = "",
         .utf8 = true,
         .from = 2,
         .at = 4},
        {.name = "invalid UTF-8 is passed over",
         .text = "\xFF\xC3 ab",
         .pattern = "a.",
         .utf8 = true,
         .at = 4,
         .matched = "ab"},
        {.name = "a byte window: bytes",
         .text = "x\xC3\xA9",
         .pattern = "x.",
         .at = 1,
         .matched = "x\xC3"},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.text, c.utf8);
        ASSERT_TRUE(PrepareRegex(r, c.pattern, c.utf8, c.ignoreCase)) << r.problem;
        // Only this direction is checked. With the JIT allowed, r.jit may still be unset where the
        // JIT cannot compile, and the search then runs in the interpreter.
        if (!GetParam()) { EXPECT_FALSE(r.jit); }
        const uint32_t length = Cur().length;
        // The forward search may start at length itself, the offset of the final 26: that is how $
        // is found at 3 in "ab". The backward limit is exclusive: b at 2 in "ab" isn't found from
        // 2. It limits the start alone, so in "abcabc" from 6 the match at 5 still reaches over 6.
        const RegexOutcome o = c.backward
                                   ? RegexBackward(r, Cur().text, length,
                                                   c.from == 1 || c.from == 0 ? length : c.from, 1)
                                   : RegexForward(r, Cur().text, length, c.from, length);
        // An ASSERT, since the groups below mean something only after a match. It ends the whole
        // test, so the rows after a failing one don't run.
        ASSERT_EQ(o, c.at != 0 ? RegexOutcome::Found : RegexOutcome::NotFound);
        // Holds for rows without a match too: finding nothing is an ordinary result, not a
        // failure.
        EXPECT_EQ(r.failure, RegexFailure::None);
        if (c.at == 0) continue;
        EXPECT_EQ(r.groups[0].start, c.at);
        EXPECT_EQ(Covered(r.groups[0]), c.matched);
    }
}

TEST_P(RegexTest, GroupsFillTheReplacement) {
    Use("a1 b22", false);
    // The third group stands in the other alternative and the text has no x, so it stays unset
    // while the first two are filled.
    ASSERT_TRUE(PrepareRegex(r, "([a-z])([0-9]+)|(x)", false, false));
    // Starting at 2 passes over the a of "a1", so the match is "b22" at 4, with "b" and "22" as
    // its groups. From 1 the groups would be "a" and "1".
    ASSERT_EQ(RegexForward(r, Cur().text, Cur().length, 2, Cur().length), RegexOutcome::Found);
    // Besides the groups, the rows fix that \n writes CR LF, that a doubled backslash gives one
    // and takes the meaning from the digit after it, and that an unknown escape or a backslash at
    // the very end stays as typed.
    const struct {
        const char* replacement;
        std::string expected;
    } rows[] = {
        {"\\2\\1", "22b"},
        {"<\\0>", "<b22>"},
        {"\\3", ""},  // a group that took no part
        {"\\9", ""},  // one the pattern does not have
        {"\\1\\n\\2", "b\r\n22"},
        {"\\\\1", "\\1"},
        {"\\x\\", "\\x\\"},
        {"plain", "plain"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.replacement);
        // The groups are offsets, so this needs the very text that was searched, unchanged since.
        EXPECT_EQ(ExpandReplacement(r, Cur().text, row.replacement), row.expected);
    }
}

TEST_P(RegexTest, EveryMatchInARange) {
    Use("a,b,,c", false);
    ASSERT_TRUE(PrepareRegex(r, "[a-z]*", false, false));
    // Turns each match into its start and text, such as "3:b", so that empty matches at different
    // places stay distinct.
    const auto spans = [&](uint32_t from, uint32_t to) {
        std::vector<RegexSpan> out;
        // Found is expected for the empty range below as well, so this outcome doesn't tell
        // whether there were matches; the list does.
        EXPECT_EQ(RegexMatchesIn(r, Cur().text, Cur().length, from, to, out), RegexOutcome::Found);
        std::vector<std::string> s;
        for (const RegexSpan& m : out) s.push_back(std::to_string(m.start) + ":" + Covered(m));
        return s;
    };
    // The empty match after each word is passed over as a replace-all passes it.
    EXPECT_EQ(spans(1, 8), (std::vector<std::string>{"1:a", "2:", "3:b", "4:", "5:", "6:c", "7:"}));
    // The range limits starts and leaves out its end: c at 6 is missing here, while above an end
    // of 8 lets in the empty match at 7, on the final 26.
    EXPECT_EQ(spans(3, 6), (std::vector<std::string>{"3:b", "4:", "5:"}));
    EXPECT_EQ(spans(6, 6), std::vector<std::string>{});
}

TEST_P(RegexTest, APatternThatDoesNotCompileSaysWhyAndWhere) {
    const struct {
        std::string pattern;
        bool utf8;
        const char* words;  // the start of PCRE2's message
        // Counts from 1 in characters: the two accented letters and the parenthesis are five bytes
        // but three characters, and the error after them is at 4. An error at the end of the
        // pattern is one past its last character.
        uint32_t column;
    } rows[] = {
        {"a(b", false, "missing closing parenthesis", 4},
        {"ab)", false, "unmatched closing parenthesis", 3},
        {"x*+*", false, "quantifier does not follow a repeatable item", 4},
        // \n became two bytes for PCRE2; the column is still the user's.
        {"\\n[\\n", false, "missing terminating ] for character class", 6},
        {"\xC3\xA9\xC3\xA9(", true, "missing closing parenthesis", 4},
        {"\\C", true, "using \\C is disabled", 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_FALSE(PrepareRegex(r, row.pattern, row.utf8, false));
        EXPECT_EQ(r.failure, RegexFailure::BadPattern);
        // rfind from position 0 can match only at the start, so this is a test for a prefix; what
        // follows those words is left open.
        EXPECT_EQ(r.problem.rfind(row.words, 0), 0u) << r.problem;
        EXPECT_EQ(r.problemColumn, row.column);
        // Nothing is left compiled: a search finds nothing.
        Use("abc", row.utf8);
        // A search without a compiled pattern has to end as NotFound, not as Failed.
        EXPECT_EQ(RegexForward(r, Cur().text, Cur().length, 1, Cur().length),
                  RegexOutcome::NotFound);
    }
}

TEST_P(RegexTest, ACostlyPatternStopsInsteadOfRunningOn) {
    // The y is there, so PCRE2 cannot rule the pattern out before trying;
    // every way of cutting the x into runs is tried before each z.
    const std::string costly = std::string(40, 'x') + "z\r\n" + std::string(40, 'x') + "zy";
    Use(costly, false);
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8);
        Cur().format.utf8 = utf8;
        // A run of 40 x can be cut into an even number of pieces in 2^38 ways, and shorter runs
        // add more. In the costly text a z follows both runs, so none of these ways reaches a y.
        ASSERT_TRUE(PrepareRegex(r, "(x+x+)+y", utf8, false));
        // Failed, not NotFound: a search that gave up can't say that the text holds no match.
        EXPECT_EQ(RegexForward(r, Cur().text, Cur().length, 1, Cur().length), RegexOutcome::Failed);
        EXPECT_EQ(r.failure, RegexFailure::TooCostly);
        EXPECT_EQ(RegexBackward(r, Cur().text, Cur().length, Cur().length, 1),
                  RegexOutcome::Failed);
        // The same pattern on a text it can match quickly is found.
        SetText("xxy");
        Cur().format.utf8 = utf8;
        // Uses the pattern compiled above without preparing it again, so giving up on one text
        // must not spoil the state for the next.
        EXPECT_EQ(RegexForward(r, Cur().text, Cur().length, 1, Cur().length), RegexOutcome::Found);
        // The TooCostly of the searches before has to be cleared by a search that succeeds.
        EXPECT_EQ(r.failure, RegexFailure::None);
        // Puts the costly text back for the second turn, which would otherwise search "xxy".
        Use(costly, utf8);
    }
}

TEST_P(RegexTest, APlainPatternOverAFullTextIsNotCostly) {
    // Each start of a match is limited, not the whole scan: a pattern that
    // tries a little at every byte of a full text still finds its match at
    // the very end.
    std::string text;
    while (text.size() < MaxTextLength() - 10) text += "abcdefgh ";
    // The loop adds nine bytes at a time and may overshoot; cutting back gives an exact size, and
    // with "xing" the text ends six bytes short of the maximum.
    text.resize(MaxTextLength() - 10);
    text += "xing";
    Use(text, false);
    // At nearly every start the lazy group takes up to 40 characters, one by one, and looks for
    // "ing" after each, so the work over the whole text is large while that of one start stays
    // small.
    ASSERT_TRUE(PrepareRegex(r, "(?:[a-h ]|x){1,40}?ing", false, false));
    EXPECT_EQ(RegexForward(r, Cur().text, Cur().length, 1, Cur().length), RegexOutcome::Found);
    // Only the tail is compared, because the leftmost match starts well before the x: the group
    // takes 39 filler characters and the x, then "ing" follows, 43 bytes in all.
    EXPECT_EQ(Covered(r.groups[0]).substr(Covered(r.groups[0]).size() - 4), "xing");
    EXPECT_EQ(RegexBackward(r, Cur().text, Cur().length, Cur().length, 1), RegexOutcome::Found);
    // Backward, the nearest start wins, and that is the x itself. It stands four before length
    // because length counts the final 26 as well.
    EXPECT_EQ(r.groups[0].start, Cur().length - 4);
}

INSTANTIATE_TEST_SUITE_P(JitAndInterpreter, RegexTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             // Becomes the last part of each test's name, so a failure shows which
                             // engine it came from. GoogleTest wants these names distinct and made
                             // of letters, digits and underscores.
                             return i.param ? "Jit" : "Interpreter";
                         });

}  // namespace
