// File formats: the window-kind rule (UTF-8 windows and byte windows), reading
// a file into the window's text with CR LF line ends, converting a file
// inserted into a window of the other kind, and writing each back as it was.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Fixture.h"
#include "ProcessHelpers.h"
#include "buffer/Window.h"
#include "files/Emergency.h"
#include "files/Format.h"
#include "files/JournalCodec.h"
#include "files/Load.h"
#include "files/Save.h"
#include "screen/Display.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/OptionsMenu.h"
#include "shell/Startup.h"
#include "shell/State.h"

namespace {

// The formats by their status-line letter.
constexpr FileFormat Own{};
// The values stand for linuxLines, utf8 and byteOrderMark in that order, so a change in the order
// of those fields would silently change what the tests expect.
constexpr FileFormat LinuxLines{true, false, false};
constexpr FileFormat Utf8Linux{true, true, false};
constexpr FileFormat Utf8Own{false, true, false};

// Works on a copy, so the constants above stay as they are and Mark cases can be built from either
// UTF-8 format.
FileFormat WithMark(FileFormat f) {
    f.byteOrderMark = true;
    return f;
}

// The tests compare these descriptions rather than the structs, so a failed check prints both
// formats in words, such as "linux-lines utf8 +mark".
std::string Describe(const FileFormat& f) {
    return std::string(f.linuxLines ? "linux-lines " : "own-lines ") + (f.utf8 ? "utf8" : "bytes") +
           (f.byteOrderMark ? " +mark" : "");
}

// "é" (82h), "│" (B3h), "½" (ABh), "°" (F8h), "α" (E0h) in UTF-8, and
// characters beyond the code page: "€", "中".
const std::string EAcute = "\xC3\xA9", Bar = "\xE2\x94\x82", Half = "\xC2\xBD", Degree = "\xC2\xB0",
                  Alpha = "\xCE\xB1", Euro = "\xE2\x82\xAC", Zhong = "\xE4\xB8\xAD";
// The UTF-8 byte-order mark. It belongs to the file only: the cases below expect window text
// without it and find it again in the saved file.
const std::string Mark = "\xEF\xBB\xBF";

class FormatTest : public EditorTest {
protected:
    // The base SetUp resets the editor state, so the setting is made after it. Tests that call
    // ResetState or Startup themselves make it again for the same reason.
    void SetUp() override {
        EditorTest::SetUp();
        Settings.backupFile = false;
    }

    // Reads name into window 1 as F3 would, then writes it back unchanged.
    std::string LoadAndSave(const std::string& name) {
        LoadFileIntoWindow(name);
        SaveWindow(1);
        return ReadFile(name);
    }
};

TEST(FormatDetection, TheWindowKindRule) {
    const struct {
        const char* what;
        std::string bytes;
        FileFormat format;
    } cases[] = {
        {"ASCII, LF only", "one\ntwo\n", Utf8Linux},
        {"ASCII, LF only, last line open", "one\ntwo", Utf8Linux},
        {"ASCII, CR LF", "one\r\ntwo\r\n", Own},
        {"CR LF and LF mixed", "one\r\ntwo\n", Own},
        {"lone CR", "one\rtwo", Own},
        {"ASCII, LF with a byte 26 at the end", "one\ntwo\x1a", Own},
        {"ASCII, LF with a byte 26 inside", "one\n\x1atwo\n", Own},
        {"empty", "", Own},
        {"ASCII only, no line end", "plain words", Own},
        {"byte-order mark with ASCII only", Mark + "plain", WithMark(Utf8Own)},
        {"byte-order mark alone", Mark, WithMark(Utf8Own)},
        {"byte-order mark with other UTF-8 and LF", Mark + "caf" + EAcute + "\n",
         WithMark(Utf8Linux)},
        {"UTF-8 within the code page, LF", "caf" + EAcute + "\n" + Bar + "\n", Utf8Linux},
        {"UTF-8 within the code page, no line end", "caf" + EAcute + " " + Bar + Half + Alpha,
         Utf8Own},
        {"UTF-8 with CR LF and a final 26", "caf" + EAcute + "\r\n\x1a", Utf8Own},
        {"UTF-8 with CR LF and no 26", "caf" + EAcute + "\r\n", Utf8Own},
        {"UTF-8 beyond the code page: euro, LF", "price 5" + Euro + "\n", Utf8Linux},
        {"UTF-8 beyond the code page: CJK", Zhong, Utf8Own},
        {"UTF-8 beyond the code page: emoji", "\xF0\x9F\x98\x80\n", Utf8Linux},
        {"UTF-8 heart, the glyph of 03h", "\xE2\x99\xA5", Utf8Own},
        {"Latin-1 with CR LF", "caf\xE9\r\n", Own},
        {"Latin-1 with LF", "caf\xE9\n", LinuxLines},
        {"code page bytes with LF", "caf\x82\n", LinuxLines},
        {"invalid: a lone lead byte", "caf\xC3", Own},
        {"invalid: overlong slash", "\xC0\xAF", Own},
        {"invalid: a surrogate", "\xED\xA0\x80", Own},
        {"byte-order mark before invalid bytes", Mark + "\xFF", Own},
        {"a character after eight bytes of ASCII, near the end", "abcdefgh" + EAcute + "\n",
         Utf8Linux},
        {"a character inside the eight bytes after eight of ASCII", "abcdefgh12" + EAcute + "456\n",
         Utf8Linux},
        {"bytes 00h-1Fh and 7Fh among UTF-8",
         std::string("\x00\x01\x03\x1f\x7f\t", 6) + EAcute + "\n", Utf8Linux},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileFormat f = DetectFormat(Bytes(c.bytes), c.bytes.size(), true);
        EXPECT_EQ(Describe(f), Describe(c.format));
    }
}

// Long files are told in one pass of pieces (16,384 bytes, sixteen bytes a
// step, the LFs summed every 4,064 bytes): a character across a piece's end,
// a fault or a CR far from the start, a 26 among the last bytes that are no
// whole step, and the LFs counted exactly wherever they stand.
TEST(FormatDetection, LongFilesAcrossThePassPieces) {
    // 40,001 bytes of ASCII lines of 41 (a line end every 41st byte, so the
    // LFs fall on every lane), then `what` written over them at `at`.
    const auto text = [](size_t at, const std::string& what) {
        std::string t;
        while (t.size() < 40001)
            t += t.size() % 41 == 40 ? '\n' : static_cast<char>('a' + t.size() % 23);
        t.replace(at, what.size(), what);
        return t;
    };
    const std::string Emoji = "\xF0\x9F\x98\x80";
    const struct {
        const char* what;
        std::string bytes;
        bool whole;
        FileFormat format;
    } cases[] = {
        {"ASCII only", text(0, ""), true, Utf8Linux},
        {"nothing but line ends (a lane's count near its limit)", std::string(40001, '\n'), true,
         Utf8Linux},
        {"two bytes across the first piece's end", text(16383, EAcute), true, Utf8Linux},
        {"three bytes across it", text(16382, Euro), true, Utf8Linux},
        {"four bytes across it", text(16381, Emoji), true, Utf8Linux},
        {"a character at the start of the second piece", text(16384, Bar), true, Utf8Linux},
        {"a lead byte alone at the first piece's end", text(16383, "\xC3"), true, LinuxLines},
        {"an invalid byte in the second piece", text(30000, "\xFF"), true, LinuxLines},
        {"a character, then an invalid byte two pieces on",
         text(10, EAcute).replace(35000, 1, "\xFF"), true, LinuxLines},
        {"a CR near the end", text(39990, "\r"), true, Own},
        {"a 26 as the last byte", text(40000, "\x1a"), true, Own},
        {"UTF-8 with a CR in the third piece", text(5, Zhong).replace(33000, 1, "\r"), true,
         Utf8Own},
        {"a character cut by the end of a partial read", text(0, "") + Euro.substr(0, 2), false,
         Utf8Linux},
        {"the same cut in a whole file", text(0, "") + Euro.substr(0, 2), true, LinuxLines},
        {"a byte-order mark and a long ASCII text", Mark + text(0, ""), true, WithMark(Utf8Linux)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t lfs = 99;
        const FileFormat f = DetectFormat(Bytes(c.bytes), c.bytes.size(), c.whole, &lfs);
        EXPECT_EQ(Describe(f), Describe(c.format));
        const auto want = static_cast<size_t>(std::count(c.bytes.begin(), c.bytes.end(), '\n'));
        EXPECT_EQ(lfs, f.linuxLines ? want : 0u);
    }
}

TEST(FormatDetection, ACharacterCutByTheEndOfAPartialReadIsNoFault) {
    // Two of the three bytes of the bar end the sample. In a partial read the rest may still
    // follow, so the é before it decides for UTF-8; at the true end of the file the same bytes are
    // a fault and only the Linux lines remain.
    const std::string start = EAcute + "ab\n" + Bar.substr(0, 2);
    EXPECT_EQ(Describe(DetectFormat(Bytes(start), start.size(), false)), Describe(Utf8Linux));
    EXPECT_EQ(Describe(DetectFormat(Bytes(start), start.size(), true)), Describe(LinuxLines));
}

TEST(FormatConversion, DecodeAndEncodeEachKind) {
    const struct {
        const char* what;
        std::string file;
        FileFormat format;
        std::string text;  // what the window holds
    } cases[] = {
        {"own", "a\r\nb\x82", Own, "a\r\nb\x82"},
        {"Linux lines keep other control bytes", std::string("a\nb\0\tc\n", 7), LinuxLines,
         std::string("a\r\nb\0\tc\r\n", 9)},
        {"Linux lines with code page bytes", "caf\x82\n", LinuxLines, "caf\x82\r\n"},
        {"UTF-8 with Linux lines", "caf" + EAcute + "\n" + Bar + Zhong + "\n", Utf8Linux,
         "caf" + EAcute + "\r\n" + Bar + Zhong + "\r\n"},
        {"UTF-8 with own lines", "caf" + EAcute + "\r\n" + Alpha + Euro, Utf8Own,
         "caf" + EAcute + "\r\n" + Alpha + Euro},
        {"byte-order mark", Mark + "x" + EAcute + "\n", WithMark(Utf8Linux), "x" + EAcute + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t out[256];
        const DecodeResult r =
            DecodeFile(Bytes(c.file), c.file.size(), c.format, c.format.utf8, out, sizeof out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), r.written), c.text);
        EXPECT_EQ(r.consumed, c.file.size());
        EXPECT_FALSE(r.endByte);
        EXPECT_FALSE(r.replaced);
        std::string back = c.format.byteOrderMark ? Mark : "";
        EncodeText(Bytes(c.text), c.text.size(), c.format, back);
        EXPECT_EQ(back, c.file);
    }
}

TEST(FormatConversion, AFileOfTheOtherKindIsConverted) {
    const struct {
        const char* what;
        std::string file;
        FileFormat format;
        bool textUtf8;
        std::string text;
        bool replaced;
    } cases[] = {
        {"code page bytes into UTF-8 text", std::string("caf\x82\r\n\x01\xB3", 8), Own, true,
         "caf" + EAcute + "\r\n\x01" + Bar, false},
        {"code page bytes with Linux lines into UTF-8 text", "\x82\n", LinuxLines, true,
         EAcute + "\r\n", false},
        {"UTF-8 of the code page into bytes", "caf" + EAcute + "\n" + Bar, Utf8Linux, false,
         "caf\x82\r\n\xB3", false},
        {"a heart into bytes is the byte of its glyph", "\xE2\x99\xA5", Utf8Own, false, "\x03",
         false},
        {"UTF-8 beyond the code page into bytes", "5" + Euro + Zhong + "!", Utf8Own, false, "5?\?!",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t out[256];
        const DecodeResult r =
            DecodeFile(Bytes(c.file), c.file.size(), c.format, c.textUtf8, out, sizeof out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), r.written), c.text);
        EXPECT_EQ(r.consumed, c.file.size());
        EXPECT_EQ(r.replaced, c.replaced);
    }
}

TEST(FormatConversion, DecodeStopsAtA26AndWhereTheRoomEnds) {
    const std::string file =
        "ab\ncd\x1a"
        "ef";
    uint8_t out[16];
    DecodeResult r = DecodeFile(Bytes(file), file.size(), LinuxLines, false, out, sizeof out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), r.written), "ab\r\ncd");
    EXPECT_TRUE(r.endByte);
    EXPECT_EQ(r.consumed, 5u);  // the 26 itself
    // Three bytes of room: the LF's CR LF would not fit whole, so neither goes in.
    r = DecodeFile(Bytes(file), file.size(), LinuxLines, false, out, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), r.written), "ab");
    EXPECT_FALSE(r.endByte);
    EXPECT_EQ(r.consumed, 2u);
    // A UTF-8 character cut by the end of the bytes read is left for later.
    const std::string cut = "x" + Bar.substr(0, 2);
    r = DecodeFile(Bytes(cut), cut.size(), Utf8Own, true, out, sizeof out);
    EXPECT_EQ(r.written, 1u);
    EXPECT_EQ(r.consumed, 1u);
    // And one that the room would cut, in each kind of file and text.
    const std::string whole = "ab" + Zhong + "\n";
    for (const FileFormat& f : {Utf8Own, Utf8Linux}) {
        r = DecodeFile(Bytes(whole), whole.size(), f, true, out, 4);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), r.written), "ab");
        EXPECT_EQ(r.consumed, 2u);
    }
    const std::string bytes = "ab\x82";
    r = DecodeFile(Bytes(bytes), bytes.size(), Own, true, out, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), r.written), "ab");
}

// The "linux" setting brings UTF-8 along with the LF line ends; a value that is not known, such as
// "dos", gives the editor's own format.
TEST(FormatConversion, NewFileSetting) {
    EXPECT_EQ(Describe(NewFileFormat("linux")), Describe(Utf8Linux));
    EXPECT_EQ(Describe(NewFileFormat("")), Describe(Own));
    EXPECT_EQ(Describe(NewFileFormat("dos")), Describe(Own));
}

TEST_F(FormatTest, EachKindRoundTripsAndShowsItsLetter) {
    const struct {
        const char* what;
        std::string file;
        std::string text;   // the window's text after reading
        std::string saved;  // the file after writing it back unchanged
        char letter;        // status line position 56
        bool utf8;          // a UTF-8 window
    } cases[] = {
        {"editor's own", "one\r\ntwo\x1a", "one\r\ntwo", "one\r\ntwo\x1a", ' ', false},
        {"editor's own without a final 26 gains it", "one\r\ntwo", "one\r\ntwo", "one\r\ntwo\x1a",
         ' ', false},
        {"ASCII with LF", "#!/bin/sh\necho hi\n", "#!/bin/sh\r\necho hi\r\n",
         "#!/bin/sh\necho hi\n", 'U', true},
        {"ASCII with LF, last line open", "a\n\nb", "a\r\n\r\nb", "a\n\nb", 'U', true},
        {"UTF-8 with LF", "caf" + EAcute + "\n" + Bar + " " + Zhong + "\n",
         "caf" + EAcute + "\r\n" + Bar + " " + Zhong + "\r\n",
         "caf" + EAcute + "\n" + Bar + " " + Zhong + "\n", 'U', true},
        {"UTF-8 with CR LF and a 26", "caf" + EAcute + "\r\n\x1a", "caf" + EAcute + "\r\n",
         "caf" + EAcute + "\r\n\x1a", '8', true},
        {"UTF-8 with CR LF and no 26 gains none", "5" + Euro + "\r\nx", "5" + Euro + "\r\nx",
         "5" + Euro + "\r\nx", '8', true},
        {"byte-order mark with LF", Mark + "x" + Half + "\n", "x" + Half + "\r\n",
         Mark + "x" + Half + "\n", 'U', true},
        {"byte-order mark with CR LF", Mark + "x\r\n", "x\r\n", Mark + "x\r\n", '8', true},
        {"not UTF-8, LF", "caf\x82\n", "caf\x82\r\n", "caf\x82\n", 'L', false},
        {"Latin-1, CR LF", "caf\xE9\r\n", "caf\xE9\r\n", "caf\xE9\r\n\x1a", ' ', false},
        {"ASCII without a line end", "word", "word", "word\x1a", ' ', false},
        {"empty", "", "", "\x1a", ' ', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        Settings.backupFile = false;
        WriteFile("f", c.file);
        LoadFileIntoWindow("f");
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Cur().format.utf8, c.utf8);
        EXPECT_FALSE(Cur().modified);
        EXPECT_FALSE(Cur().partiallyRead);
        EXPECT_EQ(BuildStatusLine()[55], c.letter);
        SaveWindow(1);
        EXPECT_EQ(ReadFile("f"), c.saved);
        EXPECT_EQ(ErrorShown(), "");
    }
}

TEST_F(FormatTest, AnEditIsWrittenInTheFilesFormat) {
    const struct {
        const char* what;
        std::string file;
        std::string saved;  // after "ä" and a new line typed at the start
    } cases[] = {
        {"editor's own", "x\r\ny\x1a", "\x84\r\nx\r\ny\x1a"},
        {"ASCII with LF", "x\ny\n", "\xC3\xA4\nx\ny\n"},
        {"not UTF-8, LF", "x\x82\ny\n", "\x84\nx\x82\ny\n"},
        {"UTF-8 with LF", "x" + EAcute + "\ny\n", "\xC3\xA4\nx" + EAcute + "\ny\n"},
        {"UTF-8 with CR LF and a 26", "x" + EAcute + "\r\ny\x1a",
         "\xC3\xA4\r\nx" + EAcute + "\r\ny\x1a"},
        {"UTF-8 with CR LF and no 26", "x" + Zhong + "\r\ny", "\xC3\xA4\r\nx" + Zhong + "\r\ny"},
        {"byte-order mark", Mark + "x\n", Mark + "\xC3\xA4\nx\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        Settings.backupFile = false;
        WriteFile("f", c.file);
        LoadFileIntoWindow("f");
        Press("\x84<Enter>");
        ASSERT_TRUE(Cur().modified);
        SaveWindow(1);
        EXPECT_EQ(ReadFile("f"), c.saved);
    }
}

TEST_F(FormatTest, ALineEndSplitAtColumnZeroIsStillAnLf) {
    // The cursor stands on the LF of a pair after Ctrl+Left from the next
    // line's start; what is typed there goes between the CR and the LF.
    WriteFile("f", "a\nb\n");
    LoadFileIntoWindow("f");
    // The text is a, CR, LF, b, CR, LF, so offset 3 is the first LF.
    SetCursor(3);
    ASSERT_EQ(Cur().cursor.column, 0);
    Type("x");
    ASSERT_EQ(Text(), "a\rx\nb\r\n");
    SaveWindow(1);
    // The typed x leaves a lone CR before it and a lone LF after it. Each is written as one LF, so
    // one line end has become two.
    EXPECT_EQ(ReadFile("f"), "a\nx\nb\n");
}

TEST_F(FormatTest, TypedControlBytesInALinuxWindow) {
    // A 26 typed on purpose is written as it stands; a CR typed is a line end
    // in the window and is written as the Linux line end.
    WriteFile("f", "ab\n");
    LoadFileIntoWindow("f");
    SetCursor(2);
    Press("<C-z><C-m>");  // the bytes 26 and 13
    SaveWindow(1);
    EXPECT_EQ(ReadFile("f"), "a\x1a\nb\n");
}

TEST_F(FormatTest, DeletingAUtf8CharacterRemovesAllOfIt) {
    WriteFile("f", "caf" + EAcute + "!\n");
    LoadFileIntoWindow("f");
    SetCursor(4);
    Press("<Del>");
    SaveWindow(1);
    EXPECT_EQ(ReadFile("f"), "caf!\n");
}

TEST_F(FormatTest, ShiftF2KeepsTheFormatAndSaveAsWritesTheBackupUntouched) {
    Settings.backupFile = true;
    const std::string file = "a" + EAcute + "\nb\n";
    WriteFile("f.txt", file);
    LoadFileIntoWindow("f.txt");
    Type("z");
    Press("<S-F2>g.txt<Enter>");
    EXPECT_EQ(ReadFile("g.txt"), "za" + EAcute + "\nb\n");
    EXPECT_EQ(ReadFile("f.txt"), file);
    SaveWindow(1);  // g.txt again: its backup is the old g.txt as it stood
    EXPECT_EQ(ReadFile("g.BAK"), "za" + EAcute + "\nb\n");
}

TEST_F(FormatTest, InsertedFileIsConvertedIntoTheWindowsKind) {
    const struct {
        const char* what;
        std::string window, inserted;
        std::string text;   // the window's text after Shift+F3 at its start
        std::string saved;  // its file after F2
        bool message;       // "Some pasted characters ..." for a "?"
    } cases[] = {
        {"UTF-8 file into a byte window", "keep\r\n\x1a", "in" + EAcute + "\nserted\n",
         "in\x82\r\nserted\r\nkeep\r\n", "in\x82\r\nserted\r\nkeep\r\n\x1a", false},
        {"characters beyond the code page into a byte window", "keep\r\n\x1a", Zhong + Euro + "\n",
         "??\r\nkeep\r\n", "??\r\nkeep\r\n\x1a", true},
        {"code page file into a UTF-8 window", "k" + Zhong + "\n", "\x82\xB3\r\n\x1a",
         EAcute + Bar + "\r\nk" + Zhong + "\r\n", EAcute + Bar + "\nk" + Zhong + "\n", false},
        {"UTF-8 file into a UTF-8 window", "k\n", Zhong + "\r\n", Zhong + "\r\nk\r\n",
         Zhong + "\nk\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        Settings.backupFile = false;
        WriteFile("window", c.window);
        WriteFile("inserted", c.inserted);
        LoadFileIntoWindow("window");
        const FileFormat before = Cur().format;
        InsertFileAt("inserted", Cur().cursor);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Describe(Cur().format), Describe(before));
        EXPECT_EQ(
            ScreenRow(ScreenRows).rfind("Some pasted characters are not in the character set", 0) ==
                0,
            c.message);
        SaveWindow(1);
        EXPECT_EQ(ReadFile("window"), c.saved);
    }
}

TEST_F(FormatTest, EmergencyFilesAreWrittenInTheFormat) {
    WriteFile("f", "x" + Bar + "\n");
    LoadFileIntoWindow("f");
    Type("y");
    const std::vector<std::string> written = EmergencySave();
    // The names come back as full paths, and the file lands beside the original in the scratch
    // directory.
    ASSERT_EQ(written, std::vector<std::string>{dir + "/f.SAV"});
    EXPECT_EQ(ReadFile("f.SAV"), "yx" + Bar + "\n");
}

TEST_F(FormatTest, NewFilesTakeTheSetting) {
    const struct {
        const char* what;
        const char* setting;  // WYN_NEWFILE, nullptr = unset
        bool keepBytes;       // --bytes
        std::string saved;
    } cases[] = {
        {"unset", nullptr, false, "\x82\r\n\x1a"},
        {"linux", "linux", false, EAcute + "\n"},
        {"linux with --bytes", "linux", true, "\x82\r\n\x1a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        platform.env.clear();
        if (c.setting != nullptr) platform.env["WYN_NEWFILE"] = c.setting;
        Startup("new.txt", c.keepBytes);
        Settings.backupFile = false;
        Press("\x82<Enter>");
        SaveWindow(1);
        EXPECT_EQ(ReadFile("new.txt"), c.saved);
        // Alt+N starts another new file in the same format.
        Press("<M-n>");
        EXPECT_EQ(Describe(Cur().format), Describe(c.setting && !c.keepBytes ? Utf8Linux : Own));
        ASSERT_EQ(std::remove("new.txt"), 0);
    }
}

TEST_F(FormatTest, AltNAndANewNameForgetTheFormat) {
    WriteFile("f", "a\n");
    LoadFileIntoWindow("f");
    EXPECT_EQ(Describe(Cur().format), Describe(Utf8Linux));
    Press("<M-n>");
    EXPECT_EQ(Describe(Cur().format), Describe(Own));
    LoadFileIntoWindow("f");
    LoadFileIntoWindow("missing.txt");
    EXPECT_EQ(Describe(Cur().format), Describe(Own));
}

TEST_F(FormatTest, BytesOptionReadsAndWritesUnconverted) {
    const std::string file = "caf" + EAcute + "\nb\n";
    WriteFile("f", file);
    Startup("f", true);
    Settings.backupFile = false;
    // Nothing is converted on the way in: é remains two bytes and the LFs stay bare. On the way
    // out the text counts as the editor's own format, which adds the final 26.
    EXPECT_EQ(Text(), file);
    EXPECT_EQ(BuildStatusLine()[55], ' ');
    SaveWindow(1);
    EXPECT_EQ(ReadFile("f"), file + "\x1a");
}

TEST_F(FormatTest, TheLimitCountsTheWindowsBytes) {
    // 30,000 "│" are 90,000 bytes of UTF-8: read in part, no character cut.
    std::string file;
    for (int i = 0; i < 30000; ++i) file += Bar;
    file += "\n";
    WriteFile("wide", file);
    QueueErrorAnswer();
    LoadFileIntoWindow("wide");
    EXPECT_TRUE(Cur().partiallyRead);
    EXPECT_TRUE(Cur().format.utf8);
    EXPECT_EQ((Cur().length - 1) % 3, 0);
    EXPECT_EQ(Text(), file.substr(0, Cur().length - 1u));
    // 40,000 LFs become 80,000 text bytes: only part fits.
    ResetState();
    WriteFile("tall", std::string(40000, '\n'));
    LoadFileIntoWindow("tall");
    EXPECT_TRUE(Cur().partiallyRead);
    EXPECT_EQ(Cur().length % 2, 1);  // no CR LF was cut in two
    EXPECT_EQ(ErrorShown(), "File too large. Only partially read (Press any key)");
}

TEST_F(FormatTest, ALinuxFileThatJustFitsIsReadWhole) {
    // With its LFs made CR LF the text takes exactly the room a window has.
    const size_t room = MaxTextLength() - 1;
    for (const size_t lines : {size_t{1}, size_t{1000}, size_t{30000}}) {
        SCOPED_TRACE(lines);
        for (const size_t extra : {size_t{0}, size_t{1}}) {
            SCOPED_TRACE(extra);
            ResetState();
            Settings.backupFile = false;
            std::string file(room - 2 * lines + extra, 'a');
            for (size_t i = 0; i < lines; ++i) file += "\n";
            WriteFile("fit", file);
            LoadFileIntoWindow("fit");
            EXPECT_EQ(Cur().partiallyRead, extra != 0);
            if (extra != 0) continue;
            EXPECT_EQ(Cur().length, MaxTextLength());
            SaveWindow(1);
            EXPECT_EQ(ReadFile("fit"), file);
        }
    }
}

TEST_F(FormatTest, AnInsertedFileWithA26InsideSaysSo) {
    WriteFile("own", "keep\x1a");
    WriteFile("ins", "in\nserted\x1arest\n");
    LoadFileIntoWindow("own");
    // The bell count is taken and the answer queued before the call, because InsertFileAt shows
    // the error and waits for its key before it returns.
    const int bells = platform.bells;
    QueueErrorAnswer();
    InsertFileAt("ins", Cur().cursor);
    ExpectErrorShown(bells, "File has an end-of-file byte inside: only partially read");
    EXPECT_EQ(Text(),
              "in\nserted"
              "keep");                  // a 26 makes it no Linux file: read as bytes
    EXPECT_FALSE(Cur().partiallyRead);  // the window's own file is whole
}

// eof-byte: the final 26 always written in a byte window (as ever), or only
// where the file as read had one, and for a new file of the editor's own format.
TEST_F(FormatTest, TheFinalByte26AsTheOptionSays) {
    const struct {
        const char* name;
        std::string file;     // as read; empty: the file is new
        bool asRead;          // eof-byte = as-read
        std::string written;  // after "x" typed at the start
    } rows[] = {
        {"a Windows file, always", "a\r\nb\r\n", false, "xa\r\nb\r\n\x1a"},
        {"a Windows file, as read", "a\r\nb\r\n", true, "xa\r\nb\r\n"},
        {"the editor's own, as read", "a\r\n\x1a", true, "xa\r\n\x1a"},
        {"UTF-8 with CR LF, as read", "caf" + EAcute + "\r\n", true, "xcaf" + EAcute + "\r\n"},
        // A UTF-8 window writes its 26 only where the file had one, either way.
        {"UTF-8 with CR LF, always", "caf" + EAcute + "\r\n", false, "xcaf" + EAcute + "\r\n"},
        {"UTF-8 with CR LF and a 26, as read", "caf" + EAcute + "\r\n\x1a", true,
         "xcaf" + EAcute + "\r\n\x1a"},
        {"a Linux file, always", "a\n", false, "xa\n"},
        {"a new file, as read", "", true, "x\x1a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::remove("f");
        if (!row.file.empty()) WriteFile("f", row.file);
        Startup("f");
        Settings.backupFile = false;
        if (row.asRead) SetOption(Opt("eof-byte", "as-read"));
        Type("x");
        SaveWindow(1);
        EXPECT_EQ(ReadFile("f"), row.written);
        // Unchanged, the file comes back byte for byte.
        if (!row.file.empty() && row.asRead) {
            WriteFile("f", row.file);
            EXPECT_EQ(LoadAndSave("f"), row.file);
        }
    }
}

// final-newline = keep: a Linux file that ended with a line end gets one
// back when the text has lost it; no other file changes.
TEST_F(FormatTest, TheFinalLineEndKept) {
    const struct {
        const char* name;
        std::string file;
        const char* keys;  // from the end of the text
        bool keep;
        std::string written;
    } rows[] = {
        {"typed on the empty last line", "#!/bin/sh\necho hi\n", "ls", true,
         "#!/bin/sh\necho hi\nls\n"},
        {"the same as typed", "#!/bin/sh\necho hi\n", "ls", false, "#!/bin/sh\necho hi\nls"},
        {"the last line end deleted", "a\nb\n", "<BS>", true, "a\nb\n"},
        {"a file that had none", "a\nb", "c", true, "a\nbc"},
        {"a text ending with its line end", "a\n", "b<Enter>", true, "a\nb\n"},
        {"everything deleted", "a\n", "<BS><BS>", true, ""},
        {"a Windows file", "a\r\n", "b", true, "a\r\nb\x1a"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ResetState();
        Settings.backupFile = false;
        if (row.keep) SetOption(Opt("final-newline", "keep"));
        WriteFile("f", row.file);
        LoadFileIntoWindow("f");
        Press("<C-PgDn>");
        Press(row.keys);
        SaveWindow(1);
        EXPECT_EQ(ReadFile("f"), row.written);
        EXPECT_FALSE(Cur().modified);
    }
}

TEST_F(FormatTest, NewFilesOptionGivesNewFilesTheLinuxFormat) {
    // On the command line, as -o new-files=linux; a new Linux file counts as
    // one that ends with its line end.
    OptionAssignment linux, keep;
    std::string problem;
    ASSERT_TRUE(ParseOptionAssignment("new-files=linux", linux, problem));
    ASSERT_TRUE(ParseOptionAssignment("final-newline=keep", keep, problem));
    linux.source = keep.source = OptionSource::CommandLine;
    Startup({"new.sh"}, false, false, {linux, keep});
    Settings.backupFile = false;
    EXPECT_EQ(Describe(Cur().format), Describe(Utf8Linux));
    Press("#!/bin/sh<Enter>echo caf\x82");
    SaveWindow(1);
    EXPECT_EQ(ReadFile("new.sh"), "#!/bin/sh\necho caf" + EAcute + "\n");
    // --bytes keeps new files in the editor's own format.
    Startup({"other.sh"}, true, false, {linux});
    EXPECT_EQ(Describe(Cur().format), Describe(Own));
}

// The rule of tabs = auto, on a text as a window holds it (CR LF line ends).
TEST(FormatDetection, TheTabRule) {
    std::string line500;
    for (int i = 1; i < 500; ++i) line500 += "line " + std::to_string(i) + "\r\n";
    const struct {
        const char* what;
        std::string name, text;
        bool tabs;
    } rows[] = {
        {"Makefile", "/src/Makefile", "all:\r\n", true},
        {"GNUmakefile", "GNUmakefile", "", true},
        {"makefile", "/a/b/makefile", "x = 1\r\n", true},
        {"a .mk file", "/src/rules.mk", "", true},
        {"makefile.txt is not one", "makefile.txt", "a\r\n", false},
        {"a Makefile directory's file", "/Makefile/notes", "a\r\n", false},
        {"MAKEFILE in capitals", "MAKEFILE", "a\r\n", false},
        {"\".mk\" alone", "/src/.mk", "", true},
        {"a leading tab in line 1", "a.c", "\tint x;\r\nint y;\r\n", true},
        {"a leading tab only in line 500", "a.c", line500 + "\tlast\r\n", true},
        {"tabs only inside lines", "a.c", "int\tx;\r\ny\t=\t1;\t\r\n", false},
        {"spaces before a tab", "a.c", "  \tx\r\n", false},
        {"a tab after a lone CR", "a.c", "a\r\tb", true},
        {"no tab at all", "notes", "    indented\r\n", false},
        {"empty and unnamed", "", "", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string text = " " + row.text + "\x1a";  // text[1..length], the final 26 at length
        EXPECT_EQ(TabsAsRead(row.name, reinterpret_cast<const uint8_t*>(text.data()),
                             static_cast<uint32_t>(text.size() - 1)),
                  row.tabs);
    }
}

TEST_F(FormatTest, AWindowTypesTabsAsTheOptionAndItsFileSay) {
    WriteFile("Makefile", "all:\n\techo hi\n");
    WriteFile("indented.c", "int f() {\n\treturn 0;\n}\n");
    WriteFile("inside.c", "int\tx;\n");
    WriteFile("bytes.c", "\tx = '\x82';\n");         // not UTF-8: a byte window, L
    WriteFile("crlf.c", "\tx = \"\xC3\xA9\";\r\n");  // UTF-8 with CR LF: 8
    WriteFile("own.c", "\tx;\r\n\x1a");              // the editor's own format
    const struct {
        const char* name;
        bool autoTabs, tabTabs;  // types tabs with tabs = auto, with tabs = tab
        char letter;
    } rows[] = {
        {"Makefile", true, true, 'U'},  {"indented.c", true, true, 'U'},
        {"inside.c", false, true, 'U'}, {"bytes.c", true, true, 'L'},
        {"crlf.c", true, true, '8'},    {"own.c", false, false, ' '},
    };
    for (const char* tabs : {"auto", "spaces", "tab"}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " with tabs = " + tabs);
            const std::string setting = tabs;
            SetOption(setting == "auto"     ? Opt("tabs", "auto")
                      : setting == "spaces" ? Opt("tabs", "spaces")
                                            : Opt("tabs", "tab"));
            ApplyOptions();
            LoadFileIntoWindow(row.name);
            EXPECT_EQ(BuildStatusLine()[55], row.letter);
            const bool types = setting == "auto" ? row.autoTabs : setting == "tab" && row.tabTabs;
            EXPECT_EQ(Cur().typesTabs, types);
            EXPECT_EQ(BuildStatusLine()[75], types ? 'T' : ' ');
            // Every Linux window shows tab stops; the editor's own shows the glyph.
            EXPECT_EQ(Cur().tabWidth, row.letter == ' ' ? 0 : 8);
        }
    }
    // The rule is the text as read: a leading tab typed later changes nothing,
    // and a change of the option applies to the windows open at once.
    SetOption(Opt("tabs", "auto"));
    ApplyOptions();
    LoadFileIntoWindow("inside.c");
    Press("<Enter><C-PgUp>");
    Cur().text[1] = '\t';
    EXPECT_FALSE(Cur().typesTabs);
    SetOption(Opt("tabs", "tab"));
    ApplyOptions();
    EXPECT_TRUE(Cur().typesTabs);
    Options.value[OptNumber("tab-width")] = 4;
    ApplyOptions();
    EXPECT_EQ(Cur().tabWidth, 4);
}

}  // namespace

// A save writes the file's bytes as they are made, in pieces: whatever the
// size of the pieces (a CR LF cut between two, a piece smaller than the
// byte-order mark), they are the bytes of the whole file at once.
TEST_F(FormatTest, TheFileIsMadeInPiecesOfAnySizeAsAWhole) {
    const std::string text = "one\r\ntwo\rthree\r\n\r\n" + EAcute + "\r\nlast\r";
    const FileFormat own{}, linuxUtf8{true, true, false, false, true},
        marked{true, true, true, false, false}, crLfUtf8{false, true, true, true, false};
    for (const FileFormat& f : {own, linuxUtf8, marked, crLfUtf8}) {
        for (const bool keep : {false, true}) {
            SetOption(keep ? Opt("final-newline", "keep") : Opt("final-newline", "as-typed"));
            SetText(text);
            Cur().format = f;
            std::string converted;
            size_t length = 0;
            const uint8_t* whole = WindowFileBytes(Cur(), converted, length);
            const std::string expected(reinterpret_cast<const char*>(whole), length);
            for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{1000}}) {
                SCOPED_TRACE("format bits " + std::to_string(JournalFormatBits(f)) + ", keep " +
                             std::to_string(keep) + ", pieces of " + std::to_string(piece));
                WindowFileSource source(Cur());
                EXPECT_EQ(source.Length(), expected.size());
                for (int twice = 0; twice < 2; ++twice) {
                    source.Restart();
                    std::string made;
                    std::vector<uint8_t> buf(piece);
                    while (made.size() < source.Length()) {
                        const size_t n = source.Fill(buf.data(), piece);
                        ASSERT_GT(n, 0u);
                        made.append(reinterpret_cast<const char*>(buf.data()), n);
                    }
                    EXPECT_EQ(made, expected);
                }
            }
        }
    }
}

// The same with long lines, which go sixteen bytes a step: a line end at every
// place of a step and of a piece (CR LF, CR alone, LF alone, the CR LF cut by
// the piece's end, the text ending in a CR), the length counted alike, and
// the text's checksum summed on the way.
TEST_F(FormatTest, LongLinesAreMadeInPiecesOfAnySizeAsAWhole) {
    const char* const ends[] = {"\r\n", "\r", "\n", "\r\n\r\n"};
    std::string text;
    for (size_t line = 0; line < 300; ++line)
        text += std::string(line % 41, static_cast<char>('a' + line % 26)) + ends[line % 4];
    const FileFormat linuxUtf8{true, true, false, false, true};
    for (const std::string& t : {text, text + "tail\r", text + "x"}) {
        SetText(t);
        Cur().format = linuxUtf8;
        std::string converted;
        size_t length = 0;
        const uint8_t* whole = WindowFileBytes(Cur(), converted, length);
        const std::string expected(reinterpret_cast<const char*>(whole), length);
        for (const size_t piece : {size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{33},
                                   size_t{4096}, size_t{1} << 20}) {
            SCOPED_TRACE("text of " + std::to_string(t.size()) + " bytes, pieces of " +
                         std::to_string(piece));
            WindowFileSource source(Cur());
            EXPECT_EQ(source.Length(), expected.size());
            std::string made;
            std::vector<uint8_t> buf(piece);
            uint32_t sum = 0;
            while (made.size() < expected.size()) {
                // The text's sum, taken as it is given, is there once all of it is.
                EXPECT_FALSE(source.TextChecksumGiven(sum)) << made.size();
                const size_t n = source.Fill(buf.data(), piece);
                ASSERT_GT(n, 0u);
                made.append(reinterpret_cast<const char*>(buf.data()), n);
            }
            EXPECT_EQ(made, expected);
            ASSERT_TRUE(source.TextChecksumGiven(sum));
            EXPECT_EQ(sum, TextChecksum(Cur()));
        }
    }
}

// With large-files = on a window takes each file whole: past 65,534 bytes of
// text, by its conversion (LFs that become CR LF, UTF-8 of the other kind
// inserted) as by its size, and a save gives the file back byte for byte.
TEST_F(FormatTest, WithLargeFilesEveryFileIsReadWhole) {
    SetOption(Opt("large-files", "on"));
    std::string bars;
    for (int i = 0; i < 30000; ++i) bars += Bar;
    bars += "\n";
    std::string lines;
    for (int i = 0; i < 40000; ++i) lines += "line " + std::to_string(i) + "\n";
    const struct {
        const char* name;
        std::string file;
    } rows[] = {
        {"tall", std::string(40000, '\n')},
        {"wide", bars},
        {"lines", lines},
        {"crlf", std::string(300000, 'x') + "\r\n" + std::string(1000, 'y') + "\x1A"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(row.name, row.file);
        LoadFileIntoWindow(row.name);
        EXPECT_FALSE(Cur().partiallyRead);
        EXPECT_EQ(ErrorShown(), "");
        EXPECT_GT(Cur().length, SmallTextLength);
        SaveWindow(1);
        EXPECT_EQ(ReadFile(row.name), row.file);
    }
    // Code page bytes inserted into a large UTF-8 window become its UTF-8.
    LoadFileIntoWindow("wide");
    WriteFile("cp", std::string(70000, '\xB3') + "\r\n");
    Cur().cursor = PosAt(1);
    InsertFileAt("cp", Cur().cursor);
    std::string bar70000;
    for (int i = 0; i < 70000; ++i) bar70000 += Bar;
    EXPECT_EQ(Text(), bar70000 + "\r\n" + bars.substr(0, bars.size() - 1) + "\r\n");
}

// A file whose text the memory cannot hold is not read at all, also when
// only its line ends would not fit; the window then stands for a file read
// in part, so that no save can put its empty text in the file's place.
TEST_F(FormatTest, AFileTooLargeForTheMemoryIsRefusedWhole) {
    const struct {
        const char* name;
        std::string file;
    } rows[] = {
        {"big", std::string(300000, 'b')},
        {"lines", std::string(200000, '\n')},  // 200,000 bytes, 400,000 of text
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ResetState();
        SetOption(Opt("large-files", "on"));
        Windows.storeLimit = 256 * 1024;
        WriteFile(row.name, row.file);
        LoadFileIntoWindow(row.name);
        EXPECT_EQ(ErrorShown(), "File too large for the memory: not read (Press any key)");
        EXPECT_EQ(Text(), "");
        EXPECT_TRUE(Cur().partiallyRead);
        EXPECT_FALSE(Cur().modified);
    }
    // Smaller files still come in whole.
    ResetState();
    SetOption(Opt("large-files", "on"));
    Windows.storeLimit = 256 * 1024;
    WriteFile("small", std::string(100000, 's'));
    LoadFileIntoWindow("small");
    EXPECT_FALSE(Cur().partiallyRead);
    EXPECT_EQ(Cur().length, 100001u);
}
