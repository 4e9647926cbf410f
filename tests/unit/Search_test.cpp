// String search in both directions, case folding, and the bracket scans.
#include <cctype>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "platform/Unicode.h"
#include "setup/Options.h"

namespace {

// Joins offset, line and column into one string, so that a single comparison checks all three and
// a failure prints them together: TextPos{14, 3, 5} becomes "14/3/5".
std::string Show(const TextPos& p) {
    return std::to_string(p.offset) + "/" + std::to_string(p.line) + "/" + std::to_string(p.column);
}

// Searches read their direction and case rule from the global Search and report through its
// FoundFlag. Find sets both inputs itself; a test that calls FindNext directly has to set what it
// depends on.
class SearchTest : public EditorTest {
protected:
    // Runs FindNext for `find` from the '|' in `text`; the match offset or 0.
    uint32_t Find(const std::string& text, const std::string& find, bool reverse = false,
                  bool ignoreCase = false) {
        // The '|' becomes the cursor and takes up no offset: "|xx ab ab" puts the cursor at 1 and
        // the first "ab" at 4.
        SetText(text, true);
        Search.ReverseFlag = reverse;
        Search.IgnoreCaseFlag = ignoreCase;
        // FindNext moves the position it is given, so it gets a copy and the window's own cursor
        // is not the variable being changed.
        TextPos p = Cur().cursor;
        FindNext(find, p);
        // Offsets start at 1, which leaves 0 free to mean "not found".
        if (!Search.FoundFlag) return 0;
        // The search carries line and column along from its start, while PosAt derives them from
        // the offset, so a miscounted line end shows up here. It is an EXPECT because the ASSERT
        // macros need a function returning void.
        EXPECT_EQ(Show(p), Show(PosAt(p.offset))) << "line and column describe the match";
        return p.offset;
    }
};

TEST(UpperCase, FoldsOnlyAsciiLetters) {
    std::string all;
    // The first byte appended is a NUL, so the folding also has to work by the string's size and
    // not stop at a terminator.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string folded = UpperCaseString(all);
    // A shorter result would make folded[b] below read out of range, hence the ASSERT.
    ASSERT_EQ(folded.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // For example 'a' (97) must give 65, while E4h must come back as E4h.
        int want = (b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b;
        // Where char is signed, byte 84h would otherwise compare as -124 instead of 132.
        EXPECT_EQ(static_cast<uint8_t>(folded[b]), want);
    }
    EXPECT_EQ(UpperCaseString(""), "");
}

TEST_F(SearchTest, FindNextTable) {
    // Cases name just the fields they need; an omitted reverse or ignoreCase is initialized to
    // false.
    struct Case {
        const char* name;
        std::string text, find;
        bool reverse, ignoreCase;
        uint32_t want;  // offset of the match, 0 = not found
    };
    // A forward search starts one past the cursor: in "xx |ab ab" the match at 4 is passed over
    // for the one at 7. A backward search takes the nearest start before the cursor, even if the
    // match reaches beyond it: in "xa|bc" the cursor is at 3 and "abc" covers 2 to 4. The buffer
    // ends in a byte 26 of its own, which must not count as text: "b\x1a" is absent from "ab"
    // although those two bytes stand at offsets 2 and 3.
    const Case cases[] = {
        {.name = "nearest match after the cursor", .text = "|xx ab ab", .find = "ab", .want = 4},
        {.name = "not the match at the cursor itself",
         .text = "xx |ab ab",
         .find = "ab",
         .want = 7},
        {.name = "from inside a match: the next one", .text = "x|abab", .find = "bab", .want = 3},
        {.name = "not found", .text = "|abc", .find = "abd", .want = 0},
        {.name = "a match running past the end", .text = "|xab", .find = "abc", .want = 0},
        {.name = "a string ending in byte 26 is not found at the end",
         .text = "|ab",
         .find = std::string("b\x1a"),
         .want = 0},
        {.name = "byte 26 alone: not the final one",
         .text = "|ab",
         .find = std::string("\x1a"),
         .want = 0},
        {.name = "byte 26 inside the text is found",
         .text = "|a\x1a"
                 "b",
         .find = std::string("\x1a"),
         .want = 2},
        {.name = "a match ending on the last text byte", .text = "|abc", .find = "bc", .want = 2},
        {.name = "ignore case: lower finds upper",
         .text = "|x HeLLo",
         .find = "hello",
         .ignoreCase = true,
         .want = 3},
        {.name = "ignore case: upper finds lower",
         .text = "|x hello",
         .find = "HELLO",
         .ignoreCase = true,
         .want = 3},
        {.name = "case matters without option I",
         .text = "|x Hello hello",
         .find = "hello",
         .want = 9},
        {.name = "bytes above 127 match exactly",
         .text = "|\x84\xe4\x8e",
         .find = "\x8e",
         .ignoreCase = true,
         .want = 3},
        {.name = "bytes above 127 are not folded",
         .text = "|\x84",
         .find = "\x8e",
         .ignoreCase = true,
         .want = 0},
        {.name = "across a CR LF line end", .text = "|ab\r\ncd", .find = "b\r\nc", .want = 2},
        {.name = "from the end of the text", .text = "ab|", .find = "a", .want = 0},
        {.name = "backward: nearest before the cursor",
         .text = "ab ab |ab",
         .find = "ab",
         .reverse = true,
         .want = 4},
        {.name = "backward: a match may cover the cursor",
         .text = "xa|bc",
         .find = "abc",
         .reverse = true,
         .want = 2},
        {.name = "backward: from offset 1 nothing",
         .text = "|abab",
         .find = "ab",
         .reverse = true,
         .want = 0},
        {.name = "backward: offset 1 itself",
         .text = "ab|c",
         .find = "ab",
         .reverse = true,
         .want = 1},
        {.name = "backward: from the end of the text",
         .text = "ab ab|",
         .find = "ab",
         .reverse = true,
         .want = 4},
        {.name = "backward: ignore case",
         .text = "Abc |abc",
         .find = "ABC",
         .reverse = true,
         .ignoreCase = true,
         .want = 1},
        {.name = "backward: never past the end",
         .text = "ab|",
         .find = std::string("b\x1a"),
         .reverse = true,
         .want = 0},
        {.name = "backward: across lines",
         .text = "ab\rcd\r|x",
         .find = "\rc",
         .reverse = true,
         .want = 3},
    };
    // As they stand, and with large-files = on after 70 KB and 300 KB of
    // lines, which a search forward never reaches and one backward finds
    // nothing in but what a case's text ends as.
    for (const TextPrefix& prefix : LargeTextPrefixes()) {
        SCOPED_TRACE(prefix.name);
        if (!prefix.bytes.empty()) SetOption(Opt("large-files", "on"));
        // The prefix pushes each expected offset up by its size: behind 70,000 bytes a match at 4
        // would be expected at 70,004.
        const auto shift = static_cast<uint32_t>(prefix.bytes.size());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const uint32_t got = Find(prefix.bytes + c.text, c.find, c.reverse, c.ignoreCase);
            // A backward case that expects nothing, such as "|abab", now has the prefix in front
            // of it, so a match starting there is legitimate. A hit beyond shift lies in the
            // case's own text and still fails.
            if (c.reverse && c.want == 0 && got != 0 && got <= shift) continue;
            // The 0 for "not found" is no offset and must not be shifted.
            EXPECT_EQ(got, c.want == 0 ? 0 : c.want + shift);
        }
    }
}

// Ignoring case in a UTF-8 window, a pattern of ASCII bytes without k or s
// is looked for byte by byte as in a byte window; one with k or s still
// finds the Kelvin sign and the long s, which fold to them. Both forwards
// and backwards, and whole characters only (not the q of q with an accent).
TEST_F(SearchTest, IgnoringCaseInAUtf8WindowAsciiPatternsFindWhatFoldsToThem) {
    // Their byte lengths matter for the offsets below: the Kelvin sign takes three bytes, the long
    // s and the combining acute accent two each.
    const std::string Kelvin = "\xE2\x84\xAA", LongS = "\xC5\xBF", Acute = "\xCC\x81";
    // Offsets count bytes, not characters. In the case with an accented q, x is at 1, the accented
    // q takes 2 to 4, and the plain q that may match is at 5. In the last case the é fills 5 and
    // 6, so CAFE begins at 8.
    const struct {
        const char* name;
        std::string text, find;
        bool reverse;
        uint32_t want;
    } cases[] = {
        {"the Kelvin sign for k", "|x" + Kelvin + "y k", "K", false, 2},
        {"the Kelvin sign within a pattern", "|x" + Kelvin + "y ky", "kY", false, 2},
        {"the Kelvin sign where no k stands", "|x" + Kelvin, "k", false, 2},
        {"a k before the Kelvin sign", "|xk" + Kelvin, "K", false, 2},
        {"the Kelvin sign at the text's end, cut short", "|xy\xE2\x84", "k", false, 0},
        {"the long s for s", "|x" + LongS + "t st", "ST", false, 2},
        {"the long s backwards", "x" + LongS + "t t|", "s", true, 2},
        {"ASCII in the other case", "|xQq qq", "qQ", false, 2},
        {"ASCII backwards", "xQq qq|", "qq", true, 5},
        {"not a letter with an accent on it", "|xq" + Acute + "q", "q", false, 5},
        {"not a letter with an accent on it, backwards", "xq" + Acute + "|", "q", true, 0},
        {"not e for an e with its accent", "|xcaf\xC3\xA9 CAFE", "cafe", false, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text, true);
        // Find goes from SetText straight to FindNext, so the steps are written out here to switch
        // the window to UTF-8 in between.
        Cur().format.utf8 = true;
        Search.ReverseFlag = c.reverse;
        Search.IgnoreCaseFlag = true;
        TextPos p = Cur().cursor;
        FindNext(c.find, p);
        EXPECT_EQ(Search.FoundFlag ? p.offset : 0u, c.want);
    }
    // The rule's premise: no other character above 7Fh folds into ASCII.
    std::vector<uint32_t> intoAscii;
    // Tries each code point up to 10FFFFh, leaving out the surrogates D800h to DFFFh, which are
    // not characters.
    for (uint32_t cp = 0x80; cp < 0x110000; ++cp)
        if ((cp < 0xD800 || cp > 0xDFFF) && FoldCodePoint(cp) < 0x80) intoAscii.push_back(cp);
    // A further entry here would mean that a search byte by byte can miss a character folding to a
    // letter of the pattern. The loop ascends, so the order is fixed: the long s, then the Kelvin
    // sign.
    EXPECT_EQ(intoAscii, (std::vector<uint32_t>{0x17F, 0x212A}));
}

TEST_F(SearchTest, EmptyStringFindsNothingAndDoesNotMove) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        SetText("ab|cd", true);
        Search.ReverseFlag = reverse;
        // Set beforehand so that the test fails if FindNext returns early without clearing it.
        Search.FoundFlag = true;
        TextPos p = Cur().cursor;
        FindNext("", p);
        EXPECT_FALSE(Search.FoundFlag);
        EXPECT_EQ(Show(p), Show(Cur().cursor));
    }
}

// Each search resumes one byte after the last match's start, not after its end. From 1 in "aaaa"
// that gives 2, then 3; a match at 4 would need a fifth 'a'.
TEST_F(SearchTest, OverlappingMatchesAreFoundInTurn) {
    SetText("aaaa");
    TextPos p{1, 1, 1};
    std::vector<uint32_t> found;
    // The third call already fails and leaves the loop; the bound keeps a search that goes on
    // reporting matches from looping forever.
    for (int i = 0; i < 4; ++i) {
        FindNext("aa", p);
        if (!Search.FoundFlag) break;
        found.push_back(p.offset);
    }
    EXPECT_EQ(found, (std::vector<uint32_t>{2, 3}));
    EXPECT_FALSE(Search.FoundFlag);
}

TEST_F(SearchTest, LineCountAfterAMatchAcrossLineEnds) {
    // Line ends before and inside the match are both counted.
    SetText("one\rtwo\r\nthree\r\nfour");
    TextPos p{1, 1, 1};
    FindNext("e\r\nf", p);
    ASSERT_TRUE(Search.FoundFlag);
    EXPECT_EQ(Show(p), Show(TextPos{14, 3, 5}));
    TextPos after = p;
    // Starts on the 'e' at 14 and has to cross the CR LF at 15 and 16, so the line goes from 3 to
    // 4.
    FindNext("our", after);
    ASSERT_TRUE(Search.FoundFlag);
    EXPECT_EQ(Show(after), Show(TextPos{18, 4, 2}));
    Search.ReverseFlag = true;
    FindNext("two", after);
    ASSERT_TRUE(Search.FoundFlag);
    EXPECT_EQ(Show(after), Show(TextPos{5, 2, 1}));
}

TEST_F(SearchTest, LimitsBoundTheMatch) {
    SetText("abcabcabc");
    struct Case {
        const char* name;
        bool forward;
        uint32_t from, limit;
        uint32_t want;
    };
    // "abc" stands at 1, 4 and 7. Forward, the limit bounds the last byte of the match: the one at
    // 4 ends at 6, so limit 6 admits it and 5 does not. Backward, it bounds the first byte: from 7
    // the match at 4 is within limit 4 but outside limit 5.
    const Case cases[] = {
        {.name = "forward: a match ending at the limit",
         .forward = true,
         .from = 1,
         .limit = 6,
         .want = 4},
        {.name = "forward: a match crossing the limit",
         .forward = true,
         .from = 1,
         .limit = 5,
         .want = 0},
        {.name = "forward: limit before the first candidate",
         .forward = true,
         .from = 4,
         .limit = 4,
         .want = 0},
        {.name = "backward: a match starting at the limit",
         .forward = false,
         .from = 7,
         .limit = 4,
         .want = 4},
        {.name = "backward: the only match before the limit",
         .forward = false,
         .from = 7,
         .limit = 5,
         .want = 0},
        {.name = "backward: the nearest start before the cursor",
         .forward = false,
         .from = 9,
         .limit = 1,
         .want = 7},
        {.name = "backward: limit 1 reaches offset 1",
         .forward = false,
         .from = 3,
         .limit = 1,
         .want = 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is a single line, so the column equals the offset.
        TextPos p{c.from, 1, c.from};
        if (c.forward) SearchForward("abc", p, c.limit);
        else SearchBackward("abc", p, c.limit);
        EXPECT_EQ(Search.FoundFlag ? p.offset : 0, c.want);
        // A failed forward search stops exactly one past its limit, for instance at 6 for limit 5.
        // For a backward one the test asks just that it ended below the limit.
        if (!Search.FoundFlag) {
            if (c.forward) {
                EXPECT_EQ(p.offset, c.limit + 1);
            } else {
                EXPECT_LT(p.offset, c.limit);
            }
        }
    }
}

TEST_F(SearchTest, StringsOf255BytesAreFoundInBothDirections) {
    std::string needle(255, 'n');
    // Puts a letter at each seventh index: 'A' at 0, 'H' at 7, 'O' at 14. Index 254 is not among
    // them and stays 'n', so the '!' below makes a real difference.
    for (size_t i = 0; i < needle.size(); i += 7) needle[i] = static_cast<char>('A' + i % 26);
    std::string nearMiss = needle;
    nearMiss[254] = '!';
    // Near misses before and after the one true occurrence; the last byte of
    // the needle is what tells them apart.
    std::string text = nearMiss + "\r\n" + nearMiss + needle + nearMiss + "\r" + nearMiss;
    const uint32_t at = static_cast<uint32_t>(2 * 255 + 2 + 1);
    struct Case {
        const char* name;
        bool reverse, ignoreCase;
        uint32_t from;
    };
    // The last case starts at 514, one past the needle's first byte, so nearly the whole match
    // lies after the cursor.
    const Case cases[] = {
        {.name = "forward", .from = 1},
        {.name = "forward, ignoring case", .ignoreCase = true, .from = 1},
        {.name = "backward", .reverse = true, .from = static_cast<uint32_t>(text.size() + 1)},
        {.name = "backward from just after its start",
         .reverse = true,
         .from = static_cast<uint32_t>(at + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(text);
        Search.ReverseFlag = c.reverse;
        Search.IgnoreCaseFlag = c.ignoreCase;
        TextPos p = PosAt(c.from);
        FindNext(needle, p);
        ASSERT_TRUE(Search.FoundFlag);
        EXPECT_EQ(Show(p), Show(TextPos{at, 2, 256}));
    }
    // The whole string must match: the same text without the true occurrence.
    SetText(nearMiss + nearMiss + nearMiss);
    TextPos p{1, 1, 1};
    // The last case above left the search going backward, and from offset 1 that would find
    // nothing whatever the text holds.
    Search.ReverseFlag = false;
    FindNext(needle, p);
    EXPECT_FALSE(Search.FoundFlag);
}

TEST_F(SearchTest, AStringAsLongAsTheRestOfTheTextIsFoundButNotBeyond) {
    // A 255-byte match ending on the last byte before the final 26.
    std::string text = "x" + std::string(255, 'q');
    SetText(text);
    TextPos p{1, 1, 1};
    // The text is 256 bytes and length also counts the final 26, so the limit is 256, just where
    // the match from 2 ends.
    SearchForward(std::string(255, 'q'), p, static_cast<uint32_t>(Cur().length - 1));
    EXPECT_TRUE(Search.FoundFlag);
    EXPECT_EQ(p.offset, 2);
    // With a larger limit the candidate at offset 3 would run past the text.
    p = TextPos{2, 1, 2};
    // A match at 3 would need byte 257, which is the final 26. The limit allows it, so the end of
    // the text has to stop the search.
    SearchForward(std::string(255, 'q'), p, 0xFFFF);
    EXPECT_FALSE(Search.FoundFlag);
}

// The scan starts on a bracket and ends where the nesting opened by it returns to zero: in
// "(a(b)c)" the depth goes 1, 2, 1, 0 and reaches 0 at offset 7. Without a partner the position
// still moves, forward to the final 26 and backward to offset 1.
TEST_F(SearchTest, MatchForwardAndBackward) {
    struct Case {
        const char* name;
        const char* text;  // '|' on the bracket the scan starts from
        uint8_t open, close;
        bool forward;
        bool found;
        TextPos want;
    };
    const Case cases[] = {
        {.name = "outer group",
         .text = "|(a(b)c)",
         .open = '(',
         .close = ')',
         .forward = true,
         .found = true,
         .want = {7, 1, 7}},
        {.name = "inner group",
         .text = "(a|(b)c)",
         .open = '(',
         .close = ')',
         .forward = true,
         .found = true,
         .want = {5, 1, 5}},
        {.name = "unmatched: the end of the text",
         .text = "|(a(b)c",
         .open = '(',
         .close = ')',
         .forward = true,
         .want = {7, 1, 7}},
        {.name = "across line ends",
         .text = "x|{\r\n{}\r}\r\ny",
         .open = '{',
         .close = '}',
         .forward = true,
         .found = true,
         .want = {8, 3, 1}},
        {.name = "backward outer group",
         .text = "(a(b)c|)",
         .open = '(',
         .close = ')',
         .forward = false,
         .found = true,
         .want = {1, 1, 1}},
        {.name = "backward inner group",
         .text = "(a(b|)c)",
         .open = '(',
         .close = ')',
         .forward = false,
         .found = true,
         .want = {3, 1, 3}},
        {.name = "backward unmatched: offset 1",
         .text = "a(b)|]",
         .open = '[',
         .close = ']',
         .forward = false,
         .want = {1, 1, 1}},
        {.name = "backward across line ends",
         .text = "x\r\n[\r[]\r\n|]",
         .open = '[',
         .close = ']',
         .forward = false,
         .found = true,
         .want = {4, 2, 1}},
        {.name = "quotes are not special",
         .text = "|<'>'>",
         .open = '<',
         .close = '>',
         .forward = true,
         .found = true,
         .want = {3, 1, 3}},
        {.name = "the last byte before the end",
         .text = "|(",
         .open = '(',
         .close = ')',
         .forward = true,
         .want = {2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text, true);
        // Starts as the opposite of the expected result, so the scan must write the flag whether
        // it succeeds or fails.
        Search.FoundFlag = !c.found;
        TextPos p = Cur().cursor;
        if (c.forward) MatchForward(c.open, c.close, p);
        else MatchBackward(c.open, c.close, p);
        EXPECT_EQ(Search.FoundFlag, c.found);
        EXPECT_EQ(Show(p), Show(c.want));
        // Checks the line and column written in the table as well, since both must agree with what
        // PosAt works out from the offset.
        EXPECT_EQ(Show(p), Show(PosAt(p.offset)));
    }
}

// The depth climbs to 32,000 before the first closing bracket, far beyond what an 8-bit counter
// holds, and the match lies at offset 64,000.
TEST_F(SearchTest, DeepNestingOverAFullBuffer) {
    // 32,000 opening brackets, then as many closing ones: the match is the last.
    const int depth = 32000;
    std::string text = std::string(depth, '(') + std::string(depth, ')');
    SetText(text);
    TextPos p{1, 1, 1};
    MatchForward('(', ')', p);
    EXPECT_TRUE(Search.FoundFlag);
    EXPECT_EQ(p.offset, 2 * depth);
    // Continues from the closing bracket just found, so the two scans must undo each other and end
    // at offset 1.
    MatchBackward('(', ')', p);
    EXPECT_TRUE(Search.FoundFlag);
    EXPECT_EQ(p.offset, 1);
}

TEST_F(SearchTest, ScansChangeNeitherTextNorMark) {
    SetText("(ab)\r\nab|", true);
    Cur().mark = 2;
    TextPos p = Cur().cursor;
    Search.ReverseFlag = true;
    FindNext("ab", p);
    // The backward search left p at 7, on the second "ab"; the bracket scan has to start on the
    // '(' at 1.
    p = TextPos{1, 1, 1};
    MatchForward('(', ')', p);
    MatchBackward('(', ')', p);
    EXPECT_EQ(Text(), "(ab)\r\nab");
    EXPECT_EQ(Cur().mark, 2);
    EXPECT_FALSE(Cur().modified);
}

}  // namespace

namespace {

// The forward scan (memchr for the first byte and its other case, CRs counted
// in between) against the rule it must follow, offset by offset: the first
// offset after the start where the match rule holds and the occurrence ends
// within the limit; without one the position stands just past the limit. On
// random texts of both kinds, random patterns taken from them (case changed
// under option I) and random limits.
TEST_F(SearchTest, TheForwardScanFindsWhatTheMatchRuleFindsOffsetByOffset) {
    // The two lone bytes at the end are not valid UTF-8 and must stay last, because UTF-8 rounds
    // drop them by cutting two off the count.
    const std::string pieces[] = {
        "Amber ", "amber",  "AMBER",    "x",         "\r\n",     "\r",       "\n",
        "  ",     "Ln0042", "l",        "L",         "\xC3\xA9", "\xC3\x89", "\xE2\x84\xAA",
        "k",      "K",      "\xC3\x9F", "e\xCC\x81", "\x82",     "\x90"};
    // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
    std::mt19937 rng(5);
    for (int round = 0; round < 600; ++round) {
        // A UTF-8 window's text and pattern are whole characters of valid UTF-8.
        const bool utf8 = round % 2 == 1;
        const size_t kinds = std::size(pieces) - (utf8 ? 2 : 0);
        // Keeps the pieces in order, so that the pattern can be a run of whole ones and really
        // occurs in the text.
        std::vector<std::string> parts;
        std::string text;
        while (text.size() < 40 + rng() % 400) text += parts.emplace_back(pieces[rng() % kinds]);
        const bool ignoreCase = rng() % 2 == 0;
        std::string find;
        // Joins one to three neighbouring pieces, fewer if the list ends first. The start index is
        // valid, so at least one is taken and the pattern is not empty.
        for (size_t i = rng() % parts.size(), k = 1 + rng() % 3; k > 0 && i < parts.size();
             ++i, --k)
            find += parts[i];
        // Flips bit 20h in about half the letters, which swaps 'a' and 'A'. The cast is needed
        // because isalpha is undefined for negative char values.
        if (ignoreCase)
            for (char& c : find)
                if (rng() % 2 == 0 && std::isalpha(static_cast<unsigned char>(c)))
                    c = static_cast<char>(c ^ 0x20);
        SCOPED_TRACE(::testing::PrintToString(text) + " find " + ::testing::PrintToString(find) +
                     (utf8 ? " UTF-8" : " bytes") + (ignoreCase ? " I" : ""));
        SetText(text);
        Cur().format.utf8 = utf8;
        Search.IgnoreCaseFlag = ignoreCase;
        // The text stays below 450 bytes, so the 16-bit casts here lose nothing.
        const auto start = static_cast<uint16_t>(1 + rng() % text.size());
        // Ranges from start itself, which leaves no room for a match, up to length, which takes in
        // the final 26.
        const auto limit = static_cast<uint16_t>(start + rng() % (Cur().length - start + 1));
        TextPos p = PosAt(start);
        SearchForward(find, p, limit);

        // One past the limit doubles as "not found" and as the place where a failed search must
        // stop.
        uint16_t want = limit + 1u;
        uint32_t wantLength = 0;
        for (uint32_t at = start + 1u; at <= limit; ++at) {
            uint32_t length = 0;
            // The occurrence can differ in length from the pattern: "k" is one byte, the Kelvin
            // sign three. Matched at 10 it ends at 10 + 3 - 1 = 12, so a limit of 11 rules it out
            // and the loop moves on.
            if (MatchesAt(Cur(), find, at, Cur().length, &length) && at + length - 1 <= limit) {
                want = static_cast<uint16_t>(at);
                wantLength = length;
                break;
            }
        }
        // Stops at the first failing round instead of reporting follow-up errors from the rest.
        ASSERT_EQ(Search.FoundFlag, want <= limit);
        if (Search.FoundFlag) { EXPECT_EQ(Search.FoundLength, wantLength); }
        // Takes the line at the start and adds one for each CR before the expected offset; a lone
        // LF adds nothing. The column is not carried along, so offset and line are compared
        // separately.
        TextPos expected = PosAt(start);
        for (uint32_t at = start; at < want; ++at)
            if (Cur().text[at] == '\r') ++expected.line;
        expected.offset = want;
        EXPECT_EQ(p.offset, expected.offset);
        EXPECT_EQ(p.line, expected.line);
        // With limit equal to length, a failed search ends beyond the buffer, where PosAt is not
        // asked. Elsewhere the column is checked too, even after a failure.
        if (want <= Cur().length) { EXPECT_EQ(Show(p), Show(PosAt(want))); }
    }
}

}  // namespace
