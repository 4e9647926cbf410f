// Macros read from a damaged WYN.DAT may hold key words that no keystroke
// gives. The paste pseudo key among them must not replay the last paste.
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "input/Macros.h"
#include "platform/KeyCodes.h"
#include "setup/Config.h"
#include "shell/State.h"

namespace {

class LoadedMacroKeysTest : public EditorTest {
protected:
    // A settings image whose macro 1 holds the given keys.
    static std::vector<uint8_t> ImageWithMacro1(const std::vector<uint16_t>& keys) {
        std::vector<uint8_t> image(ConfigBlockSize);
        EncodeConfig(image.data());
        for (size_t k = 0; k < keys.size(); ++k) {
            image[22 + 2 * k] = static_cast<uint8_t>(keys[k] & 0xFF);
            image[23 + 2 * k] = static_cast<uint8_t>(keys[k] >> 8);
        }
        image[2022] = static_cast<uint8_t>(keys.size());
        image[2023] = 0;
        return image;
    }
};

TEST_F(LoadedMacroKeysTest, PastePseudoKeysInALoadedMacroInsertNothing) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        std::string expected;  // the text after a paste of "pq" and Alt+1
    };
    const Case cases[] = {
        {"only paste keys", {KeyPaste, KeyPaste, KeyPaste}, "pq"},
        {"paste keys between letters", {'a', KeyPaste, 'b', KeyPaste}, "pqab"},
        {"a paste key last", {'x', KeyPaste}, "pqx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        const std::vector<uint8_t> image = ImageWithMacro1(c.keys);
        ASSERT_EQ(DecodeConfig(image.data(), image.size()), "");
        SetText("|", true);
        platform.PushPaste("pq");
        Press({376});  // Alt+1 plays macro 1
        EXPECT_EQ(Text(), c.expected);
        EXPECT_EQ(Cur().cursor.offset, c.expected.size() + 1);
        EXPECT_EQ(Macros.PlayDepth, 0);
    }
}

TEST_F(LoadedMacroKeysTest, AKeyTypedAfterAnAllPasteMacroStillArrives) {
    const std::vector<uint8_t> image = ImageWithMacro1({KeyPaste, KeyPaste});
    ASSERT_EQ(DecodeConfig(image.data(), image.size()), "");
    SetText("|", true);
    Press({376, 'z'});
    EXPECT_EQ(Text(), "z");
}

}  // namespace
