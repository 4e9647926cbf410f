// The desktop's clipboard over OSC 52: the text as the desktop takes it, the
// exact bytes of the sequence (and GNU screen's passthrough of it), the limit,
// and the copies that reach the terminal with the next frame, only with
// clipboard = osc52 and only the last one of a frame.
#include <string>

#include "Fixture.h"
#include "platform/Clipboard.h"
#include "screen/Clipboard.h"
#include "screen/Display.h"
#include "screen/Video.h"
#include "vavi/Blocks.h"

namespace {

std::string Text(const std::string& text, bool utf8) {
    return ClipboardText(reinterpret_cast<const uint8_t*>(text.data()), text.size(), utf8);
}

TEST(ClipboardText, LineEndsBecomeLFAndTheCodePageUTF8) {
    const struct {
        const char* name;
        std::string text;
        bool utf8;  // the paste buffer holds UTF-8 (a UTF-8 window's block)
        std::string desktop;
    } rows[] = {
        {"CR LF", "one\r\ntwo\r\n", false, "one\ntwo\n"},
        {"a CR alone", "one\rtwo", false, "one\ntwo"},
        {"an LF alone", "one\ntwo", false, "one\ntwo"},
        {"CR CR LF", "a\r\r\nb", false, "a\n\nb"},
        {"the code page's upper half", "Caf\x82 \xB3\xC4\xAB\xF8", false,
         "Caf\xC3\xA9 \xE2\x94\x82\xE2\x94\x80\xC2\xBD\xC2\xB0"},
        {"controls stay themselves", "\t\x01\x1a", false, "\t\x01\x1a"},
        {"nothing", "", false, ""},
        // UTF-8 goes as it is: only its line ends change.
        {"UTF-8 with CR LF", "Caf\xC3\xA9 \xE4\xB8\xAD\r\n\xF0\x9F\x91\x8D\r\n", true,
         "Caf\xC3\xA9 \xE4\xB8\xAD\n\xF0\x9F\x91\x8D\n"},
        {"UTF-8 with a CR alone", "\xC3\xA9\r\xC3\xA9", true, "\xC3\xA9\n\xC3\xA9"},
        {"UTF-8 controls stay themselves", "\t\x01", true, "\t\x01"},
        {"UTF-8 nothing", "", true, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Text(row.text, row.utf8), row.desktop);
    }
}

TEST(ClipboardSequence, TheExactBytes) {
    const struct {
        const char* name;
        std::string utf8;
        bool screen;
        std::string bytes;
    } rows[] = {
        {"a line", "Caf\xC3\xA9\n", false, "\x1b]52;c;Q2Fmw6kK\a"},
        {"one byte over three", "a", false, "\x1b]52;c;YQ==\a"},
        {"two bytes over three", "ab", false, "\x1b]52;c;YWI=\a"},
        {"empty", "", false, "\x1b]52;c;\a"},
        {"through screen", "abc", true, "\x1bP\x1b]52;c;YWJj\a\x1b\\"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string out = "before";
        ASSERT_TRUE(AppendClipboardSequence(out, row.utf8, row.screen));
        EXPECT_EQ(out, "before" + row.bytes);
    }
    // 60 bytes are 80 of base64: two pieces for screen, each its own DCS string.
    std::string whole, pieces;
    ASSERT_TRUE(AppendClipboardSequence(whole, std::string(60, 'a'), false));
    ASSERT_TRUE(AppendClipboardSequence(pieces, std::string(60, 'a'), true));
    const std::string base64 = whole.substr(7, 80);
    EXPECT_EQ(pieces, "\x1bP\x1b]52;c;" + base64.substr(0, 76) + "\x1b\\\x1bP" + base64.substr(76) +
                          "\a\x1b\\");
}

TEST(ClipboardSequence, NothingPastTheLimit) {
    // 3 bytes make 4 of base64: the largest text that fits, and one more.
    const size_t most = MaxClipboardBase64 / 4 * 3;
    std::string out;
    EXPECT_TRUE(AppendClipboardSequence(out, std::string(most, 'x'), false));
    EXPECT_EQ(out.size(), MaxClipboardBase64 + 8);
    out.clear();
    EXPECT_FALSE(AppendClipboardSequence(out, std::string(most + 1, 'x'), false));
    EXPECT_EQ(out, "");
}

class ClipboardTest : public EditorTest {
protected:
    void Frame() {
        RefreshDisplay();
        FlushScreen();
    }
};

TEST_F(ClipboardTest, ACopyGoesOutWithTheNextFrame) {
    SetOption(Opt("clipboard", "osc52"));
    SetText("Caf\x82\r\n|next", true);
    Cur().mark = 1;
    Press("<F7>");
    EXPECT_TRUE(platform.clipboardSent.empty()) << "not before the frame";
    Frame();
    ASSERT_EQ(platform.clipboardSent.size(), 1u);
    EXPECT_EQ(platform.clipboardSent[0], "\x1b]52;c;Q2Fmw6kK\a");
    // The next frame has nothing more to carry.
    Frame();
    EXPECT_EQ(platform.clipboardSent.size(), 1u);
}

// The paste buffer's kind tells how its text goes out: a UTF-8 window's block
// as its UTF-8, a byte window's converted, and neither one twice.
TEST_F(ClipboardTest, AUtf8WindowsCopyGoesAsItsUtf8) {
    SetOption(Opt("clipboard", "osc52"));
    const struct {
        const char* name;
        bool utf8;
        std::string text, desktop;
    } rows[] = {
        {"a UTF-8 window", true, "Caf\xC3\xA9 \xE4\xB8\xAD\r\n\xF0\x9F\x91\x8D|",
         "Caf\xC3\xA9 \xE4\xB8\xAD\n\xF0\x9F\x91\x8D"},
        {"a byte window", false, "Caf\x82\r\n\xC4|", "Caf\xC3\xA9\n\xE2\x94\x80"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        platform.clipboardSent.clear();
        SetText(row.text, true);
        Cur().format.utf8 = row.utf8;
        Cur().mark = 1;
        Press("<F7>");
        Frame();
        std::string expected;
        ASSERT_TRUE(AppendClipboardSequence(expected, row.desktop, false));
        EXPECT_EQ(platform.clipboardSent, std::vector<std::string>{expected});
    }
}

TEST_F(ClipboardTest, TheLastCopyBeforeAFrameIsTheOneSent) {
    SetOption(Opt("clipboard", "osc52"));
    SetText("abc|", true);
    Cur().mark = 1;
    Press("<F7>");
    Cur().mark = 3;
    Press("<F6>");  // a cut copies too
    Frame();
    EXPECT_EQ(platform.clipboardSent, std::vector<std::string>{"\x1b]52;c;Yw==\a"});
    EXPECT_EQ(Text(), "ab");
}

TEST_F(ClipboardTest, TheCommonKeysCopyAndCutAsWell) {
    SetOption(Opt("clipboard", "osc52"));
    SetOption(Opt("keys", "common"));
    SetText("|ab", true);
    Press("<S-Right><C-c>");
    Frame();
    Press("<S-Right><C-x>");
    Frame();
    EXPECT_EQ(platform.clipboardSent,
              (std::vector<std::string>{"\x1b]52;c;YQ==\a", "\x1b]52;c;Yg==\a"}));
}

TEST_F(ClipboardTest, NothingWithTheClipboardOffOrWithoutACopy) {
    SetText("abc|", true);
    Cur().mark = 1;
    Press("<F7>");
    Frame();
    EXPECT_TRUE(platform.clipboardSent.empty());
    // A copy that fails (no block) sends nothing either.
    SetOption(Opt("clipboard", "osc52"));
    Queue("<F7>");
    QueueErrorAnswer();
    Press({});
    Frame();
    EXPECT_TRUE(platform.clipboardSent.empty());
}

}  // namespace
