// A terminal paste: its bytes become UTF-8 with CR LF line ends, and go into a
// byte window as code page bytes, each character without one as "?", which the
// paste says once on the message line; a UTF-8 window takes them as they are.
#include <iterator>
#include <random>
#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "platform/Cp437.h"
#include "screen/Video.h"
#include "shell/State.h"

namespace {

// Checks pasted text in two layers. The plain tests call PasteText, Utf8ToCp437 and PasteToText
// directly and compare both the text made and the flag that tells of a replaced character. The
// fixture tests queue a paste as platform input, let Press({}) run it through the editor, then
// read the window's text and the bottom screen row. The flag links the two layers: it, and not a
// question mark in the text, decides whether Message appears at the start of that row.
const std::string Message = "Some pasted characters are not in the character set";

TEST(PasteConversion, TheTerminalsBytesBecomeUtf8Lines) {
    const struct {
        const char* what;
        std::string pasted;
        std::string text;
        bool replaced;
    } cases[] = {
        {"ASCII", "abc", "abc", false},
        {"characters beyond the code page stay", "5\xE2\x82\xAC \xE4\xB8\xAD",
         "5\xE2\x82\xAC \xE4\xB8\xAD", false},
        {"line ends", "a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd", false},
        {"invalid UTF-8", "a\xFF", "a?", true},
        {"a character cut off at the end", "a\xE4\xB8", "a??", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag starts as the opposite of the expected value, so PasteText has to store it in
        // both cases.
        bool replaced = !c.replaced;
        const std::string text = PasteText(reinterpret_cast<const uint8_t*>(c.pasted.data()),
                                           c.pasted.size(), 1000, &replaced);
        // Bad bytes are replaced one by one: E4 B8, the first two bytes of an unfinished
        // character, become two question marks.
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(replaced, c.replaced);
    }
}

TEST(PasteConversion, Utf8BecomesCodePageBytesInOnePass) {
    const struct {
        const char* what;
        std::string utf8;
        std::string bytes;
        bool lost;
    } cases[] = {
        {"ASCII and control bytes", std::string("a\r\n\x01\x7f", 5),
         std::string("a\r\n\x01\x7f", 5), false},
        {"a question mark of its own", "why?", "why?", false},
        {"code page characters", "caf\xC3\xA9 \xE2\x94\x82", "caf\x82 \xB3", false},
        {"a heart is the glyph of 03h", "\xE2\x99\xA5", "\x03", false},
        {"euro sign", "5\xE2\x82\xAC", "5?", true},
        {"CJK among ASCII",
         "a\xE4\xB8\xAD"
         "b",
         "a?b", true},
        {"emoji", "\xF0\x9F\x91\x8D!", "?!", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The conversion appends, so the "<" already in out must still stand before the new bytes.
        std::string out = "<";
        // The result tells what the output cannot: "why?" keeps its own question mark and gives
        // false, while the euro case ends in the same character and gives true.
        EXPECT_EQ(Utf8ToCp437(reinterpret_cast<const uint8_t*>(c.utf8.data()), c.utf8.size(), out),
                  c.lost);
        EXPECT_EQ(out, "<" + c.bytes);
    }
}

// The one pass a paste takes into a window against the two it took before:
// made UTF-8 lines, then (for a byte window) code page bytes. Random bytes of
// every kind: ASCII runs, line ends of each form, characters of one to four
// bytes in and beyond the code page, and bytes that start no character.
TEST(PasteConversion, OnePassMakesWhatTheLinesAndThenTheCodePageMade) {
    // C3 and E4 B8 begin a character that no piece can finish, as none starts with a continuation
    // byte.
    const std::string pieces[] = {"word",
                                  " ",
                                  "\n",
                                  "\r",
                                  "\r\n",
                                  "\t",
                                  "\x01",
                                  "\xC3\xA9",
                                  "\xE2\x94\x82",
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x91\x8D",
                                  "\xFF",
                                  "\xC3",
                                  "\xE4\xB8",
                                  "?"};
    // The fixed seed repeats the same 500 inputs on each run, so a failure can be reproduced.
    std::mt19937 rng(437);
    for (int round = 0; round < 500; ++round) {
        std::string pasted;
        const size_t n = rng() % 60;
        for (size_t k = 0; k < n; ++k) pasted += pieces[rng() % std::size(pieces)];
        SCOPED_TRACE(::testing::PrintToString(pasted));
        const auto* p = reinterpret_cast<const uint8_t*>(pasted.data());
        bool replaced = false;
        const std::string lines = PasteText(p, pasted.size(), 100000, &replaced);
        std::string bytes;
        const bool lost =
            Utf8ToCp437(reinterpret_cast<const uint8_t*>(lines.data()), lines.size(), bytes);
        for (const bool codePage : {false, true}) {
            std::string out = "<";
            const bool r = PasteToText(p, pasted.size(), 100000, codePage, out);
            EXPECT_EQ(out, "<" + (codePage ? bytes : lines));
            // FF is lost while the lines are made and becomes a plain "?", which the code page
            // step converts without loss; a euro sign is lost in the code page step alone. The
            // byte window's flag therefore needs both results.
            EXPECT_EQ(r, codePage ? replaced || lost : replaced);
        }
    }
}

class PasteCharactersTest : public EditorTest {};

TEST_F(PasteCharactersTest, TheMessageComesOnlyWithAReplacedCharacter) {
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced);
        ResetState();
        SetText("|", true);
        // Set beforehand so that the check below can tell a message, which clears it, from a paste
        // that leaves it alone.
        Screen.StatusLineDue = true;
        MemoryPlatform::ScriptedInput e;
        e.kind = InputKind::Paste;
        e.paste = "5?";
        // The text holds a "?" in both rounds and just this flag differs.
        e.pasteReplaced = replaced;
        platform.input.push_back(e);
        Press({});
        EXPECT_EQ(Text(), "5?");
        EXPECT_EQ(ScreenRow(ScreenRows).rfind(Message, 0) == 0, replaced) << ScreenRow(ScreenRows);
        EXPECT_EQ(Screen.StatusLineDue, !replaced);
    }
}

TEST_F(PasteCharactersTest, EachKindOfWindowTakesThePasteAsItsOwnText) {
    const std::string pasted = "\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD\r\nx";  // é€中, a line end, x
    const struct {
        const char* what;
        bool utf8;
        std::string text;
        bool message;
    } cases[] = {
        {"byte window", false, "a\x82??\r\nxb", true},
        {"UTF-8 window", true, "a" + pasted + "b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        SetText("a|b", true);
        Cur().format.utf8 = c.utf8;
        platform.PushPaste(pasted);
        Press({});
        EXPECT_EQ(Text(), c.text);
        // Offsets count from 1, so the text's length is the offset of its last byte, "b": 8 in the
        // byte window, 13 in the UTF-8 one.
        EXPECT_EQ(Cur().cursor.offset, c.text.size());  // after the paste, before "b"
        EXPECT_EQ(ScreenRow(ScreenRows).rfind(Message, 0) == 0, c.message) << ScreenRow(ScreenRows);
    }
}

TEST_F(PasteCharactersTest, APasteThatDoesNotFitSaysNothingMore) {
    // This leaves room for two bytes, one too few for the paste.
    SetText(std::string(MaxTextLength() - 2, 'x'));
    MemoryPlatform::ScriptedInput e;
    e.kind = InputKind::Paste;
    e.paste = "a?b";
    e.pasteReplaced = true;
    platform.input.push_back(e);
    // The answer is queued behind the paste, because the error comes up while the paste is being
    // handled.
    QueueErrorAnswer();
    Press({});
    EXPECT_EQ(ScreenRow(ScreenRows).rfind(Message, 0), std::string::npos);
}

}  // namespace
