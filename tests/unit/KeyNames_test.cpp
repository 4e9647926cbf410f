// The key notation: every key code's name reads back as that code, the names
// of the key code table are the readable ones, and bad notations are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "input/KeyNames.h"
#include "platform/KeyCodes.h"

namespace {

using Keys = std::vector<KeyCode>;

// Every constant of platform/KeyCodes.h, in its order there.
const KeyCode TableConstants[] = {
    KeyBackspace, KeyTab,       KeyCtrlEnter, KeyEnter,    KeyShiftTab, KeyEsc,      KeyAltW,
    KeyAltE,      KeyAltR,      KeyAltT,      KeyAltY,     KeyAltI,     KeyAltP,     KeyAltA,
    KeyAltS,      KeyAltD,      KeyAltF,      KeyAltG,     KeyAltJ,     KeyAltZ,     KeyAltX,
    KeyAltC,      KeyAltN,      KeyAltM,      KeyF1,       KeyF2,       KeyF3,       KeyF4,
    KeyF5,        KeyF6,        KeyF7,        KeyF8,       KeyF9,       KeyF10,      KeyShiftF1,
    KeyShiftF2,   KeyShiftF3,   KeyShiftF4,   KeyShiftF5,  KeyShiftF6,  KeyShiftF7,  KeyShiftF8,
    KeyShiftF9,   KeyShiftF10,  KeyHome,      KeyUp,       KeyPgUp,     KeyLeft,     KeyRight,
    KeyEnd,       KeyDown,      KeyPgDn,      KeyIns,      KeyDel,      KeyCtrlLeft, KeyCtrlRight,
    KeyCtrlEnd,   KeyCtrlPgDn,  KeyCtrlHome,  KeyCtrlPgUp, KeyAlt1,     KeyAlt2,     KeyAlt3,
    KeyAlt4,      KeyAlt5,      KeyAlt6,      KeyAlt7,     KeyAlt8,     KeyAlt9,     KeyAlt0,
    KeyAltMinus,  KeyAltEquals, KeyAltQ,      KeyAltU,     KeyAltO,     KeyAltH,     KeyAltK,
    KeyAltL,      KeyAltV,      KeyAltB,      KeyCtrlF1,   KeyCtrlF2,   KeyCtrlF3,   KeyCtrlF4,
    KeyCtrlF5,    KeyCtrlF6,    KeyCtrlF7,    KeyCtrlF8,   KeyCtrlF9,   KeyCtrlF10,  KeyAltF1,
    KeyAltF2,     KeyAltF3,     KeyAltF4,     KeyAltF5,    KeyAltF6,    KeyAltF7,    KeyAltF8,
    KeyAltF9,     KeyAltF10,    KeyPaste,
};

// Checks both directions for each listed constant. The trace carries the code and its name, since
// a failure inside the loop would otherwise not say which constant it was.
TEST(KeyNames, EveryConstantOfTheKeyTableHasAReadableNameThatReadsBack) {
    for (KeyCode code : TableConstants) {
        const std::string name = KeyName(code);
        SCOPED_TRACE(std::to_string(code) + " " + name);
        // Searching from position 0 makes rfind a plain starts-with test. "<#" opens the numeric
        // form, as in "<#395>", which reads back too, so the round trip below would not notice a
        // constant without a name.
        EXPECT_EQ(name.rfind("<#", 0), std::string::npos) << "no readable name";
        // ParseKeys gives an optional, and an empty one never equals a list, so a refused name
        // fails here without being dereferenced.
        EXPECT_EQ(ParseKeys(name), Keys{code});
    }
}

// The constants as platform/KeyCodes.h spells them, so one added there is
// covered without being listed above.
TEST(KeyNames, EveryConstantInTheHeaderHasAReadableName) {
    // The compiler's path for this source locates the tree. If it does not end in the tail below,
    // forward slashes included, the test skips instead of failing.
    std::string here = __FILE__;
    const std::string tail = "tests/unit/KeyNames_test.cpp";
    // The length must be checked first: the subtraction is unsigned and would wrap for a shorter
    // path.
    if (here.size() < tail.size() ||
        here.compare(here.size() - tail.size(), tail.size(), tail) != 0)
        GTEST_SKIP() << "source tree not found";
    // Cutting the tail leaves the root with its slash: "/src/tests/unit/KeyNames_test.cpp" leads
    // to "/src/platform/KeyCodes.h".
    std::ifstream f(here.substr(0, here.size() - tail.size()) + "platform/KeyCodes.h");
    if (!f) GTEST_SKIP() << "platform/KeyCodes.h not found";
    std::stringstream text;
    text << f.rdbuf();
    const std::string header = text.str();
    // Group 1 is the name, group 2 its literal value. Hex has to come first: the decimal branch
    // would match just the 0 of "0x1B" and stop there.
    const std::regex constant(R"(\b(Key[A-Za-z0-9]+) = (0x[0-9A-Fa-f]+|[0-9]+))");
    int seen = 0;
    for (std::sregex_iterator m(header.begin(), header.end(), constant), end; m != end; ++m) {
        // Base 0 lets stoul take hex or decimal from the literal's own prefix.
        const auto code = static_cast<uint16_t>(std::stoul((*m)[2].str(), nullptr, 0));
        const std::string name = KeyName(code);
        SCOPED_TRACE((*m)[1].str() + " " + name);
        EXPECT_EQ(name.rfind("<#", 0), std::string::npos) << "no readable name";
        EXPECT_EQ(ParseKeys(name), Keys{code});
        ++seen;
    }
    // Guards against passing on nothing: if the pattern stopped matching, the loop would run zero
    // times without a failure. It is a lower bound so that new constants in the header do not
    // break it.
    EXPECT_GE(seen, static_cast<int>(std::size(TableConstants))) << "the header was not read whole";
}

TEST(KeyNames, EveryCodeReadsBack) {
    // The counter is wider than a key code on purpose; a uint16_t would wrap from 0xFFFF to 0 and
    // the loop would not end.
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        const std::string name = KeyName(static_cast<uint16_t>(code));
        ASSERT_EQ(ParseKeys(name), Keys{static_cast<uint16_t>(code)}) << name;
    }
}

// Pins the exact spelling, which the round trips cannot: a name changed alike in KeyName and
// ParseKeys would still read back.
TEST(KeyNames, NamesOfTheNotation) {
    struct Case {
        KeyCode code;
        const char* name;
    };
    const Case cases[] = {
        {'a', "a"},
        {' ', " "},
        {'<', "<lt>"},
        {'>', ">"},
        {0x82, "\xC3\xA9"},  // é, typed as itself
        {KeyUnicode | 0x20AC, "\xE2\x82\xAC"},
        {KeyUnicode | 0x2665, "\xE2\x99\xA5"},  // a heart, not byte 03h
        {KeyUnicode | 0x301, "<U+0301>"},
        {KeyUnicode | 0xE9, "<U+00E9>"},  // é arrives as 82h: this code has no character
        {1, "<C-a>"},
        {27, "<C-[>"},
        {127, "<C-BS>"},
        {KeyF4, "<F4>"},
        {KeyShiftF4, "<S-F4>"},
        {KeyAltR, "<M-r>"},
        {KeyCtrlLeft, "<C-Left>"},
        {KeyEnter, "<Enter>"},
        {KeyCtrlF10, "<C-F10>"},
        {KeyAltF1, "<M-F1>"},
        {KeyAlt0, "<M-0>"},
        {KeyAltMinus, "<M-->"},
        {KeyEsc, "<Esc>"},
        {KeyPaste, "<Paste>"},
        {KeyShiftLeft, "<S-Left>"},
        {KeyShiftPgDn, "<S-PgDn>"},
        {KeyShiftCtrlHome, "<S-C-Home>"},
        {KeySelectAll, "<SelectAll>"},
        {MouseKey(MouseEvent::Press, 3, 5), "<Press-3-5>"},
        {MouseKey(MouseEvent::Drag, 80, 25), "<Drag-80-25>"},
        {MouseKey(MouseEvent::Release, 1, 1), "<Release-1-1>"},
        {MouseKey(MouseEvent::WheelUp, 12, 3), "<WheelUp-12-3>"},
        {MouseKey(MouseEvent::WheelDown, 1023, 1023), "<WheelDown-1023-1023>"},
        {395, "<#395>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyName(c.code), c.name);
    }
}

TEST(KeyNames, EveryCharacterCodeReadsBack) {
    // Steps by one below 0x3000, then by 97, to reach the end of Unicode quickly. The wide steps
    // still land among the surrogates, which have no UTF-8 character but must read back all the
    // same.
    for (uint32_t cp = 0; cp <= 0x10FFFF; cp += cp < 0x3000 ? 1 : 97) {
        const KeyCode code = KeyUnicode | cp;
        const std::string name = KeyName(code);
        ASSERT_EQ(ParseKeys(name), Keys{code}) << name;
    }
}

TEST(KeyNames, EveryMouseKeyReadsBack) {
    // Cells count from 1. The strides sample columns 1, 62, 123 and rows 1, 38, 75, so the upper
    // limit itself is left to the 1023 case above.
    for (MouseEvent e : {MouseEvent::Press, MouseEvent::Drag, MouseEvent::Release,
                         MouseEvent::WheelUp, MouseEvent::WheelDown})
        for (int column = 1; column <= MouseMaxCell; column += 61)
            for (int row = 1; row <= MouseMaxCell; row += 37) {
                const KeyCode code = MouseKey(e, column, row);
                ASSERT_EQ(ParseKeys(KeyName(code)), Keys{code}) << KeyName(code);
            }
}

TEST(KeyNames, UnicodeCharactersAreTheKeysTypingThemGives) {
    // é has a one-byte code, 0x82, and parses to that, not to KeyUnicode | 0xE9.
    EXPECT_EQ(ParseKeys("<End>\xC3\xA9<F2>"), (Keys{KeyEnd, 0x82, KeyF2}));
    EXPECT_EQ(ParseKeys("\xE4\xB8\xAD\xF0\x9F\x91\x8D"),
              (Keys{KeyUnicode | 0x4E2D, KeyUnicode | 0x1F44D}));
    // A combining mark stays a key of its own and is not merged with the letter before it.
    EXPECT_EQ(ParseKeys("e<U+0301>"), (Keys{'e', KeyUnicode | 0x301}));
    // A byte that starts no UTF-8 character is its own code, as before.
    EXPECT_EQ(ParseKeys("\x82x\xFF"), (Keys{0x82, 'x', 0xFF}));
}

TEST(KeyNames, ParseAString) {
    // The parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(ParseKeys("ab<Enter><S-F4>"), (Keys{'a', 'b', KeyEnter, KeyShiftF4}));
    // In "<M-->" the first hyphen separates and the second is the key.
    EXPECT_EQ(ParseKeys("<M-->x<M-=>"), (Keys{KeyAltMinus, 'x', KeyAltEquals}));
    // ParseKeys accepts more than KeyName writes: "<C-A>" gives 1 just as "<C-a>" does, and
    // "<Space>" equals a typed space. The last ">" is outside any bracket, so it stands for
    // itself.
    EXPECT_EQ(ParseKeys("<C-A><Space><lt>>"), (Keys{1, ' ', '<', '>'}));
    EXPECT_EQ(ParseKeys(""), Keys{});
    EXPECT_EQ(KeyNames({'x', KeyF2, '<'}), "x<F2><lt>");
}

// One bad part refuses the whole string: "a<b" does not yield the 'a'. Several cases sit just past
// a limit, such as 65536 after 0xFFFF, 110000 after 10FFFF, and cells 0 and 1024. "<enter>" shows
// that key names are case-sensitive.
TEST(KeyNames, BadNotationsAreRefused) {
    for (const char* bad : {"<",
                            "a<b",
                            "<Enter",
                            "<F11>",
                            "<S-F0>",
                            "<C-1>",
                            "<#65536>",
                            "<#>",
                            "<#1x>",
                            "<>",
                            "<enter>",
                            "<X-a>",
                            "<U+>",
                            "<U+110000>",
                            "<U+12G>",
                            "<Press-3>",
                            "<Press-0-5>",
                            "<Press-3-0>",
                            "<Press-1024-1>",
                            "<Press-3-5-1>",
                            "<Press--3-5>",
                            "<Click-3-5>",
                            "<Press3-5>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseKeys(bad).has_value());
    }
}

}  // namespace
