// Saving windows: names, backups, failures, the save time and row 25.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Fixture.h"
#include "ProcessHelpers.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "files/Load.h"
#include "files/Save.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

// The tests put text in a window with SetText or a load, point it at a name in the test directory,
// and run SaveWindow directly or through a key. They then compare the bytes on disk, the modified
// flag, Prog.CancelFlag and the message row. Two outcomes are kept apart: a save the user gives up
// sets CancelFlag, while one that fails on the disk leaves it false, and both leave the window
// modified.
class SaveTest : public EditorTest {
protected:
    // Sets the window's name only and creates no file, so a save after it meets an old file only
    // if WriteFile or an earlier save made one.
    void Name(const std::string& name) { Cur().fileName = dir + "/" + name; }
    TimeOfDay SaveTime() const {
        const VaviWindow& w = Cur();
        return {w.saveHour, w.saveMinute, w.saveSecond, w.saveHundredths};
    }
};

// Compares all four parts, so clock values with four different numbers, such as {1, 2, 3, 4}, also
// show two parts stored in each other's place.
bool SameTime(const TimeOfDay& a, const TimeOfDay& b) {
    return a.hour == b.hour && a.minute == b.minute && a.second == b.second &&
           a.hundredths == b.hundredths;
}

TEST_F(SaveTest, SavedFileIsTheTextAndItsFinal26) {
    std::string every;
    // The bytes 0 and 26 are among these 256, so the save must go by the text's length and not
    // stop at either: the file has 257 bytes.
    for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
    const struct {
        const char* what;
        std::string text;
    } cases[] = {{"empty", ""}, {"mixed line ends", "a\r\nb\rc\nd"}, {"every byte", every}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        SetText(c.text);
        Name("out.txt");
        Cur().modified = true;
        SaveWindow(1);
        const std::string file = ReadFile("out.txt");
        EXPECT_EQ(file, c.text + "\x1a");
        // The window's length counts the final 26 as well, so the empty text has length 1 and
        // gives a file of one byte.
        EXPECT_EQ(file.size(), Cur().length);
        EXPECT_FALSE(Cur().modified);
        EXPECT_FALSE(Prog.CancelFlag);
    }
}

TEST_F(SaveTest, SaveAndReloadByteForByte) {
    // Every byte value but 26, which would end the text when it is read back.
    std::string text;
    // The values run in order, so 10 comes after 9 and 13 before 14: the text has lone LFs and
    // lone CRs but no CR LF pair, and the reload must leave them as they are.
    for (int i = 0; i < 3000; ++i) text += static_cast<char>(i % 256 == 26 ? 'z' : i % 256);
    SetText(text);
    Name("round");
    SaveWindow(1);
    const std::string first = ReadFile("round");
    LoadFileIntoWindow("round");
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(Cur().length, first.size());
    Cur().modified = true;
    // The 26 read from disk must count as the end mark and not as text, or this second save would
    // write another one behind it.
    SaveWindow(1);
    EXPECT_EQ(ReadFile("round"), first);
}

TEST_F(SaveTest, BackupsKeepThePreviousVersion) {
    Settings.backupFile = true;
    const struct {
        const char* name;
        const char* backup;
    } cases[] = {{"A.TXT", "A.BAK"}, {"README", "README.BAK"}, {".hidden", ".hidden.BAK"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("first");
        Name(c.name);
        SaveWindow(1);  // the file did not exist: no backup yet
        EXPECT_FALSE(FileExists(c.backup));
        SetText("second");
        Name(c.name);
        SaveWindow(1);
        EXPECT_EQ(ReadFile(c.backup), "first\x1a");
        SetText("third");
        Name(c.name);
        SaveWindow(1);
        // Only one older version is kept: the third save replaces the "first" in the backup with
        // "second".
        EXPECT_EQ(ReadFile(c.backup), "second\x1a");
        EXPECT_EQ(ReadFile(c.name), "third\x1a");
    }
}

// Nothing here turns backupFile off, so the test relies on the fixture starting with it off.
TEST_F(SaveTest, NoBackupWhenTheSettingIsOff) {
    WriteFile("A.TXT", "old");
    SetText("new");
    Name("A.TXT");
    SaveWindow(1);
    EXPECT_EQ(ReadFile("A.TXT"), "new\x1a");
    EXPECT_FALSE(FileExists("A.BAK"));
}

// The extension after the last dot of the last path part becomes .BAK, so archive.tar.gz gives
// archive.BAK. Dots in directories do not count (/v1.0/notes), nor does a last dot with nothing
// but dots before it: .bashrc and ..x get .BAK appended, while .conf.d has a real extension and
// gives .conf.BAK.
TEST_F(SaveTest, BackupNames) {
    const struct {
        const char* name;
        const char* backup;
    } cases[] = {
        {"/doc/A.TXT", "/doc/A.BAK"},
        {"/doc/README", "/doc/README.BAK"},
        {"/home/u/.config/x.txt", "/home/u/.config/x.BAK"},
        {"/v1.0/notes", "/v1.0/notes.BAK"},
        {"/home/u/.bashrc", "/home/u/.bashrc.BAK"},
        {"/home/u/.conf.d", "/home/u/.conf.BAK"},
        {"/a/archive.tar.gz", "/a/archive.BAK"},
        {"/a/trailing.", "/a/trailing.BAK"},
        {"/a/..x", "/a/..x.BAK"},
        {"plain", "plain.BAK"},
        {"rel.c", "rel.BAK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BackupName(c.name), c.backup);
    }
}

// Replacing the extension of x.BAK gives x.BAK again, so backup and file share one name. The new
// text must end up there, and the save must count as done.
TEST_F(SaveTest, BackupOfAFileNamedLikeItsBackup) {
    Settings.backupFile = true;
    WriteFile("x.BAK", "old");
    SetText("new");
    Name("x.BAK");
    Cur().modified = true;
    SaveWindow(1);
    EXPECT_EQ(ReadFile("x.BAK"), "new\x1a");
    EXPECT_FALSE(Cur().modified);
}

TEST_F(SaveTest, WildcardsAndExistence) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    WriteFile("f.txt", "");
    // A directory does not exist as far as FileExists is concerned, while an empty file does. A
    // wildcard counts in the directory part too, as in a*b/c.
    const struct {
        const char* name;
        bool wild, exists;
    } cases[] = {
        {.name = "f.txt", .wild = false, .exists = true},
        {.name = "*.txt", .wild = true, .exists = false},
        {.name = "f.tx?", .wild = true, .exists = false},
        {.name = "none", .wild = false, .exists = false},
        {.name = "sub", .wild = false, .exists = false},
        {.name = "", .wild = false, .exists = false},
        {.name = "a*b/c", .wild = true, .exists = false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HasWildcard(c.name), c.wild);
        EXPECT_EQ(FileExists(c.name), c.exists);
    }
}

TEST_F(SaveTest, UnnamedWindowAsksForAName) {
    const struct {
        const char* what;
        const char* keys;  // key notation
        bool cancel;
        std::string name;  // the window's name afterwards, relative to dir
        std::string error;
    } cases[] = {
        {"a name", "new.txt<Enter>", false, "/new.txt", ""},
        {"Esc", "new.txt<Esc>", true, "", ""},
        {"empty", "<Enter>", true, "", ""},
        {"wildcard", "*.TXT<Enter>", true, "*.TXT", "Illegal file name (Press any key)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        SetText("body");
        Cur().modified = true;
        platform.input.clear();
        platform.PushKeys(KeysOf(c.keys));
        SaveWindow(1);
        EXPECT_EQ(Prog.CancelFlag, c.cancel);
        // A leading slash in the row marks a name the save completes with the directory:
        // "/new.txt" expects dir + "/new.txt". The refused "*.TXT" stays in the window exactly as
        // typed.
        EXPECT_EQ(Cur().fileName, c.name.empty() || c.name[0] != '/' ? c.name : dir + c.name);
        EXPECT_EQ(Cur().modified, c.cancel);
        EXPECT_EQ(FileExists("new.txt"), !c.cancel);
        EXPECT_EQ(ErrorShown(), c.error);
        if (!c.cancel) {
            EXPECT_EQ(ReadFile("new.txt"), "body\x1a");
            // The next rows expect new.txt to be absent after a cancelled save, so the file must
            // not outlive its row.
            ASSERT_EQ(remove("new.txt"), 0);
        }
    }
}

// Here the wildcard name is already in the window, so no name is asked for. The error is the same
// as for a typed one, but CancelFlag stays false and the save time is renewed although nothing is
// written.
TEST_F(SaveTest, AKeptWildcardNameIsNeverWritten) {
    SetText("body");
    Cur().fileName = "*.TXT";
    Cur().modified = true;
    platform.clock = {9, 8, 7, 6};
    SaveWindow(1);
    EXPECT_EQ(ErrorShown(), "Illegal file name (Press any key)");
    EXPECT_TRUE(Cur().modified);
    EXPECT_FALSE(Prog.CancelFlag);
    EXPECT_TRUE(SameTime(SaveTime(), {9, 8, 7, 6}));
    EXPECT_FALSE(FileExists("*.TXT"));
}

TEST_F(SaveTest, FailedWriteKeepsModifiedAndRenewsTheTime) {
    // The first three codes have a message of their own; 28 has none and is shown by its number.
    const struct {
        int code;
        const char* error;
    } cases[] = {{101, "Disk write error (Press any key)"},
                 {5, "File acces denied (Press any key)"},
                 {150, "Disk is write-protected (Press any key)"},
                 {28, "I/O error 28 (Press any key)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ResetState();
        // No key is queued for the error, and an empty queue stands for a lost terminal, so the
        // flag is cleared again for each row.
        Prog.Hangup = false;
        WriteFile("f", "on disk");
        SetText("in memory");
        Name("f");
        Cur().modified = true;
        platform.writeError = c.code;
        platform.clock = {13, 14, 15, 16};
        SaveWindow(1);
        EXPECT_TRUE(Cur().modified);
        EXPECT_FALSE(Prog.CancelFlag);
        EXPECT_TRUE(SameTime(SaveTime(), {13, 14, 15, 16}));
        EXPECT_EQ(IOResult.LastIOResult, c.code);
        EXPECT_EQ(ErrorShown(), c.error);
        // The failed write must leave the old file whole, since the new text is then only in
        // memory.
        EXPECT_EQ(ReadFile("f"), "on disk");
    }
}

TEST_F(SaveTest, SuccessClearsModifiedAndPartialAndRenewsTheTime) {
    SetText("whole now");
    Name("p");
    Cur().modified = true;
    // Set by hand to bring up the question. After a yes the file holds just what the window holds,
    // so the flag must drop.
    Cur().partiallyRead = true;
    platform.clock = {1, 2, 3, 4};
    platform.PushKey('y');  // "Only part of the file is loaded. Overwrite it?"
    SaveWindow(1);
    EXPECT_FALSE(Cur().modified);
    EXPECT_FALSE(Cur().partiallyRead);
    EXPECT_TRUE(SameTime(SaveTime(), {1, 2, 3, 4}));
    EXPECT_TRUE(Screen.StatusLineDue);
}

// A prompt can be standing on row 25 when a save runs, so a save with nothing to report must leave
// the row as it found it.
TEST_F(SaveTest, BottomRowComesBack) {
    WriteMessageLine("Find: half typed");
    const std::string before = ScreenRow(25);
    SetText("x");
    Name("row");
    SaveWindow(1);
    EXPECT_EQ(ScreenRow(25), before);
}

TEST_F(SaveTest, SavesAWindowThatIsNotCurrent) {
    SetText("window one");
    Name("one");
    // SetText and Name work on the current window, so window 2 is made current to be filled, then
    // window 1 again before the save. SaveWindow must go by its argument and leave window 1
    // current.
    Windows.currentWindow = 2;
    SetText("window two");
    Name("two");
    Cur().modified = true;
    Windows.currentWindow = 1;
    SaveWindow(2);
    EXPECT_EQ(ReadFile("two"), "window two\x1a");
    EXPECT_FALSE(Windows.windows[2].modified);
    EXPECT_FALSE(FileExists("one"));
    EXPECT_EQ(Windows.currentWindow, 1);
}

TEST_F(SaveTest, F2SavesTheCurrentWindow) {
    SetText("f2");
    Name("k");
    Cur().modified = true;
    Press("<F2>");
    EXPECT_EQ(ReadFile("k"), "f2\x1a");
    EXPECT_FALSE(Cur().modified);
}

// The window is not marked modified, yet the file is written. The typed name is completed with the
// directory, and nothing may be written under the old name.
TEST_F(SaveTest, ShiftF2SavesUnderANewName) {
    SetText("text");
    Name("old.txt");
    Press("<S-F2>b.txt<Enter>");
    EXPECT_EQ(Cur().fileName, dir + "/b.txt");
    EXPECT_EQ(ReadFile("b.txt"), "text\x1a");
    EXPECT_FALSE(FileExists("old.txt"));
}

// Unlike the unnamed window, which keeps a refused wildcard name, a window that has a name must
// get through both refusals with it unchanged.
TEST_F(SaveTest, ShiftF2RefusalsKeepTheName) {
    const struct {
        const char* what;
        const char* keys;  // key notation
        bool error;
    } cases[] = {
        {"Esc", "b.txt<Esc>", false},
        {"wildcard", "b*.txt<Enter>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        SetText("text");
        Name("old.txt");
        Cur().modified = true;
        Press(std::string("<S-F2>") + c.keys);
        EXPECT_EQ(Cur().fileName, dir + "/old.txt");
        EXPECT_TRUE(Prog.CancelFlag);
        EXPECT_TRUE(Cur().modified);
        EXPECT_FALSE(FileExists("b.txt"));
        EXPECT_FALSE(FileExists("old.txt"));
        EXPECT_EQ(ErrorShown().empty(), !c.error);
    }
}

// A save that gave the file back its final line end (final-newline = keep)
// leaves a file that reads back with one CR LF more than the window holds:
// the journal of the changes after it must start from that text, so that a
// killed editor's changes are offered back and put on the file as it stands.
TEST_F(SaveTest, ChangesAfterASaveThatAddedTheFinalLineEndAreRecovered) {
    SetOption(Opt("final-newline", "keep"));
    Settings.backupFile = false;
    WriteFile("s.sh", "echo a\n");
    LoadFileIntoWindow("s.sh");
    // The window now holds "echo a", CR LF, "ls" with no line end after it; the save adds the last
    // LF to the file only.
    Press("<C-PgDn>ls");
    SaveWindow(1);
    ASSERT_EQ(ReadFile("s.sh"), "echo a\nls\n");
    Press("<Home>x");
    JournalWrite();
    // Killed: the journal stays, nothing holds it.
    ReleaseJournals();
    ResetState();
    // ResetState stands for a new start of the editor, so both settings are made again before the
    // load.
    SetOption(Opt("final-newline", "keep"));
    Settings.backupFile = false;
    // The offer to recover comes during the load, so its answer has to be queued beforehand.
    platform.PushText("y");
    LoadFileIntoWindow("s.sh");
    // The x lands before "ls" and the text ends in CR LF, because the changes are applied to the
    // file as saved. As that line end is now in the window, the next save adds no second LF.
    EXPECT_EQ(Text(), "echo a\r\nxls\r\n");
    EXPECT_TRUE(Cur().modified);
    SaveWindow(1);
    EXPECT_EQ(ReadFile("s.sh"), "echo a\nxls\n");
}

TEST_F(SaveTest, SetIdBitsTheSaveCouldNotKeepAreNamed) {
    // The values are octal mode bits, and 06000 is 04000 and 02000 together, which calls for the
    // message naming both.
    const struct {
        unsigned lost;
        const char* message;
    } rows[] = {
        {04000, "Saved: the set-user-ID bit was cleared"},
        {02000, "Saved: the set-group-ID bit was cleared"},
        {06000, "Saved: the set-user-ID and set-group-ID bits were cleared"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.message);
        SetText("text");
        Name("f.txt");
        Cur().modified = true;
        platform.lostModeBits = r.lost;
        SaveWindow(1);
        EXPECT_FALSE(Cur().modified);
        ExpectMessage(r.message);
    }
    // A save that failed says nothing of them.
    ShowMessage("");
    platform.writeError = 101;
    // The last successful save cleared the flag, so it is set again to show that the failed one
    // keeps it.
    Cur().modified = true;
    QueueErrorAnswer();
    SaveWindow(1);
    EXPECT_TRUE(Cur().modified);
    EXPECT_EQ(Row(25).find("Saved:"), std::string::npos) << Row(25);
}

TEST_F(SaveTest, ASaveByAnotherUserSaysTheSetUserIdBitWasCleared) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root: the file must be another user's";
    // The child gives up root, so it needs a directory that anyone may write to.
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    WriteFile("s.txt", "echo\r\n");
    ASSERT_EQ(chown("s.txt", 41001, 41001), 0);
    // Mode 04777 lets the other user write the file while the set-user-ID bit is on; Linux clears
    // that bit when an unprivileged user who is not the owner changes the file.
    ASSERT_EQ(chmod("s.txt", 04777), 0);
    // The window and screen the child works on are its own copies, so the parent learns the
    // outcome only from the exit code and the file on disk.
    const int code = InChild([&]() -> int {
        if (!BecomeUnprivileged()) return 99;
        platform.env["XDG_STATE_HOME"] = dir + "/.state-nobody";
        LoadFileIntoWindow("s.txt");
        Type("x");
        SaveWindow(1);
        if (Cur().modified) return 98;
        return Row(25) == "Saved: the set-user-ID bit was cleared" ? 0 : 97;
    });
    ASSERT_NE(code, 99) << "could not become another user";
    EXPECT_EQ(code, 0) << "98: not saved, 97: not said";
    EXPECT_EQ(ReadFile("s.txt"), "xecho\r\n\x1a");
    struct stat st {};
    ASSERT_EQ(stat("s.txt", &st), 0);
    // The mask drops the file type and keeps the permission and set-ID bits: 04777 must have
    // become 0777, with nothing else lost.
    EXPECT_EQ(st.st_mode & 07777, 0777u);
}

}  // namespace
