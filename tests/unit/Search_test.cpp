// String search in both directions, case folding, and the bracket scans.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Search.h"
#include "buffer/Window.h"

namespace {

std::string Show(const TextPos& p) {
    return std::to_string(p.offset) + "/" + std::to_string(p.line) + "/" + std::to_string(p.column);
}

class SearchTest : public EditorTest {
protected:
    // Runs FindNext for `find` from the '|' in `text`; the match offset or 0.
    uint16_t Find(const std::string& text, const std::string& find, bool reverse = false,
                  bool ignoreCase = false) {
        SetText(text, true);
        Search.ReverseFlag = reverse;
        Search.IgnoreCaseFlag = ignoreCase;
        TextPos p = Cur().cursor;
        FindNext(find, p);
        if (!Search.FoundFlag) return 0;
        EXPECT_EQ(Show(p), Show(PosAt(p.offset))) << "line and column describe the match";
        return p.offset;
    }
};

TEST(UpperCase, FoldsOnlyAsciiLetters) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string folded = UpperCaseString(all);
    ASSERT_EQ(folded.size(), 256u);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        int want = (b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b;
        EXPECT_EQ(static_cast<uint8_t>(folded[b]), want);
    }
    EXPECT_EQ(UpperCaseString(""), "");
}

TEST_F(SearchTest, FindNextTable) {
    struct Case {
        const char* name;
        std::string text, find;
        bool reverse, ignoreCase;
        uint16_t want;  // offset of the match, 0 = not found
    };
    const Case cases[] = {
        {"nearest match after the cursor", "|xx ab ab", "ab", false, false, 4},
        {"not the match at the cursor itself", "xx |ab ab", "ab", false, false, 7},
        {"from inside a match: the next one", "x|abab", "bab", false, false, 3},
        {"not found", "|abc", "abd", false, false, 0},
        {"a match running past the end", "|xab", "abc", false, false, 0},
        {"a string ending in byte 26 is not found at the end", "|ab", std::string("b\x1a"), false,
         false, 0},
        {"byte 26 alone: not the final one", "|ab", std::string("\x1a"), false, false, 0},
        {"byte 26 inside the text is found",
         "|a\x1a"
         "b",
         std::string("\x1a"), false, false, 2},
        {"a match ending on the last text byte", "|abc", "bc", false, false, 2},
        {"ignore case: lower finds upper", "|x HeLLo", "hello", false, true, 3},
        {"ignore case: upper finds lower", "|x hello", "HELLO", false, true, 3},
        {"case matters without option I", "|x Hello hello", "hello", false, false, 9},
        {"bytes above 127 match exactly", "|\x84\xe4\x8e", "\x8e", false, true, 3},
        {"bytes above 127 are not folded", "|\x84", "\x8e", false, true, 0},
        {"across a CR LF line end", "|ab\r\ncd", "b\r\nc", false, false, 2},
        {"from the end of the text", "ab|", "a", false, false, 0},
        {"backward: nearest before the cursor", "ab ab |ab", "ab", true, false, 4},
        {"backward: a match may cover the cursor", "xa|bc", "abc", true, false, 2},
        {"backward: from offset 1 nothing", "|abab", "ab", true, false, 0},
        {"backward: offset 1 itself", "ab|c", "ab", true, false, 1},
        {"backward: from the end of the text", "ab ab|", "ab", true, false, 4},
        {"backward: ignore case", "Abc |abc", "ABC", true, true, 1},
        {"backward: never past the end", "ab|", std::string("b\x1a"), true, false, 0},
        {"backward: across lines", "ab\rcd\r|x", "\rc", true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Find(c.text, c.find, c.reverse, c.ignoreCase), c.want);
    }
}

TEST_F(SearchTest, EmptyStringFindsNothingAndDoesNotMove) {
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        SetText("ab|cd", true);
        Search.ReverseFlag = reverse;
        Search.FoundFlag = true;
        TextPos p = Cur().cursor;
        FindNext("", p);
        EXPECT_FALSE(Search.FoundFlag);
        EXPECT_EQ(Show(p), Show(Cur().cursor));
    }
}

TEST_F(SearchTest, OverlappingMatchesAreFoundInTurn) {
    SetText("aaaa");
    TextPos p{1, 1, 1};
    std::vector<uint16_t> found;
    for (int i = 0; i < 4; ++i) {
        FindNext("aa", p);
        if (!Search.FoundFlag) break;
        found.push_back(p.offset);
    }
    EXPECT_EQ(found, (std::vector<uint16_t>{2, 3}));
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
        uint16_t from, limit;
        uint16_t want;
    };
    const Case cases[] = {
        {"forward: a match ending at the limit", true, 1, 6, 4},
        {"forward: a match crossing the limit", true, 1, 5, 0},
        {"forward: limit before the first candidate", true, 4, 4, 0},
        {"backward: a match starting at the limit", false, 7, 4, 4},
        {"backward: the only match before the limit", false, 7, 5, 0},
        {"backward: the nearest start before the cursor", false, 9, 1, 7},
        {"backward: limit 1 reaches offset 1", false, 3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextPos p{c.from, 1, c.from};
        if (c.forward) SearchForward("abc", p, c.limit);
        else SearchBackward("abc", p, c.limit);
        EXPECT_EQ(Search.FoundFlag ? p.offset : 0, c.want);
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
    for (size_t i = 0; i < needle.size(); i += 7) needle[i] = static_cast<char>('A' + i % 26);
    std::string nearMiss = needle;
    nearMiss[254] = '!';
    // Near misses before and after the one true occurrence; the last byte of
    // the needle is what tells them apart.
    std::string text = nearMiss + "\r\n" + nearMiss + needle + nearMiss + "\r" + nearMiss;
    const uint16_t at = static_cast<uint16_t>(2 * 255 + 2 + 1);
    struct Case {
        const char* name;
        bool reverse, ignoreCase;
        uint16_t from;
    };
    const Case cases[] = {
        {"forward", false, false, 1},
        {"forward, ignoring case", false, true, 1},
        {"backward", true, false, static_cast<uint16_t>(text.size() + 1)},
        {"backward from just after its start", true, false, static_cast<uint16_t>(at + 1)},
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
    Search.ReverseFlag = false;
    FindNext(needle, p);
    EXPECT_FALSE(Search.FoundFlag);
}

TEST_F(SearchTest, AStringAsLongAsTheRestOfTheTextIsFoundButNotBeyond) {
    // A 255-byte match ending on the last byte before the final 26.
    std::string text = "x" + std::string(255, 'q');
    SetText(text);
    TextPos p{1, 1, 1};
    SearchForward(std::string(255, 'q'), p, static_cast<uint16_t>(Cur().length - 1));
    EXPECT_TRUE(Search.FoundFlag);
    EXPECT_EQ(p.offset, 2);
    // With a larger limit the candidate at offset 3 would run past the text.
    p = TextPos{2, 1, 2};
    SearchForward(std::string(255, 'q'), p, 0xFFFF);
    EXPECT_FALSE(Search.FoundFlag);
}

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
        {"outer group", "|(a(b)c)", '(', ')', true, true, {7, 1, 7}},
        {"inner group", "(a|(b)c)", '(', ')', true, true, {5, 1, 5}},
        {"unmatched: the end of the text", "|(a(b)c", '(', ')', true, false, {7, 1, 7}},
        {"across line ends", "x|{\r\n{}\r}\r\ny", '{', '}', true, true, {8, 3, 1}},
        {"backward outer group", "(a(b)c|)", '(', ')', false, true, {1, 1, 1}},
        {"backward inner group", "(a(b|)c)", '(', ')', false, true, {3, 1, 3}},
        {"backward unmatched: offset 1", "a(b)|]", '[', ']', false, false, {1, 1, 1}},
        {"backward across line ends", "x\r\n[\r[]\r\n|]", '[', ']', false, true, {4, 2, 1}},
        {"quotes are not special", "|<'>'>", '<', '>', true, true, {3, 1, 3}},
        {"the last byte before the end", "|(", '(', ')', true, false, {2, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText(c.text, true);
        Search.FoundFlag = !c.found;
        TextPos p = Cur().cursor;
        if (c.forward) MatchForward(c.open, c.close, p);
        else MatchBackward(c.open, c.close, p);
        EXPECT_EQ(Search.FoundFlag, c.found);
        EXPECT_EQ(Show(p), Show(c.want));
        EXPECT_EQ(Show(p), Show(PosAt(p.offset)));
    }
}

TEST_F(SearchTest, DeepNestingOverAFullBuffer) {
    // 32,000 opening brackets, then as many closing ones: the match is the last.
    const int depth = 32000;
    std::string text = std::string(depth, '(') + std::string(depth, ')');
    SetText(text);
    TextPos p{1, 1, 1};
    MatchForward('(', ')', p);
    EXPECT_TRUE(Search.FoundFlag);
    EXPECT_EQ(p.offset, 2 * depth);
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
    p = TextPos{1, 1, 1};
    MatchForward('(', ')', p);
    MatchBackward('(', ')', p);
    EXPECT_EQ(Text(), "(ab)\r\nab");
    EXPECT_EQ(Cur().mark, 2);
    EXPECT_FALSE(Cur().modified);
}

}  // namespace
