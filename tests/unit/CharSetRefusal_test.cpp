// A typed character beyond the code page: the decoder gives it as KeyUnicode;
// a byte window takes the byte of a control byte's glyph and refuses any
// other as it refuses an unassigned key, while a UTF-8 window types it as
// itself (never as a control byte). Recording a macro refuses it everywhere.
#include <cstring>
#include <string>

#include "Fixture.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "input/Macros.h"
#include "platform/KeyDecoder.h"
#include "screen/Menu.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

constexpr const char* Refusal = "Character not in the character set";

class CharSetRefusalTest : public EditorTest {
protected:
    std::string MessageRow() const {
        std::string row = ScreenRow(25);
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    }
};

TEST_F(CharSetRefusalTest, CharactersWithoutAByteAreRefusedWithoutWaiting) {
    struct Row {
        const char* name;
        const char* bytes;  // as the terminal sends them
    };
    const Row rows[] = {
        {"o slash (Alt+X through tmux in xterm)", "\xc3\xb8"},
        {"euro sign", "\xe2\x82\xac"},
        {"emoji", "\xf0\x9f\x98\x80"},
        {"kitty report of the euro sign", "\x1b[8364u"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Decoded d = DecodeKey(reinterpret_cast<const uint8_t*>(r.bytes), std::strlen(r.bytes),
                                    KeyFamily::Xterm, 0);
        ASSERT_EQ(d.kind, DecodeKind::Key);
        EXPECT_EQ(d.used, std::strlen(r.bytes));
        ResetState();
        Settings.bell = true;
        SetText("ab|c", true);
        const TextPos before = Cur().cursor;
        const int bells = platform.bells;
        // The key after it is read as a key: nothing waited for one.
        Press({d.key, 'x'});
        EXPECT_EQ(platform.bells, bells + 1);
        EXPECT_EQ(Text(), "abxc");
        EXPECT_EQ(Cur().cursor.column, before.column + 1);
        // The message stood until that key came.
        ResetState();
        SetText("abc");
        Press({d.key});
        EXPECT_EQ(MessageRow(), Refusal);
        EXPECT_EQ(Text(), "abc");
        EXPECT_FALSE(Cur().modified);
    }
}

TEST_F(CharSetRefusalTest, WithTheBellOffOnlyTheMessageShows) {
    Settings.bell = false;
    SetText("abc");
    Press("<NotInCharSet>");
    EXPECT_EQ(platform.bells, 0);
    EXPECT_EQ(MessageRow(), Refusal);
}

// Typed as the terminal sends them: ☺, ♥, §, →, ł and 中.
const struct {
    const char* name;
    const char* typed;  // UTF-8
    int byteWindow;     // the byte a byte window takes, -1: refused
} Typed[] = {
    {"white smiling face", "\xE2\x98\xBA", 0x01},
    {"heart", "\xE2\x99\xA5", 0x03},
    {"section sign", "\xC2\xA7", 0x15},
    {"right arrow", "\xE2\x86\x92", 0x1A},
    {"l with stroke", "\xC5\x82", -1},
    {"CJK", "\xE4\xB8\xAD", -1},
};

KeyCode Decode(const char* typed) {
    const Decoded d =
        DecodeKey(reinterpret_cast<const uint8_t*>(typed), std::strlen(typed), KeyFamily::Xterm, 0);
    EXPECT_EQ(d.kind, DecodeKind::Key);
    return d.key;
}

TEST_F(CharSetRefusalTest, EachKindOfWindowTakesATypedCharacterItsWay) {
    for (const auto& t : Typed) {
        SCOPED_TRACE(t.name);
        const KeyCode key = Decode(t.typed);
        ASSERT_TRUE(IsUnicodeKey(key));
        // A UTF-8 window: the character itself, not the control byte of its glyph.
        ResetState();
        SetText("a|b", true);
        Cur().format.utf8 = true;
        Press({key});
        EXPECT_EQ(Text(), std::string("a") + t.typed + "b");
        EXPECT_EQ(MessageRow(), "") << "no end-of-file warning, no refusal";
        // A byte window: the code page byte, or the refusal.
        ResetState();
        SetText("a|b", true);
        Press({key});
        if (t.byteWindow < 0) {
            EXPECT_EQ(Text(), "ab");
            EXPECT_EQ(MessageRow(), Refusal);
        } else {
            EXPECT_EQ(Text(), std::string("a") + static_cast<char>(t.byteWindow) + "b");
        }
    }
}

TEST_F(CharSetRefusalTest, APromptOfEachKindTakesTheCharacterItsWay) {
    // The notation names ♥ and 中 by the keys the terminal's bytes decode to.
    ASSERT_EQ(KeysOf("\xE2\x99\xA5\xE4\xB8\xAD"),
              (std::vector<KeyCode>{Decode("\xE2\x99\xA5"), Decode("\xE4\xB8\xAD")}));
    SetText("x\x03y");
    Press("<F4>\xE2\x99\xA5<Enter><Enter>");
    EXPECT_EQ(Search.FindString, "\x03");
    EXPECT_EQ(Cur().cursor.offset, 2);
    ResetState();
    SetText("x\xE2\x99\xA5\xE4\xB8\xAD");
    Cur().format.utf8 = true;
    Press("<F4>\xE4\xB8\xAD<Enter><Enter>");
    EXPECT_EQ(Search.FindString, "\xE4\xB8\xAD");
    EXPECT_EQ(Cur().cursor.offset, 5);
}

TEST_F(CharSetRefusalTest, RecordingAMacroRefusesACharacterBeyondTheCodePage) {
    // In a UTF-8 window é records as 82h, the code WYN.DAT keeps; ł cannot be kept.
    SetText("|", true);
    Cur().format.utf8 = true;
    Press("<M-d>1<Enter>\xC3\xA9\xC5\x82x<M-d>");
    EXPECT_EQ(Text(), "\xC3\xA9x");
    // The refusal is recorded as a byte window's refusal always was.
    EXPECT_EQ(Macros.lengths[1], 3);
    EXPECT_EQ(Macros.keys[1][1], 0x82);
    EXPECT_EQ(Macros.keys[1][2], KeyNotInCharSet);
    EXPECT_EQ(Macros.keys[1][3], 'x');
    // Played in a UTF-8 window the code page character types its UTF-8, in a
    // byte window its byte.
    Press("<M-1>");
    EXPECT_EQ(Text(), "\xC3\xA9x\xC3\xA9x");
    Windows.currentWindow = 2;
    SetText("|", true);
    Press("<M-1>");
    EXPECT_EQ(Text(), "\x82x");
}

}  // namespace
