// The terminal model the soak and the presenter checks rely on.
#include <gtest/gtest.h>

#include "VtScreen.h"

// Byte strings are fed to a terminal model, which must either place the right glyphs and colours
// or refuse the input and name a violation.
TEST(VtScreen, ReplaysAddressingColoursAndGlyphs) {
    VtScreen vt(80, 25);
    // Addresses give the row first, while At() takes the column first. The three bytes after "ab"
    // are one UTF-8 glyph.
    ASSERT_TRUE(vt.Feed("\x1b[2;3H\x1b[0;34;47mab\xe2\x96\x91\x1b[25;80Hz"));
    EXPECT_EQ(vt.At(3, 2).glyph, 'a');
    EXPECT_EQ(vt.At(3, 2).fg, 4);
    EXPECT_EQ(vt.At(3, 2).bg, 7);
    EXPECT_EQ(vt.At(5, 2).glyph, 0x2591u);
    EXPECT_EQ(vt.At(80, 25).glyph, 'z');
}

TEST(VtScreen, RefusesBytesOutsideTheWhitelist) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"bell", "a\x07"},       {"OSC title", "\x1b]0;owned\x07"},
        {"DCS", "\x1bPq\x1b\\"}, {"raw C1 CSI", "\xc2\x9b"},
        {"line feed", "a\nb"},   {"DEL", "\x7f"},
        {"lone ESC", "\x1b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VtScreen vt(80, 25);
        EXPECT_FALSE(vt.Feed(c.bytes));
        EXPECT_FALSE(vt.violation.empty());
    }
}
