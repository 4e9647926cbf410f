// A typed character that the code page has no byte for: the decoder's pseudo
// key reaches the dispatcher, which refuses it as it refuses an unassigned key.
#include <cstring>
#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "platform/KeyDecoder.h"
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

}  // namespace
