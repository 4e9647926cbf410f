// The decoder's shortcut for plain printable bytes gives exactly the keys the
// full decoder gives them one by one, in every terminal family, and stops at
// the first byte the full decoder must see.
#include <gtest/gtest.h>

#include <string>

#include "platform/KeyDecoder.h"

namespace {

TEST(KeyDecoderPrintable, RunGivesWhatDecodingByteByByteGives) {
    for (KeyFamily family : {KeyFamily::Xterm, KeyFamily::LinuxConsole, KeyFamily::Rxvt}) {
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE("byte " + std::to_string(b) + ", family " +
                         std::to_string(static_cast<int>(family)));
            // The byte between two plain letters: the run must take all three or stop at it.
            const uint8_t bytes[] = {'a', static_cast<uint8_t>(b), 'z'};
            KeyCode keys[3] = {};
            const size_t run = DecodePrintableRun(bytes, sizeof bytes, keys);
            const Decoded alone = DecodeKey(bytes + 1, 2, family, 0);
            const bool plain = alone.kind == DecodeKind::Key && alone.used == 1 &&
                               alone.key == static_cast<KeyCode>(b);
            EXPECT_EQ(keys[0], 'a');
            if (run == 3) {
                EXPECT_TRUE(plain) << "the run took a byte the decoder reads otherwise";
                EXPECT_EQ(keys[1], b);
                EXPECT_EQ(keys[2], 'z');
            } else {
                EXPECT_EQ(run, 1u);
                EXPECT_FALSE(b >= 0x20 && b <= 0x7E) << "a printable byte ended the run";
            }
        }
    }
    KeyCode keys[3] = {};
    EXPECT_EQ(DecodePrintableRun(reinterpret_cast<const uint8_t*>("abc"), 0, keys), 0u);
    EXPECT_EQ(DecodePrintableRun(reinterpret_cast<const uint8_t*>("\x1b[A"), 3, keys), 0u);
}

}  // namespace
