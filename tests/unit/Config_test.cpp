// WYN.DAT: the byte image, the repair of damaged files, where it is looked
// for and how it is written.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "Fixture.h"
#include "input/Macros.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "setup/Config.h"
#include "setup/Settings.h"
#include "shell/Startup.h"
#include "shell/State.h"

namespace {

// Checks the fixed-size block in which the editor keeps its setup and macros, from the byte layout
// up to keys pressed in the setup menu. Settings and Macros are global state: EncodeConfig turns
// them into a block and DecodeConfig fills them from one, returning a note that is empty when
// nothing was wrong. LoadConfig and SaveConfig add the file search, the warning and the screen
// message. Tests therefore usually encode an image first, call ResetState to wipe the globals,
// then load and compare, so that a value left in memory cannot pass for one that was read.
class ConfigTest : public EditorTest {
protected:
    // Encodes whatever Settings and Macros hold at the moment of the call. The string is built
    // with an explicit length because the block contains zero bytes, at which a C string would
    // end.
    std::string Encoded() {
        uint8_t image[ConfigBlockSize];
        EncodeConfig(image);
        return std::string(reinterpret_cast<const char*>(image), ConfigBlockSize);
    }
    // A sound image of the current settings, as bytes to edit.
    std::vector<uint8_t> Image() {
        std::vector<uint8_t> v(ConfigBlockSize);
        EncodeConfig(v.data());
        return v;
    }
    // Reads two bytes, low one first. The casts to uint8_t matter where char is signed: bytes EF
    // BE must give 0xBEEF, and a sign-extended EF would set all the upper bits. Both at and at + 1
    // must lie inside s.
    static uint16_t Word(const std::string& s, size_t at) {
        return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) |
                                     (static_cast<uint8_t>(s[at + 1]) << 8));
    }
};

TEST_F(ConfigTest, DefaultBytesAreTheStartUpRecord) {
    // Written out by hand rather than taken from the encoder, so that a change to the defaults or
    // to the order of fields shows up here.
    const uint8_t expected[SetupRecordSize] = {1, 0, 3, 1, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, DefaultSetupBytes, SetupRecordSize));
    // The start-up record encodes to exactly these bytes.
    EXPECT_EQ(Encoded().substr(0, SetupRecordSize),
              std::string(reinterpret_cast<const char*>(expected), SetupRecordSize));
}

TEST_F(ConfigTest, EveryFieldLandsAtItsOffsetLittleEndian) {
    // The two bytes of each number differ, so a swapped pair cannot go unnoticed: pageLength
    // 0x0102 must come out as 02 01.
    Settings = SetupRecord{.cursorType = 4,
                           .keyClick = true,
                           .colorSet = 7,
                           .bell = false,
                           .pageLength = 0x0102,
                           .leftMargin = 0x00F0,
                           .topMargin = 0x03E8,
                           .pageNumbers = true,
                           .wrapLength = 0x00FF,
                           .tabSpacing = 0x0008,
                           .autoIndent = false,
                           .dotsForSpaces = true,
                           .insertMode = false,
                           .exitAutoSave = true,
                           .autoSaveInterval = 0x0305,
                           .backupFile = true};
    // Macros and their keys count from 1. The first and last key of the first and last macro mark
    // the corners of the key table.
    Macros.keys[1][1] = 0x1234;
    Macros.keys[1][100] = 0xFFFF;
    Macros.keys[10][1] = 0x0141;
    Macros.keys[10][100] = 0xBEEF;
    Macros.lengths[1] = 2;  // keys beyond the length are still written as held
    Macros.lengths[10] = 100;
    const std::string s = Encoded();
    // 22 bytes of setup, 10 macros of 100 two-byte keys (2,000 bytes) and 10 two-byte lengths (20
    // bytes) make 2,042.
    ASSERT_EQ(s.size(), 2042u);
    const uint8_t record[SetupRecordSize] = {4,    1,    7, 0,    0x02, 0x01, 0xF0, 0x00,
                                             0xE8, 0x03, 1, 0xFF, 0x00, 0x08, 0x00, 0,
                                             1,    0,    1, 0x05, 0x03, 1};
    EXPECT_EQ(s.substr(0, 22), std::string(reinterpret_cast<const char*>(record), 22));
    // Key k of macro m lies at 22 + (m - 1) * 200 + (k - 1) * 2, and the length of macro m at 2022
    // + (m - 1) * 2. Key 100 of macro 10 is thus at 22 + 1800 + 198 = 2020, right before the
    // lengths. The two zero entries, key 2 of macro 1 and the length of macro 2, show that
    // neighbours are not written over.
    struct {
        size_t at;
        uint16_t value;
    } words[] = {
        {22, 0x1234}, {22 + 198, 0xFFFF}, {22 + 9 * 200, 0x0141}, {22 + 9 * 200 + 198, 0xBEEF},
        {24, 0},      {2022, 2},          {2022 + 18, 100},       {2024, 0},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.at);
        EXPECT_EQ(Word(s, w.at), w.value);
    }
}

TEST_F(ConfigTest, RoundTripIsByteExact) {
    Settings.colorSet = 6;
    Settings.wrapLength = 72;
    Settings.autoSaveInterval = 1000;
    Settings.exitAutoSave = true;
    // Gives each macro its own pattern of keys and a length within 0 to 100, so that decoding has
    // nothing to repair. Macro 3 gets length 27, and key 100 of macro 10 gets 10000 + 700 = 10700,
    // the values looked for below.
    for (int m = 1; m <= MacroCount; ++m) {
        for (int k = 1; k <= MacroMaxKeys; ++k)
            Macros.keys[m][k] = static_cast<uint16_t>(m * 1000 + k * 7);
        Macros.lengths[m] = static_cast<uint16_t>(m * 9 % 101);
    }
    const std::string first = Encoded();
    // Without this reset the checks would pass even if DecodeConfig stored nothing.
    ResetState();
    EXPECT_EQ(DecodeConfig(reinterpret_cast<const uint8_t*>(first.data()), first.size()), "");
    EXPECT_EQ(Settings.colorSet, 6);
    EXPECT_EQ(Settings.wrapLength, 72);
    EXPECT_EQ(Macros.lengths[3], 27);
    EXPECT_EQ(Macros.keys[10][100], 10700);
    // Comparing the whole block covers the keys and lengths that are not checked one by one.
    EXPECT_EQ(Encoded(), first);
}

TEST_F(ConfigTest, DamagedBlocksAreRepairedAndReported) {
    struct Case {
        const char* name;
        size_t at;  // byte to spoil, or SIZE_MAX for none
        uint8_t value;
        const char* note;  // part of the note the user sees
    };
    // Each case spoils one byte of an otherwise sound image. For two-byte numbers that may be the
    // high byte: 1 at offset 14 over a low byte of 0 makes a tab spacing of 256, and 4 at offset
    // 20 makes an interval of 1024. Offset 2022 + 4 is the low byte of macro 3's length.
    const Case cases[] = {
        {"colour 0", 2, 0, "colour set 3"},
        {"colour 9", 2, 9, "colour set 3"},
        {"cursor 0", 0, 0, "cursor type 1"},
        {"cursor 5", 0, 5, "cursor type 1"},
        {"macro length 101", 2022 + 4, 101, "100 keys"},
        {"flag 2", 15, 2, "read as on"},
        {"tab spacing 256", 14, 1, "out of range"},
        {"left margin 241", 6, 241, "out of range"},
        {"auto-save 1001 minutes", 20, 4, "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        Settings.colorSet = 5;
        Settings.cursorType = 2;
        std::vector<uint8_t> image = Image();
        image[c.at] = c.value;
        const std::string note = DecodeConfig(image.data(), image.size());
        EXPECT_NE(note.find("WYN.DAT damaged"), std::string::npos) << note;
        EXPECT_NE(note.find(c.note), std::string::npos) << note;
        // The note has to fit on one 80-column screen row.
        EXPECT_LE(note.size(), 80u);
        EXPECT_GE(Settings.colorSet, 1);
        EXPECT_LE(Settings.colorSet, 8);
        EXPECT_GE(Settings.cursorType, 1);
        EXPECT_LE(Settings.cursorType, 4);
        EXPECT_LE(Macros.lengths[3], 100);
    }
    // The repaired values themselves.
    ResetState();
    std::vector<uint8_t> image = Image();
    image[2] = 0;
    // A flag byte other than 0 or 1 counts as on.
    image[15] = 0x80;
    // Both bytes of macro 3's length become FF, that is 65535, which is cut to the 100 keys a
    // macro can hold rather than set to 0.
    image[2022 + 4] = 0xFF;
    image[2022 + 5] = 0xFF;
    (void)DecodeConfig(image.data(), image.size());
    EXPECT_EQ(Settings.colorSet, 3);
    EXPECT_TRUE(Settings.autoIndent);
    EXPECT_EQ(Macros.lengths[3], 100);
}

TEST_F(ConfigTest, AllOnesBlockGivesCorrectedValues) {
    // Every number reads as 65535 and every one-byte field as 255, so each repair rule applies at
    // once: flags turn on, macro lengths are cut to 100, and the other values checked here return
    // to their defaults.
    std::vector<uint8_t> image(ConfigBlockSize, 0xFF);
    const std::string note = DecodeConfig(image.data(), image.size());
    EXPECT_NE(note.find("WYN.DAT damaged"), std::string::npos);
    EXPECT_EQ(Settings.colorSet, 3);
    EXPECT_EQ(Settings.cursorType, 1);
    EXPECT_TRUE(Settings.keyClick);
    EXPECT_TRUE(Settings.backupFile);
    // Numbers the setup menu would refuse go back to their defaults.
    EXPECT_EQ(Settings.pageLength, 0);
    EXPECT_EQ(Settings.tabSpacing, 0);
    EXPECT_EQ(Settings.wrapLength, 0);
    EXPECT_EQ(Settings.leftMargin, 0);
    for (int m = 1; m <= MacroCount; ++m) EXPECT_EQ(Macros.lengths[m], 100) << m;
    // What is written back is sound.
    const std::string again = Encoded();
    ResetState();
    // An empty note here means that repaired values pass the decoder's own checks, so a damaged
    // file is not reported again once it has been saved.
    EXPECT_EQ(DecodeConfig(reinterpret_cast<const uint8_t*>(again.data()), again.size()), "");
}

TEST_F(ConfigTest, ShortBlockGivesDefaultsNeverZeros) {
    // Nothing, part of the setup record, and one byte less than a whole block.
    for (size_t size : {size_t{0}, size_t{10}, ConfigBlockSize - 1}) {
        SCOPED_TRACE(size);
        ResetState();
        Settings.colorSet = 8;
        Settings.bell = false;
        Macros.lengths[4] = 9;
        Macros.keys[4][1] = 'x';
        // The buffer is full-sized, so only the size argument says that the block is short. Its
        // zeros would give colour set 0 and a silent bell if they were used.
        std::vector<uint8_t> image(ConfigBlockSize, 0);
        const std::string note = DecodeConfig(image.data(), size);
        EXPECT_FALSE(note.empty());
        EXPECT_EQ(Settings.colorSet, 3);
        EXPECT_EQ(Settings.cursorType, 1);
        EXPECT_TRUE(Settings.bell);
        EXPECT_TRUE(Settings.insertMode);
        EXPECT_EQ(Macros.lengths[4], 0);
    }
}

TEST_F(ConfigTest, NoFileMeansDefaultsSilently) {
    Settings.colorSet = 8;
    Settings.tabSpacing = 4;
    Macros.lengths[2] = 3;
    Macros.keys[2][1] = 'q';
    LoadConfig();
    EXPECT_EQ(Settings.colorSet, 3);
    EXPECT_EQ(Settings.tabSpacing, 0);
    EXPECT_EQ(Macros.lengths[2], 0);
    EXPECT_EQ(Macros.keys[2][1], 'q');  // key words are left alone
    EXPECT_EQ(ConfigLoad.ConfigWarning, "");
    // The failed search for a file must not leave an error pending for a later I/O check to find.
    EXPECT_EQ(IOResult.PendingIOResult, 0);
}

TEST_F(ConfigTest, CurrentDirectoryWinsOverProgramDirectory) {
    const std::string progDir = dir + "/bin";
    ASSERT_EQ(mkdir(progDir.c_str(), 0700), 0);
    platform.programDir = progDir;
    // Two images that differ in colour set, so that the set loaded tells which of the two files
    // was read.
    Settings.colorSet = 5;
    const std::string five = Encoded();
    Settings.colorSet = 7;
    const std::string seven = Encoded();
    WriteFile("bin/WYN.DAT", seven);

    ResetState();
    LoadConfig();
    EXPECT_EQ(Settings.colorSet, 7) << "program directory used when the current one has none";

    WriteFile("WYN.DAT", five);
    ResetState();
    LoadConfig();
    EXPECT_EQ(Settings.colorSet, 5) << "current directory wins";

    // A trailing slash on the program directory changes nothing.
    ASSERT_EQ(unlink("WYN.DAT"), 0);
    platform.programDir = progDir + "/";
    ResetState();
    LoadConfig();
    EXPECT_EQ(Settings.colorSet, 7);
}

TEST_F(ConfigTest, FilesOfOtherSizesAndKinds) {
    Settings.colorSet = 4;
    Macros.lengths[1] = 1;
    Macros.keys[1][1] = 'z';
    const std::string image = Encoded();

    // Longer than a block: its first 2,042 bytes are used.
    WriteFile("WYN.DAT", image + std::string(5000 - image.size(), '\xFF'));
    ResetState();
    LoadConfig();
    EXPECT_EQ(Settings.colorSet, 4);
    EXPECT_EQ(Macros.keys[1][1], 'z');
    // Extra length is not damage, so no warning is given.
    EXPECT_EQ(ConfigLoad.ConfigWarning, "");

    // Read-only files load too.
    WriteFile("WYN.DAT", image);
    ASSERT_EQ(chmod("WYN.DAT", 0444), 0);
    ResetState();
    LoadConfig();
    EXPECT_EQ(Settings.colorSet, 4);
    // Write permission comes back before the file is written again below.
    ASSERT_EQ(chmod("WYN.DAT", 0644), 0);

    // Ten bytes: the defaults and a note for start-up to show.
    WriteFile("WYN.DAT", image.substr(0, 10));
    ResetState();
    LoadConfig();
    // The ten bytes include colour set 4 at offset 2, yet the default 3 comes out: a short file is
    // not used even for the fields it holds complete.
    EXPECT_EQ(Settings.colorSet, 3);
    EXPECT_EQ(Macros.lengths[1], 0);
    EXPECT_NE(ConfigLoad.ConfigWarning.find("WYN.DAT"), std::string::npos);
}

TEST_F(ConfigTest, UnreadableFileGivesDefaultsAndANote) {
    // A FIFO is found by name but is no file to read the block from.
    const std::string progDir = dir + "/bin";
    ASSERT_EQ(mkdir(progDir.c_str(), 0700), 0);
    // A plain blocking open of a FIFO for reading waits until a writer appears, and there is none
    // here, so a loader that did that would hang this test.
    ASSERT_EQ(mkfifo((progDir + "/WYN.DAT").c_str(), 0600), 0);
    platform.programDir = progDir;
    Settings.colorSet = 8;
    LoadConfig();
    EXPECT_EQ(Settings.colorSet, 3);
    // Unlike a missing file, one that is found but cannot be used has to be reported.
    EXPECT_FALSE(ConfigLoad.ConfigWarning.empty());
}

TEST_F(ConfigTest, SaveWritesTheBlockToTheCurrentDirectory) {
    const std::string progDir = dir + "/bin";
    ASSERT_EQ(mkdir(progDir.c_str(), 0700), 0);
    platform.programDir = progDir;
    Settings.colorSet = 2;
    WriteFile("bin/WYN.DAT", Encoded());
    ResetState();
    // Loads colour set 2 from the program directory. The save below must carry it into the current
    // directory's file together with the changes made here.
    LoadConfig();
    Settings.tabSpacing = 9;
    Macros.lengths[5] = 1;
    Macros.keys[5][1] = KeyEnter;
    SaveConfig();
    const std::string saved = ReadFile("WYN.DAT");
    ASSERT_EQ(saved.size(), 2042u);
    EXPECT_EQ(saved, Encoded());
    EXPECT_EQ(static_cast<uint8_t>(saved[2]), 2);
    EXPECT_EQ(Word(saved, 13), 9);
    // Key 1 of macro 5, at offset 822.
    EXPECT_EQ(Word(saved, 22 + 4 * 200), KeyEnter);
    // Offset 13 is the low byte of the tab spacing, which would be 9 had the save gone back to the
    // file that was loaded.
    EXPECT_EQ(ReadFile("bin/WYN.DAT")[13], 0) << "the program directory's file is not touched";
    const std::string saidSaved = "Setup saved as WYN.DAT in current directory";
    EXPECT_EQ(ScreenRow(25), saidSaved + std::string(80 - saidSaved.size(), ' '));
    EXPECT_EQ(IOResult.LastIOResult, 0);
}

TEST_F(ConfigTest, FailedSaveKeepsTheOldFileAndShowsNoSuccess) {
    // The old file holds the start-up settings, and colour set 8 and wrap length 60 are set only
    // afterwards, so even a partly written new block would differ from it.
    const std::string old = Encoded();
    WriteFile("WYN.DAT", old);
    Settings.colorSet = 8;
    Settings.wrapLength = 60;
    // Makes the platform's writes fail with code 150, which must reach both LastIOResult and the
    // message on row 25.
    platform.writeError = 150;
    SaveConfig();
    EXPECT_EQ(ReadFile("WYN.DAT"), old);
    EXPECT_EQ(IOResult.LastIOResult, 150);
    EXPECT_EQ(platform.FrameRow(25).substr(0, 40), "Disk is write-protected (Press any key) ");
    EXPECT_EQ(ScreenRow(25).find("Setup saved"), std::string::npos);
    EXPECT_EQ(Settings.colorSet, 8) << "the settings in memory stay as they are";
    EXPECT_EQ(Settings.wrapLength, 60);
}

}  // namespace

namespace {

// The saved setup as the setup menu (Shift+F1) writes it after other keys.
class ConfigKeysTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        PrepareMenus();
    }
};

// Ins flips the setting itself, so the next saved setup stores the mode in
// use; the cursor type is left alone.
TEST_F(ConfigKeysTest, InsModeReachesTheSavedSetup) {
    SetText("x");
    Settings.cursorType = 2;
    const struct {
        const char* name;
        uint8_t insertByte;
    } rows[] = {{"first Ins: overwrite", 0}, {"second Ins: insert again", 1}};
    // The rows depend on their order: insert mode starts on, and each pass flips the mode the
    // previous one left, giving 0 and then 1.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Ins flips the mode, Shift+F1 opens the setup menu, Esc leaves it and y agrees to the
        // save.
        Press("<Ins><S-F1><Esc>y");
        const std::string saved = ReadFile("WYN.DAT");
        ASSERT_EQ(saved.size(), ConfigBlockSize);
        // Byte 17 is the insert mode and byte 0 the cursor type.
        EXPECT_EQ(saved[17], r.insertByte);
        EXPECT_EQ(saved[0], 2);
    }
}

// A set chosen on a colour display comes up as set 1 on a monochrome one, and
// that is what a save from there stores.
TEST_F(ConfigKeysTest, ColourSetSavedOnColourLoadsAndSavesAsOneOnMonochrome) {
    const struct {
        bool monochrome;
        uint8_t stored;
    } rows[] = {{true, 1}, {false, 6}};
    // The colour row is the control: set 6 must survive there, so the change to 1 comes from the
    // monochrome display and not from loading or saving.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.monochrome ? "monochrome" : "colour");
        ResetState();
        Settings.colorSet = 6;
        uint8_t block[ConfigBlockSize];
        EncodeConfig(block);
        WriteFile("WYN.DAT", std::string(reinterpret_cast<char*>(block), ConfigBlockSize));
        // Puts the colour set back to 3, so that the 6 or 1 seen after Startup can only come from
        // the file.
        ResetState();
        PrepareMenus();
        platform.input.clear();
        // Set before Startup, which loads the file and fits the colour set to the display.
        platform.monochrome = r.monochrome;
        Startup("");
        EXPECT_EQ(Settings.colorSet, r.stored);
        Press("<S-F1><Esc>y");
        const std::string saved = ReadFile("WYN.DAT");
        ASSERT_EQ(saved.size(), ConfigBlockSize);
        EXPECT_EQ(saved[2], r.stored);
    }
}

}  // namespace
