// Pasted characters that the code page cannot show: each becomes "?", and the
// paste says so once on the message line.
#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "platform/Cp437.h"
#include "screen/Video.h"
#include "shell/State.h"

namespace {

// Checks both ends of a paste: the conversion to code page 437 that reports replaced characters,
// and the editor's handling of that report. The conversion test calls PasteToCp437 directly. The
// window tests skip it and queue a scripted paste whose text and replaced flag are set by hand,
// then look at the bottom screen row.
const std::string Message = "Some pasted characters are not in the character set";

TEST(PasteConversion, TellsWhenACharacterWasReplaced) {
    const struct {
        const char* what;
        // The CJK literal is split because "\xAD" followed by b would be read as one longer hex
        // escape.
        std::string pasted;
        std::string text;
        bool replaced;
    } cases[] = {
        {"ASCII", "abc", "abc", false},
        {"a question mark of its own", "why?", "why?", false},
        {"code page characters", "caf\xC3\xA9 \xE2\x94\x82", "caf\x82 \xB3", false},
        {"euro sign", "5\xE2\x82\xAC", "5?", true},
        {"CJK among ASCII",
         "a\xE4\xB8\xAD"
         "b",
         "a?b", true},
        {"invalid UTF-8", "a\xFF", "a?", true},
        {"line ends only", "a\nb", "a\r\nb", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of the expected value, so the case fails if the conversion leaves
        // the flag unwritten.
        bool replaced = !c.replaced;
        const std::string text = PasteToCp437(reinterpret_cast<const uint8_t*>(c.pasted.data()),
                                              c.pasted.size(), 1000, &replaced);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(replaced, c.replaced);
    }
}

class PasteCharactersTest : public EditorTest {};

TEST_F(PasteCharactersTest, TheMessageComesOnlyWithAReplacedCharacter) {
    for (const bool replaced : {true, false}) {
        SCOPED_TRACE(replaced);
        ResetState();
        SetText("|", true);
        Screen.StatusLineDue = true;
        MemoryPlatform::ScriptedInput e;
        e.kind = InputKind::Paste;
        // The text holds "?" in both passes, so the message has to follow the flag and not the
        // text.
        e.paste = "5?";
        e.pasteReplaced = replaced;
        platform.input.push_back(e);
        Press({});
        EXPECT_EQ(Text(), "5?");
        EXPECT_EQ(ScreenRow(ScreenRows).rfind(Message, 0) == 0, replaced) << ScreenRow(ScreenRows);
        // Showing the message clears the pending status line, which would otherwise be drawn over
        // it.
        EXPECT_EQ(Screen.StatusLineDue, !replaced);
    }
}

TEST_F(PasteCharactersTest, APasteThatDoesNotFitSaysNothingMore) {
    // Leaves room for two characters, and the paste has three.
    SetText(std::string(MaxTextLength - 2, 'x'));
    MemoryPlatform::ScriptedInput e;
    e.kind = InputKind::Paste;
    e.paste = "a?b";
    e.pasteReplaced = true;
    platform.input.push_back(e);
    QueueErrorAnswer();
    Press({});
    EXPECT_EQ(ScreenRow(ScreenRows).rfind(Message, 0), std::string::npos);
}

}  // namespace
