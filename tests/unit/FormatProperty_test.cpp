// Random Linux texts (LF line ends, UTF-8 characters within and beyond the
// code page) read and written back unchanged come out byte for byte; edited
// by random editing commands that type no control character, the file written
// stays valid UTF-8 with no CR and no byte 26. WYN_PROPERTY_KEYS (default
// 200,000) sets the number of editing keys to a tenth of it, shared by the
// seeds: each batch of keys ends in a real save.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "CommandKeys.h"
#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Load.h"
#include "files/Save.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Cp437.h"
#include "platform/Unicode.h"
#include "screen/Menu.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

constexpr uint32_t Seeds[] = {3, 77, 2024, 65521};
constexpr long DefaultKeyCount = 200000;
constexpr int BatchKeys = 250;  // keys between two saves

long KeyCount() { return PropertyKeyCount(DefaultKeyCount); }

// A random Linux-lines UTF-8 file whose text takes about `textBytes` bytes,
// and that text as the window must hold it (its UTF-8, CR LF line ends).
struct LinuxText {
    std::string file, text;
};

// Characters beyond the code page: Latin, Cyrillic, CJK, an emoji, a
// combining mark, a flag's regional indicator, a zero-width joiner.
constexpr uint32_t Beyond[] = {0x142, 0x159,   0x436,  0x4E2D, 0x6587, 0x1F44D,
                               0x301, 0x1F1E9, 0x200D, 0x20AC, 0x2014, 0xFF21};

LinuxText RandomLinuxText(std::mt19937& rng, size_t textBytes) {
    LinuxText t;
    auto addCodePoint = [&t](uint32_t cp) {
        uint8_t bytes[4];
        const std::string utf8(reinterpret_cast<const char*>(bytes),
                               static_cast<size_t>(EncodeUtf8(cp, bytes)));
        t.file += utf8;
        t.text += utf8;
    };
    auto add = [&](uint8_t textByte) {
        if (textByte == Lf) {
            t.file += '\n';
            t.text += "\r\n";
        } else if (textByte >= 0x80) {
            addCodePoint(Cp437ToUnicode[textByte]);
        } else {
            t.file += static_cast<char>(textByte);
            t.text += static_cast<char>(textByte);
        }
    };
    // Every file has a line end and a character of more than one byte.
    add(static_cast<uint8_t>(0x80 + rng() % 128));
    add(Lf);
    while (t.text.size() < textBytes) {
        const uint32_t r = rng() % 100;
        if (r < 55) add(static_cast<uint8_t>(0x20 + rng() % 95));
        else if (r < 65) add(static_cast<uint8_t>(0x80 + rng() % 128));
        else if (r < 75) addCodePoint(Beyond[rng() % std::size(Beyond)]);
        else if (r < 88) add(Lf);
        else if (r < 94) add('\t');
        else {
            // The other control bytes and DEL are characters like any other.
            uint8_t b = static_cast<uint8_t>(rng() % 33);
            if (b == 32) b = 0x7F;
            if (b == Cr || b == EndOfTextByte || b == Lf) b = 0x01;
            add(b);
        }
    }
    return t;
}

// Editing keys that type no control character: printable characters, the
// code page's upper half, and the commands that change or move in the text.
const std::vector<KeyCode>& EditingKeys() {
    static const std::vector<KeyCode> keys = KeysOf(
        "<Left><Right><Up><Down><Home><End><PgUp><PgDn><C-Left><C-Right><C-Home><C-End>"
        "<C-PgUp><C-PgDn><Enter><C-Enter><Tab><S-Tab><Ins><Del><BS><M-w><M-y><M-c><M-j><M-f>"
        "<M-t><F5><S-F5><F6><S-F6><F7><F8><M-s><M-g><M-m><Esc>");
    return keys;
}

// Empty when bytes is valid UTF-8 with no CR and no 26, else the first fault.
std::string LinuxUtf8Fault(const std::string& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    for (size_t i = 0; i < bytes.size();) {
        if (p[i] == Cr) return "CR at " + std::to_string(i);
        if (p[i] == EndOfTextByte) return "byte 26 at " + std::to_string(i);
        uint32_t cp = 0;
        size_t used = 1;
        if (DecodeUtf8(p + i, bytes.size() - i, cp, used) != Utf8Status::Complete)
            return "invalid UTF-8 at " + std::to_string(i);
        i += used;
    }
    return "";
}

// text with every CR LF, lone CR and lone LF made a CR LF.
std::string LinesAsShown(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

class FormatPropertyTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Settings.backupFile = false;
    }
};

TEST_F(FormatPropertyTest, RandomLinuxTextsRoundTripExactly) {
    std::mt19937 rng(12);
    for (int round = 0; round < 120; ++round) {
        // Sizes from a few bytes to a nearly full window.
        const size_t size = round % 10 == 9 ? 60000 + rng() % 5000 : 1 + rng() % 8000;
        const LinuxText t = RandomLinuxText(rng, size);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(t.file.size()) +
                     " bytes");
        ResetState();
        Settings.backupFile = false;
        WriteFile("r.txt", t.file);
        LoadFileIntoWindow("r.txt");
        ASSERT_FALSE(Cur().partiallyRead);
        ASSERT_TRUE(Cur().format.linuxLines && Cur().format.utf8);
        ASSERT_EQ(Text(), t.text);
        SaveWindow(1);
        ASSERT_EQ(ReadFile("r.txt"), t.file);
    }
}

TEST_F(FormatPropertyTest, EditedLinuxTextsStayLinuxUtf8) {
    const long perSeed = KeyCount() / 10 / static_cast<long>(std::size(Seeds));
    long dispatched = 0;
    for (uint32_t seed : Seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        ResetState();
        platform.input.clear();
        PrepareMenus();
        Settings.backupFile = false;
        Settings.wrapLength = static_cast<uint16_t>(seed % 2 == 0 ? 0 : 20 + rng() % 60);
        Settings.autoIndent = (rng() & 1) != 0;
        Settings.insertMode = (rng() & 3) != 0;
        WriteFile("e.txt", RandomLinuxText(rng, 2000 + rng() % 6000).file);
        LoadFileIntoWindow("e.txt");
        ASSERT_TRUE(Cur().format.linuxLines && Cur().format.utf8);
        const std::vector<KeyCode>& table = EditingKeys();
        long step = 0;
        while (step < perSeed) {
            for (int i = 0; i < BatchKeys; ++i) {
                const uint32_t r = rng();
                if (r % 2 == 0) {
                    // Printable ASCII, the upper half or beyond: never a control byte.
                    const uint32_t c = (r >> 8) % 235;
                    platform.PushKey(c < 95    ? 0x20 + c
                                     : c < 223 ? 0x80 + (c - 95)
                                               : KeyUnicode | Beyond[c - 223]);
                } else {
                    platform.PushKey(table[(r >> 8) % table.size()]);
                }
            }
            while (platform.KeyWaiting() && !Prog.Hangup) {
                KeyCode key = ReadKeyCode();
                Dispatch(key);
                ++step;
            }
            Prog.Hangup = false;
            Macros.pendingInput.clear();
            Windows.currentWindow = 1;
            SaveWindow(1);
            const std::string written = ReadFile("e.txt");
            const std::string fault = LinuxUtf8Fault(written);
            ASSERT_EQ(fault, "") << "after " << step << " keys";
            // Read back in the window's format, the file gives the window's
            // lines again: each line end the window shows (a CR with or without
            // its LF) comes back as CR LF, and so does a lone LF.
            std::vector<uint8_t> back(MaxTextLength());
            const DecodeResult r =
                DecodeFile(reinterpret_cast<const uint8_t*>(written.data()), written.size(),
                           Cur().format, true, back.data(), back.size());
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(back.data()), r.written),
                      LinesAsShown(Text()))
                << "after " << step << " keys";
        }
        dispatched += step;
    }
    EXPECT_GE(dispatched, perSeed * static_cast<long>(std::size(Seeds)));
}

}  // namespace
