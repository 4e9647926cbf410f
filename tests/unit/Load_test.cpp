// Loading files into a window and inserting them at the cursor.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "files/Save.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "shell/State.h"

namespace {

// Checks how bytes on disk become the text of the current window, first through direct calls of
// LoadFileIntoWindow and InsertFileAt, later through the prompts behind F3 and Shift+F3. A test
// writes a file into the fixture's directory, runs one of these, then reads back the shared window
// state: text, cursor, mark, flags and the error shown. Text offsets count from 1, and the length
// includes the end-of-text byte, so an empty text has length 1. FullPathName is also tested alone,
// because a loaded window takes its name from it.
class LoadTest : public EditorTest {
protected:
    // An error that waits for a key with nothing queued can raise the hangup flag; rows that
    // expect errors lower it before they start.
    void Relax() { Prog.Hangup = false; }
};

TEST_F(LoadTest, FileBytesBecomeTheText) {
    std::string every;
    // The counter is an int because a one-byte counter could never reach 256 and the loop would
    // not end.
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    const std::string inside =
        "File has an end-of-file byte inside: only partially read (Press any key)";
    // A text that holds a CR keeps its LFs as they are; without any CR, each LF becomes CR LF, so
    // the 5 bytes of the last row give 6. A 26 ends the text, and the load counts as partial if
    // anything but more 26s follows. Rows with NUL bytes give their length, since a plain literal
    // would end at the NUL.
    const struct {
        const char* what;
        std::string file;
        std::string text;
        bool partial;  // the text stopped at a 26 before the file's last byte
    } cases[] = {
        {"saved by the editor", "one\r\ntwo\x1a", "one\r\ntwo", false},
        {"no final 26", "one\rtwo\n", "one\rtwo\n", false},
        {"26 in the middle",
         std::string("ab\x1a"
                     "cd\x1a",
                     6),
         "ab", true},
        {"empty", "", "", false},
        {"every byte value", every, every.substr(0, 26), true},
        // DOS programs padded a file with 26s up to a whole 128-byte record.
        {"padded with 26s to its record", "one\r\ntwo" + std::string(128 - 8, '\x1a'), "one\r\ntwo",
         false},
        {"padded, then another byte", "one\r\ntwo" + std::string(119, '\x1a') + "x", "one\r\ntwo",
         true},
        {"a 26 and something else, then 26s", std::string("ab\x1a\x1a\r\x1a\x1a", 7), "ab", true},
        {"lone LF and NUL bytes beside a CR", std::string("a\nb\0c\r", 6),
         std::string("a\nb\0c\r", 6), false},
        {"LF line ends and NUL bytes", std::string("a\nb\0c", 5), std::string("a\r\nb\0c", 6),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        WriteFile("f.txt", c.file);
        LoadFileIntoWindow("f.txt");
        EXPECT_EQ(Text(), c.text);
        // The end byte sits at the index equal to the length, because the first character is at
        // index 1.
        EXPECT_EQ(Cur().text[Cur().length], EndOfTextByte);
        // The name was given relative, but the window keeps the full path.
        EXPECT_EQ(Cur().fileName, dir + "/f.txt");
        EXPECT_FALSE(Cur().modified);
        EXPECT_EQ(Cur().mark, 0);
        EXPECT_EQ(Cur().cursor, (TextPos{1, 1, 1}));
        EXPECT_EQ(Cur().partiallyRead, c.partial);
        EXPECT_EQ(ErrorShown(), c.partial ? inside : "");
    }
}

// 65,533 bytes are kept at most; with the end byte the length is then 65,534. One byte more
// already makes the load partial, and 10 MB shows that the surplus does no harm.
TEST_F(LoadTest, SizeAtTheLimitLoadsWholeAndOneMoreIsPartial) {
    const struct {
        size_t size;
        size_t kept;
        bool partial;
    } cases[] = {{65533, 65533, false}, {65534, 65533, true}, {10 * 1024 * 1024, 65533, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        ResetState();
        Relax();
        std::string file(c.size, 'x');
        // Byte kept - 1 of the file lands at text index kept, so finding the E there proves that
        // nothing was shifted or lost at the edge.
        file[c.kept - 1] = 'E';  // the last byte that fits
        WriteFile("big", file);
        LoadFileIntoWindow("big");
        EXPECT_EQ(Cur().length, c.kept + 1);
        EXPECT_EQ(Cur().text[c.kept], 'E');
        EXPECT_EQ(Cur().partiallyRead, c.partial);
        EXPECT_FALSE(Cur().modified);
        EXPECT_EQ(ErrorShown(),
                  c.partial ? "File too large. Only partially read (Press any key)" : "");
    }
}

// The window takes the full name even when nothing could be read, so a later save has a target.
// Opening a FIFO that has no writer would normally block, and /dev/zero never ends, so both must
// be refused rather than read.
TEST_F(LoadTest, WhatCannotBeReadLeavesAnEmptyNamedWindow) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    const struct {
        std::string name;
        std::string error;
    } cases[] = {
        {"sub", "File acces denied (Press any key)"},
        {"fifo", "File acces denied (Press any key)"},
        {"/dev/zero", "File acces denied (Press any key)"},
        {"missing/file.txt", "Path not found (Press any key)"},
        {"new.txt", ""},  // a new file: the bell only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        Relax();
        // Old text makes the empty result meaningful: the load has to clear it even on failure.
        SetText("old text");
        // Reset per row, so that the single bell expected below belongs to this load. A new file
        // rings it too, though it shows no error.
        platform.bells = 0;
        LoadFileIntoWindow(c.name);
        EXPECT_EQ(Text(), "");
        std::string full;
        ASSERT_TRUE(FullPathName(c.name, full));
        EXPECT_EQ(Cur().fileName, full);
        EXPECT_FALSE(Cur().modified);
        EXPECT_EQ(ErrorShown(), c.error);
        EXPECT_EQ(platform.bells, 1);
    }
}

TEST_F(LoadTest, ReadOnlyFileLoads) {
    WriteFile("ro.txt", "read me");
    ASSERT_EQ(chmod("ro.txt", 0444), 0);
    LoadFileIntoWindow("ro.txt");
    EXPECT_EQ(Text(), "read me");
    EXPECT_EQ(ErrorShown(), "");
}

// An empty name means no file at all: the window's name becomes empty, not the directory with a
// slash that FullPathName gives for "". The changed text is dropped without a question, which is
// asked on the F3 path instead.
TEST_F(LoadTest, EmptyNameGivesAnUnnamedEmptyWindow) {
    SetText("something");
    Cur().fileName = "/x/y";
    Cur().modified = true;
    LoadFileIntoWindow("");
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Cur().fileName, "");
    EXPECT_FALSE(Cur().modified);
}

TEST_F(LoadTest, InsertedFileBecomesTheBlock) {
    std::string text(120, '.');
    SetText(text);
    // Offset 50 is the 50th character, so 49 characters stay in front of the inserted file.
    SetCursor(50);
    Cur().savedCount = 2;
    Cur().savedPositions[1] = 20;  // before the insertion: stays
    Cur().savedPositions[2] = 60;  // behind it: moves by what was kept
    std::string file;
    for (int i = 0; i < 100; ++i) file += static_cast<char>('a' + i % 26);
    WriteFile("ins", file);
    InsertFileAt("ins", Cur().cursor);
    EXPECT_EQ(Cur().cursor.offset, 50);
    // The cursor stays at the start of the insertion and the mark goes just behind it: 50 + 100 =
    // 150.
    EXPECT_EQ(Cur().mark, 150);
    EXPECT_TRUE(Cur().modified);
    EXPECT_EQ(Text(), text.substr(0, 49) + file + text.substr(49));
    EXPECT_EQ(Cur().savedPositions[1], 20);
    // Saved positions are numbered from 1, and those behind the insertion shift by the bytes kept:
    // 60 + 100 = 160.
    EXPECT_EQ(Cur().savedPositions[2], 160);
    EXPECT_EQ(ErrorShown(), "");
}

TEST_F(LoadTest, InsertStopsAtAByte26) {
    SetText("[]");
    SetCursor(2);
    Cur().savedCount = 1;
    // This position equals the cursor offset, the edge case: it moves along with the text behind
    // the insertion.
    Cur().savedPositions[1] = 2;
    // The length 14 covers ten digits, the 26 and three letters. Just the ten digits are kept, so
    // mark and saved position both become 2 + 10 = 12.
    WriteFile("ins", std::string("0123456789\x1axyz", 14));
    InsertFileAt("ins", Cur().cursor);
    EXPECT_EQ(Text(), "[0123456789]");
    EXPECT_EQ(Cur().mark, 12);
    EXPECT_EQ(Cur().savedPositions[1], 12);
}

// With nothing inserted the mark equals the cursor, giving a block of no length, yet the window
// still counts as modified.
TEST_F(LoadTest, InsertingAnEmptyFileMarksTheCursor) {
    SetText("abc");
    SetCursor(3);
    WriteFile("empty", "");
    InsertFileAt("empty", Cur().cursor);
    EXPECT_EQ(Text(), "abc");
    EXPECT_TRUE(Cur().modified);
    EXPECT_EQ(Cur().mark, 3);
}

TEST_F(LoadTest, InsertIntoANearlyFullTextTakesTheRoom) {
    SetText(std::string(65500, 'o'));
    SetCursor(1);
    WriteFile("ins", std::string(100, 'i'));
    InsertFileAt("ins", Cur().cursor);
    // 65,500 characters leave room for 33 of the 100 before the limit of 65,533; the end byte
    // completes the maximum length.
    EXPECT_EQ(Cur().length, MaxTextLength());
    EXPECT_EQ(Text().substr(0, 34), std::string(33, 'i') + "o");
    // The mark follows what was kept, not the file size: 1 + 33 = 34.
    EXPECT_EQ(Cur().mark, 34);
    EXPECT_FALSE(Cur().partiallyRead);  // the window's own file is not cut by a save
    EXPECT_EQ(ErrorShown(), "File too large. Only partially read (Press any key)");
}

// A missing file must leave text, flag and mark alone. The mark starts at 2 so that a reset to 0
// or to the cursor would show.
TEST_F(LoadTest, FailedInsertChangesNothing) {
    SetText("keep|", true);
    Cur().mark = 2;
    InsertFileAt("nothere", Cur().cursor);
    EXPECT_EQ(Text(), "keep");
    EXPECT_FALSE(Cur().modified);
    EXPECT_EQ(Cur().mark, 2);
    EXPECT_EQ(ErrorShown(), "");
}

TEST_F(LoadTest, FullPathNames) {
    std::string parent = dir.substr(0, dir.rfind('/'));
    // A directory directly under the root has its last slash at index 0, which would leave the
    // parent empty.
    if (parent.empty()) parent = "/";
    // Names are resolved as text without asking the disk: no directory "sub" is created here, yet
    // "./sub/../b" works. A ".." at the root stays at the root, and a trailing slash is dropped
    // except for the root and the empty name.
    const struct {
        std::string name, full;
    } cases[] = {
        {"a.txt", dir + "/a.txt"},
        {"Mixed.TXT", dir + "/Mixed.TXT"},
        {"./sub/../b", dir + "/b"},
        {"sub//c/", dir + "/sub/c"},
        {"..", parent},
        {"/x/../../y", "/y"},
        {"/", "/"},
        {"/../..", "/"},
        {"", dir + "/"},
        {"~/n", dir + "/~/n"},  // no shell expansion
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string full;
        ASSERT_TRUE(FullPathName(c.name, full));
        EXPECT_EQ(full, c.full);
    }
}

TEST_F(LoadTest, FullPathNameTakesWhatLinuxTakes) {
    // A full path of up to 4,095 bytes, each component up to 255.
    const std::string component(255, 'n');
    std::string longest;
    while (longest.size() + 1 + component.size() <= 4095) longest += "/" + component;
    // Fifteen components of 256 bytes with their slashes make 3,840; a slash and 254 more bytes
    // reach 4,095. Adding one "x" gives a last component of 255, still allowed, so that row fails
    // by total length alone.
    longest += "/" + std::string(4095 - longest.size() - 1, 'e');
    ASSERT_EQ(longest.size(), 4095u);
    // The limits apply to the resolved path: a 300-byte component passes when ".." removes it
    // again.
    const struct {
        const char* name;
        std::string path;
        bool taken;
    } cases[] = {
        {"a 255-byte component", "/" + component, true},
        {"a 256-byte component", "/" + component + "x", false},
        {"4,095 bytes", longest, true},
        {"4,096 bytes", longest + "x", false},
        // Relative names count the directory in front of them.
        {"a relative 300-byte component", std::string(300, 'r'), false},
        {"a long component taken away by ..", "/" + std::string(300, 'r') + "/..", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string full = "unchanged";
        EXPECT_EQ(FullPathName(c.path, full), c.taken);
        // Relative names and names with ".." come out changed, so they are not compared with the
        // input.
        if (c.taken && c.path[0] == '/' && c.path.find("..") == std::string::npos) {
            EXPECT_EQ(full, c.path);
        }
        // A refusal must not touch the output string.
        if (!c.taken) { EXPECT_EQ(full, "unchanged"); }
    }
}

// Unlike a file that cannot be read, a name that cannot be resolved leaves the window unnamed. The
// error's wording is left open; only the key prompt at its end is checked.
TEST_F(LoadTest, TooLongNameIsRefusedWithItsOwnError) {
    SetText("text");
    Cur().fileName = dir + "/t";
    LoadFileIntoWindow(std::string(300, 'z'));
    EXPECT_EQ(Cur().fileName, "");
    EXPECT_EQ(Text(), "");
    const std::string shown = ErrorShown();
    EXPECT_NE(shown.find(" (Press any key)"), std::string::npos) << shown;
}

TEST_F(LoadTest, F3LoadsTheTypedName) {
    WriteFile("b.txt", "bee");
    Press("<F3>b.txt<Enter>");
    EXPECT_EQ(Text(), "bee");
    EXPECT_EQ(Cur().fileName, dir + "/b.txt");
}

// The question about changes comes after the file name has been entered, hence the answer follows
// Enter. Esc at the question, or at the name a save asks for, abandons the load as well.
TEST_F(LoadTest, F3OnAChangedText) {
    WriteFile("b.txt", "bee");
    const struct {
        const char* what;
        const char* answer;  // key notation
        std::string text;
    } cases[] = {
        {"N discards the changes", "n", "bee"},
        {"Esc keeps everything", "<Esc>", "changed"},
        {"Y on an unnamed window then Esc at the name", "y<Esc>", "changed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        SetText("changed");
        Cur().modified = true;
        Press(std::string("<F3>b.txt<Enter>") + c.answer);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Cur().modified, c.text == "changed");
        // The flag would be up if a prompt had still been waiting after the queued keys ran out.
        EXPECT_FALSE(Prog.Hangup);
    }
}

TEST_F(LoadTest, F3YesSavesFirst) {
    WriteFile("b.txt", "bee");
    SetText("mine");
    Cur().fileName = dir + "/mine.txt";
    Cur().modified = true;
    Press("<F3>b.txt<Enter>y");
    // The save adds a final 26, and it must happen before the load replaces the text.
    EXPECT_EQ(ReadFile("mine.txt"), "mine\x1a");
    EXPECT_EQ(Text(), "bee");
}

TEST_F(LoadTest, F3EscAndEmptyAnswer) {
    SetText("stay");
    Cur().fileName = dir + "/s";
    Press("<F3><Esc>");
    EXPECT_EQ(Text(), "stay");
    EXPECT_EQ(Cur().fileName, dir + "/s");
    // Erase the default answer, then Enter on nothing.
    std::string erase;
    // The prompt offers the window's own name, so it takes one Backspace per character, starting
    // from the end, to empty it.
    for (size_t i = 0; i < Cur().fileName.size(); ++i) erase += "<BS>";
    Press("<F3><End>" + erase + "<Enter>");
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(Cur().fileName, "");
}

TEST_F(LoadTest, ShiftF3InsertsAtTheCursor) {
    WriteFile("part", "XY");
    SetText("ab|cd", true);
    Press("<S-F3>part<Enter>");
    EXPECT_EQ(Text(), "abXYcd");
    EXPECT_EQ(Cur().mark, 5);
    // The cursor stays at 3, in front of "XY", and the mark is at 3 + 2 = 5.
    EXPECT_EQ(Cur().cursor.offset, 3);
    EXPECT_EQ(Loading.LoadName, "part");  // used as typed
}

TEST_F(LoadTest, ShiftF3WithAWildcardUsesThePicker) {
    WriteFile("only.txt", "picked");
    SetText("|", true);
    Press("<S-F3><Enter><Enter>");  // "*.*" as offered, then the one entry
    EXPECT_EQ(Text(), "picked");
    EXPECT_EQ(Loading.LoadName, dir + "/only.txt");
}

TEST_F(LoadTest, AFileThatDoesNotExistLeavesRowTwentyFiveAsItWas) {
    const struct {
        const char* name;
        const char* message;  // what row 25 held before
    } rows[] = {{"a message stays", "earlier note"}, {"the status line stays due", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        SetText("abc");
        ShowMessage(r.message);
        // Whether the status line is due depends on the message just shown, so it is recorded
        // before the insert and must be the same after it.
        const bool due = Screen.StatusLineDue;
        platform.bells = 0;
        InsertFileAt("absent.txt", Cur().cursor);
        EXPECT_EQ(Screen.StatusLineDue, due);
        EXPECT_EQ(Text(), "abc");
        EXPECT_EQ(Row(25), r.message);
        EXPECT_EQ(platform.bells, 1);
    }
}

TEST_F(LoadTest, InsertedFileKeepsTheCursorPositionTrue) {
    // A cursor on the LF of a CR LF (column 0) and one on an ordinary byte.
    const struct {
        const char* what;
        std::string text;
        uint32_t cursor;
    } cases[] = {
        {"between CR and LF", "\r\nabc", 2},
        {"start of a line", "ab\r\ncd", 5},
        {"middle of a line", "abcd", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        WriteFile("in.txt", "xy");
        SetText(c.text);
        SetCursor(c.cursor);
        InsertFileAt("in.txt", Cur().cursor);
        const TextPos p = Cur().cursor;
        // The expected line and column are computed from the text after the insertion. In the
        // first row "xy" lands between CR and LF, so offset 2 no longer holds the LF and the old
        // column 0 would be stale.
        const TextPos want = PosAt(c.cursor);
        EXPECT_EQ(p.offset, c.cursor);
        EXPECT_EQ(p.line, want.line);
        EXPECT_EQ(p.column, want.column);
        EXPECT_EQ(Cur().mark, c.cursor + 2);
    }
}

}  // namespace
