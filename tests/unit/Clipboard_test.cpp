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

std::string Text(const std::string& cp437) {
    return ClipboardText(reinterpret_cast<const uint8_t*>(cp437.data()), cp437.size());
}

TEST(ClipboardText, LineEndsBecomeLFAndTheCodePageUTF8) {
    const struct {
        const char* name;
        std::string text, desktop;
    } rows[] = {
        {"CR LF", "one\r\ntwo\r\n", "one\ntwo\n"},
        {"a CR alone", "one\rtwo", "one\ntwo"},
        {"an LF alone", "one\ntwo", "one\ntwo"},
        {"CR CR LF", "a\r\r\nb", "a\n\nb"},
        {"the code page's upper half", "Caf\x82 \xB3\xC4\xAB\xF8",
         "Caf\xC3\xA9 \xE2\x94\x82\xE2\x94\x80\xC2\xBD\xC2\xB0"},
        {"controls stay themselves", "\t\x01\x1a", "\t\x01\x1a"},
        {"nothing", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Text(row.text), row.desktop);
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
