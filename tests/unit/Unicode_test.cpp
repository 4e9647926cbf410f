// Characters of UTF-8 text: grapheme cluster boundaries both ways, screen
// widths, case folding and mapping, on the characters a user meets (accents
// precomposed and combined, CJK, emoji, flags, control bytes, broken UTF-8).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Unicode.h"

namespace {

// Gives the string's own bytes without copying them, so the pointer is good only while the string
// lives unchanged. The functions under test take a length as well, so the end of the text need not
// be marked.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// The text cut at every boundary, walking forward.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    // The loop ends only if each boundary lies past the one before. The test on random text
    // asserts that progress on its own.
    for (size_t at = 0; at < text.size();) {
        const size_t end = NextCharBoundary(Bytes(text), text.size(), at);
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// Each case gives the expected pieces and, at the same index, the cells each piece takes. The
// family is 4 + 3 + 4 = 11 bytes and three code points, yet one character of two cells; the
// cut-off "\xE4\xB8" is two characters of one cell each, as bytes that form no code point stand
// alone.
TEST(UnicodeCharacters, TheTextSplitsIntoWhatTheUserSeesAsOne) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> characters;
        std::vector<int> widths;
    } cases[] = {
        {"ASCII", "ab", {"a", "b"}, {1, 1}},
        {"precomposed e acute", "\xC3\xA9x", {"\xC3\xA9", "x"}, {1, 1}},
        {"e and a combining acute", "e\xCC\x81x", {"e\xCC\x81", "x"}, {1, 1}},
        {"two marks on one letter", "a\xCC\x81\xCC\xA3!", {"a\xCC\x81\xCC\xA3", "!"}, {1, 1}},
        {"CJK", "\xE4\xB8\xAD\xE6\x96\x87", {"\xE4\xB8\xAD", "\xE6\x96\x87"}, {2, 2}},
        {"thumbs up", "\xF0\x9F\x91\x8D.", {"\xF0\x9F\x91\x8D", "."}, {2, 1}},
        {"thumbs up with a skin tone",
         "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
         {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"},
         {2}},
        {"a flag is two regional indicators",
         "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7",
         {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"},
         {2, 2}},
        {"a family joined by ZWJ",
         "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
         {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
         {2}},
        {"Hangul jamo make one syllable",
         "\xE1\x84\x80\xE1\x85\xA1",
         {"\xE1\x84\x80\xE1\x85\xA1"},
         {2}},
        {"control bytes stand alone, a mark after one too",
         "\x01\xCC\x81\r\n",
         {"\x01", "\xCC\x81", "\r", "\n"},
         {1, 1, 1, 1}},
        {"a mark after a line end starts its own character",
         "a\r\xCC\x81",
         {"a", "\r", "\xCC\x81"},
         {1, 1, 1}},
        {"a lone lead byte and a stray continuation",
         "\xC3x\xA9",
         {"\xC3", "x", "\xA9"},
         {1, 1, 1}},
        {"a character cut off at the end", "a\xE4\xB8", {"a", "\xE4", "\xB8"}, {1, 1, 1}},
        {"a zero-width space is a character of a cell, to be seen",
         "a\xE2\x80\x8B"
         "b",
         {"a", "\xE2\x80\x8B", "b"},
         {1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Characters(c.text), c.characters);
        // The widths are measured on the expected pieces and not on the ones found, so a wrong
        // split and a wrong width show up as separate failures.
        std::vector<int> widths;
        for (const std::string& ch : c.characters)
            widths.push_back(CharWidth(Bytes(ch), ch.size()));
        EXPECT_EQ(widths, c.widths);
        // Backward the boundaries are the same.
        std::vector<std::string> backward;
        // Starting from the end, each step finds the start of the character before. The pieces are
        // found last to first, so each goes in at the front to keep the text's order.
        for (size_t at = c.text.size(); at > 0;) {
            const size_t start = PrevCharBoundary(Bytes(c.text), c.text.size(), at);
            backward.insert(backward.begin(), c.text.substr(start, at - start));
            at = start;
        }
        EXPECT_EQ(backward, c.characters);
    }
}

// The forward walk serves as the reference, and the other two functions are held against it:
// IsCharBoundary() at every byte offset, PrevCharBoundary() from every boundary.
TEST(UnicodeCharacters, BoundariesAgreeEveryWayOnRandomText) {
    // Pieces that join and break in every combination: letters, marks, joiners,
    // regional indicators, Hangul jamo, CJK, controls and broken bytes.
    const std::vector<std::string> pieces = {"a",
                                             "e",
                                             " ",
                                             "\r",
                                             "\n",
                                             "\x01",
                                             "\xCC\x81",
                                             "\xE2\x80\x8D",
                                             "\xEF\xB8\x8F",
                                             "\xF0\x9F\x87\xA9",
                                             "\xF0\x9F\x91\x8D",
                                             "\xF0\x9F\x8F\xBD",
                                             "\xE1\x84\x80",
                                             "\xE1\x85\xA1",
                                             "\xE1\x86\xA8",
                                             "\xE4\xB8\xAD",
                                             "\xC3\xA9",
                                             "\xD8\x80",
                                             "\xC3",
                                             "\xA9"};
    // The fixed seed gives the same 400 texts in each run, so the round number in a failure is
    // enough to find its text again.
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int n = 1 + static_cast<int>(rng() % 24);
        // Neighbours can also merge into something else: the lone "\xC3" followed by the lone
        // "\xA9" gives the same bytes as the precomposed e acute in the list.
        for (int i = 0; i < n; ++i) text += pieces[rng() % pieces.size()];
        SCOPED_TRACE(round);
        // One entry more than there are bytes, since the offset just after the last byte is a
        // boundary as well.
        std::vector<bool> boundary(text.size() + 1, false);
        for (size_t at = 0; at < text.size();) {
            boundary[at] = true;
            const size_t end = NextCharBoundary(Bytes(text), text.size(), at);
            // Without progress the walk would never end, so the test stops here instead of
            // hanging.
            ASSERT_GT(end, at);
            at = end;
        }
        boundary[text.size()] = true;
        for (size_t at = 0; at <= text.size(); ++at) {
            ASSERT_EQ(IsCharBoundary(Bytes(text), text.size(), at), boundary[at]) << "at " << at;
            // Offset 0 is left out, as there is no character before it.
            if (at > 0 && boundary[at]) {
                const size_t start = PrevCharBoundary(Bytes(text), text.size(), at);
                ASSERT_TRUE(boundary[start]);
                // A boundary in between would mean that the step back skipped a character.
                for (size_t k = start + 1; k < at; ++k) ASSERT_FALSE(boundary[k]);
            }
        }
    }
}

// Each function maps one code point to one code point. Folding is not the same as lower case: the
// final sigma 0x3C2 stays itself in lower case but folds to 0x3C3, so that it matches the other
// sigma when case is ignored.
TEST(UnicodeCase, SimpleFoldingAndMappings) {
    const struct {
        const char* what;
        uint32_t cp, fold, upper, lower;
    } cases[] = {
        {"ASCII capital", 'A', 'a', 'A', 'a'},
        {"e acute", 0xE9, 0xE9, 0xC9, 0xE9},
        {"E acute", 0xC9, 0xE9, 0xC9, 0xE9},
        {"sharp s folds to itself, not to ss", 0xDF, 0xDF, 0x1E9E, 0xDF},
        {"capital sharp s folds to sharp s", 0x1E9E, 0xDF, 0x1E9E, 0xDF},
        {"Kelvin sign folds to k", 0x212A, 'k', 0x212A, 'k'},
        {"final sigma folds to sigma", 0x3C2, 0x3C3, 0x3A3, 0x3C2},
        {"Cyrillic capital zhe", 0x416, 0x436, 0x416, 0x436},
        {"CJK has no case", 0x4E2D, 0x4E2D, 0x4E2D, 0x4E2D},
        {"capital I with dot has no simple folding", 0x130, 0x130, 0x130, 'i'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FoldCodePoint(c.cp), c.fold);
        EXPECT_EQ(UpperCodePoint(c.cp), c.upper);
        EXPECT_EQ(LowerCodePoint(c.cp), c.lower);
    }
    EXPECT_TRUE(IsUpperCodePoint(0xC9));
    EXPECT_TRUE(IsLowerCodePoint(0x436));
    // A letter need not have a case: this character is neither upper nor lower, yet the next check
    // counts it as a letter.
    EXPECT_FALSE(IsUpperCodePoint(0x4E2D) || IsLowerCodePoint(0x4E2D));
    EXPECT_TRUE(IsLetterCodePoint(0x4E2D));
    EXPECT_TRUE(IsLetterCodePoint(0x436));
    EXPECT_FALSE(IsLetterCodePoint(0x1F44D));
    EXPECT_FALSE(IsLetterCodePoint('1'));
}

TEST(UnicodeCodePoints, EncodeDecodeAndValidity) {
    // The values take one, two, three, four and four bytes in UTF-8, and the last is the highest
    // code point there is. Four bytes are therefore enough for the buffer.
    for (uint32_t cp : {0x41u, 0xE9u, 0x20ACu, 0x1F44Du, 0x10FFFFu}) {
        SCOPED_TRACE(cp);
        uint8_t bytes[4];
        const int n = EncodeUtf8(cp, bytes);
        size_t used = 0;
        EXPECT_EQ(CodePointAt(bytes, static_cast<size_t>(n), 0, used), cp);
        EXPECT_EQ(used, static_cast<size_t>(n));
        EXPECT_TRUE(IsValidUtf8(bytes, used));
    }
    // 0xE4 opens a sequence of three bytes, but only one more follows. Decoding then gives a value
    // made from the byte itself and uses up one byte, so that a caller goes on with the next byte
    // and loses nothing.
    const std::string broken = "a\xE4\xB8";
    size_t used = 0;
    EXPECT_EQ(CodePointAt(Bytes(broken), broken.size(), 1, used), InvalidByteBase + 0xE4);
    EXPECT_EQ(used, 1u);
    EXPECT_FALSE(IsValidUtf8(Bytes(broken), broken.size()));
    // The length limits what is looked at: with 1 only the 'a' counts, and the broken bytes behind
    // it do not matter.
    EXPECT_TRUE(IsValidUtf8(Bytes(broken), 1));
}

}  // namespace
