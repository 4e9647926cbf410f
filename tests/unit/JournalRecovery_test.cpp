// Recovery from the journal of unsaved changes: the question when a file with
// a journal left behind is read (Y, N, Esc), a file changed since, a journal
// held by another editor, the replay through the window's text primitives as
// one undo step, an unnamed window's journal by its name and format, and the
// list of `wyn --recover`.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "JournalFixture.h"
#include "JournalReplay.h"
#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Journal.h"
#include "files/JournalRecovery.h"
#include "setup/Options.h"
#include "shell/State.h"

TEST_F(JournalTest, KilledAndRecoveredWithYes) {
    WriteFile("notes.txt", "first line\r\nsecond line\r\n");
    Open("notes.txt");
    Keys("<Down><End>");
    Typed(" more");
    const std::string changed = Text();
    Kill();
    platform.PushText("y");
    Open("notes.txt");
    EXPECT_EQ(Text(), changed);
    EXPECT_TRUE(Cur().modified);
    // The cursor stands after the last change.
    EXPECT_EQ(Cur().cursor, PosAt(static_cast<uint16_t>(changed.find(" more") + 6)));
    // The recovered journal stays until the window's own journal holds the changes.
    ASSERT_EQ(Journals().size(), 1u);
    Keys("<Right>");
    ASSERT_EQ(Journals().size(), 1u);
    const DecodedJournal d = DecodeJournal(JournalBytes(Journals()[0]));
    std::string text = "first line\r\nsecond line\r\n";
    ASSERT_TRUE(ApplyJournalRecordsTo(text, d.records));
    EXPECT_EQ(text, changed);
    Keys("<F2>");
    EXPECT_EQ(ReadFile("notes.txt"), changed + "\x1A");
    EXPECT_TRUE(Journals().empty());
}

TEST_F(JournalTest, RecoveredChangesAreOneUndoStepFromTheFile) {
    const std::string original = "first line\r\nsecond line\r\n";
    WriteFile("notes.txt", original);
    Open("notes.txt");
    Keys("<Down><End>");
    Typed(" more words");
    const std::string changed = Text();
    Kill();
    platform.PushText("y");
    Open("notes.txt");
    ASSERT_EQ(Text(), changed);
    // The first undo takes the recovery back whole: the text read, unchanged again.
    Keys("<M-u>");
    EXPECT_EQ(Text(), original);
    EXPECT_FALSE(Cur().modified);
    EXPECT_EQ(Cur().cursor, PosAt(1));
    Keys("<M-o>");
    EXPECT_EQ(Text(), changed);
    EXPECT_TRUE(Cur().modified);
    // Typing after a recovery is a step of its own.
    Typed("!");
    Keys("<M-u>");
    EXPECT_EQ(Text(), changed);
}

TEST_F(JournalTest, KilledAndAnsweredNo) {
    WriteFile("notes.txt", "first line\r\n");
    Open("notes.txt");
    Typed("lost ");
    Kill();
    platform.PushText("n");
    Open("notes.txt");
    EXPECT_EQ(Text(), "first line\r\n");
    EXPECT_FALSE(Cur().modified);
    EXPECT_TRUE(Journals().empty());
}

TEST_F(JournalTest, EscAtTheQuestionKeepsTheJournal) {
    WriteFile("notes.txt", "first line\r\n");
    Open("notes.txt");
    Typed("kept ");
    Kill();
    platform.PushKey(KeyEsc);
    Open("notes.txt");
    EXPECT_EQ(Text(), "first line\r\n");
    EXPECT_EQ(Journals().size(), 1u);
    EXPECT_FALSE(Prog.CancelFlag);
}

TEST_F(JournalTest, AFileChangedSinceIsNotReplayedAndTheJournalStays) {
    WriteFile("notes.txt", "first line\r\n");
    Open("notes.txt");
    Typed("kept ");
    const std::vector<std::string> before = Journals();
    ASSERT_EQ(before.size(), 1u);
    Kill();
    WriteFile("notes.txt", "another program wrote this\r\n");
    Open("notes.txt");
    EXPECT_EQ(Text(), "another program wrote this\r\n");
    EXPECT_FALSE(Cur().modified);
    ExpectMessage("File changed since: unsaved changes kept in " + before[0]);
    EXPECT_EQ(Journals(), before);
    EXPECT_TRUE(platform.input.empty());
}

TEST_F(JournalTest, RecoverWithoutAsking) {
    WriteFile("notes.txt", "first line\r\n");
    Open("notes.txt");
    Typed("back ");
    Kill();
    Journal.recoverWithoutAsking = true;
    Open("notes.txt");
    EXPECT_EQ(Text(), "back first line\r\n");
    EXPECT_TRUE(Cur().modified);
}

TEST_F(JournalTest, AJournalHeldByAnotherEditorIsNamedAndLeftAlone) {
    WriteFile("notes.txt", "first line\r\n");
    Open("notes.txt");
    Typed("mine ");
    ASSERT_EQ(Journals().size(), 1u);
    const std::string held = Journals()[0];
    Kill();
    // Another editor: it holds the journal's lock.
    const int other = open((StateDir() + "/" + held).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    Open("notes.txt");
    EXPECT_EQ(Text(), "first line\r\n");
    ExpectMessage("File is being edited by another wyn (process " + std::to_string(getpid()) + ")");
    Typed("theirs ");
    const std::vector<std::string> now = Journals();
    ASSERT_EQ(now.size(), 2u);
    EXPECT_NE(std::find(now.begin(), now.end(), held), now.end());
    close(other);
}

TEST_F(JournalTest, TheSameFileInTwoWindowsIsNotAnotherEditor) {
    WriteFile("notes.txt", "first line\r\n");
    Open("notes.txt");
    Typed("a");
    Windows.currentWindow = 2;
    Open("notes.txt");
    EXPECT_EQ(ScreenRow(25).find("another wyn"), std::string::npos);
    Typed("b");
    EXPECT_EQ(Journals().size(), 2u);
}

TEST_F(JournalTest, AnUnnamedWindowsJournalIsRecoveredByItsName) {
    Windows.currentWindow = 2;
    Typed("scratch\rpad");
    const std::string name = UnnamedJournalName(2, getpid());
    Kill();
    EXPECT_FALSE(RecoverUnnamedJournal("no-such.wj"));
    EXPECT_FALSE(RecoverUnnamedJournal(JournalNameFor(dir + "/notes.txt")));
    ASSERT_TRUE(RecoverUnnamedJournal(name));
    EXPECT_EQ(Text(), "scratch\rpad");
    EXPECT_TRUE(Cur().modified);
    EXPECT_TRUE(Cur().fileName.empty());
    // Its changes move to the window's own journal, and the old one goes.
    Keys("<Home>");
    EXPECT_EQ(Journals(), std::vector<std::string>{UnnamedJournalName(1, getpid())});
}

TEST_F(JournalTest, AnUnnamedWindowTakesTheFormatItsJournalRecorded) {
    // A new window in the Linux format (WYN_NEWFILE=linux) keeps it through a
    // recovery: its text is written with LF line ends and no final 26.
    const FileFormat linux{true, true, false};
    Windows.currentWindow = 2;
    Cur().format = linux;
    Typed("scratch\rpad");
    const std::string name = UnnamedJournalName(2, getpid());
    Kill();
    ASSERT_FALSE(Cur().format.linuxLines) << "the window starts in the editor's own format";
    ASSERT_TRUE(RecoverUnnamedJournal(name));
    EXPECT_TRUE(Cur().format.linuxLines);
    EXPECT_TRUE(Cur().format.utf8);
    EXPECT_FALSE(Cur().format.byteOrderMark);
    Keys("<F2>out.txt<Enter>");
    EXPECT_EQ(ReadFile("out.txt"), "scratch\npad");
}

TEST_F(JournalTest, AnUnnamedLinuxWindowKeepsItsFinalLineEndThroughARecovery) {
    // A new Linux file counts as one that ends with its line end: with
    // final-newline = keep its last line gets an LF, recovered or not.
    const FileFormat linux = NewFileFormat("linux");
    ASSERT_TRUE(linux.endedWithLineEnd);
    Windows.currentWindow = 2;
    Cur().format = linux;
    Typed("echo hi");
    const std::string name = UnnamedJournalName(2, getpid());
    Kill();
    SetOption(Opt("final-newline", "keep"));
    ASSERT_TRUE(RecoverUnnamedJournal(name));
    EXPECT_TRUE(Cur().format.endedWithLineEnd);
    Keys("<F2>out.sh<Enter>");
    EXPECT_EQ(ReadFile("out.sh"), "echo hi\n");
}

TEST_F(JournalTest, RecordsThatDoNotFitTheTextAreRefusedThroughTheWindow) {
    const auto edit = [](uint16_t offset, const std::string& removed, const std::string& inserted) {
        Edit e;
        e.offset = offset;
        e.removed = removed;
        e.inserted = inserted;
        return e;
    };
    struct Case {
        const char* name;
        Edit edit;
    };
    const Case cases[] = {
        {"removes bytes the text does not hold", edit(1, "x", "")},
        {"past the end", edit(7, "", "a")},  // "abcdz" ends before offset 6
        {"offset 0", edit(0, "", "a")},
        {"longer than a window", edit(1, "", std::string(MaxTextLength, 'a'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("abc");
        DropEdits(Cur());
        Cur().modified = false;
        JournalRecord fits;
        fits.edits.push_back(edit(4, "", "d"));
        JournalRecord misfit;
        misfit.edits.push_back(edit(5, "", "z"));  // a record is all or nothing
        misfit.edits.push_back(c.edit);
        EXPECT_FALSE(ApplyJournalRecords({fits, misfit, fits}));
        EXPECT_EQ(Text(), "abcd") << "the records before the misfit stay applied";
        EXPECT_EQ(Cur().cursor, PosAt(5)) << "after the last change that was made";
    }
}

TEST_F(JournalTest, AJournalThatDoesNotReplayWholeIsKeptAndNamed) {
    // An unnamed window's journal whose second record does not fit the text
    // the first leaves: the first is put back, and the journal stays.
    JournalHeader h;
    h.window = 3;
    h.pid = 99999;
    std::string bytes = EncodeJournalStart(h);
    Edit typed;
    typed.offset = 1;
    typed.inserted = "kept text";
    AppendEditsRecord(bytes, {typed});
    Edit wrong;
    wrong.offset = 1;
    wrong.removed = "other";
    AppendEditsRecord(bytes, {wrong});
    const std::string name = UnnamedJournalName(3, 99999);
    ASSERT_EQ(mkdir((dir + "/.state").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(StateDir().c_str(), 0700), 0);
    WriteFile(".state/wyn/" + name, bytes);
    ASSERT_TRUE(RecoverUnnamedJournal(name));
    EXPECT_EQ(Text(), "kept text");
    ExpectMessage("Not all unsaved changes could be recovered: kept in " + name);
    Keys("<Home>");
    const std::vector<std::string> now = Journals();
    EXPECT_NE(std::find(now.begin(), now.end(), name), now.end()) << "the old journal stays";
    EXPECT_NE(std::find(now.begin(), now.end(), UnnamedJournalName(1, getpid())), now.end());
    EXPECT_EQ(JournalBytes(name), bytes);
}

TEST_F(JournalTest, TheListNamesEachJournalAndWhoHoldsIt) {
    WriteFile("notes.txt", "first line\r\n");
    Open("notes.txt");
    Typed("mine ");
    Windows.currentWindow = 2;
    Typed("scratch");
    const std::vector<std::string> names = Journals();
    ASSERT_EQ(names.size(), 2u);
    // This editor still holds both: each is listed as in use by it.
    std::vector<std::string> lines = ListJournals();
    ASSERT_EQ(lines.size(), 2u);
    const std::string inUse = "(in use by process " + std::to_string(getpid()) + ")";
    for (const std::string& line : lines) EXPECT_NE(line.find(inUse), std::string::npos) << line;
    Kill();
    lines = ListJournals();
    ASSERT_EQ(lines.size(), 2u);
    for (size_t k = 0; k < lines.size(); ++k) {
        SCOPED_TRACE(lines[k]);
        const std::string path = StateDir() + "/" + names[k];
        EXPECT_NE(lines[k].find(path), std::string::npos);
        EXPECT_NE(lines[k].find(std::to_string(JournalBytes(names[k]).size()) + " bytes"),
                  std::string::npos);
        EXPECT_EQ(lines[k].find("in use"), std::string::npos);
    }
    // Sorted by journal name: the named file's hash first, then the unnamed window.
    EXPECT_EQ(lines[0].rfind(dir + "/notes.txt", 0), 0u);
    EXPECT_EQ(lines[1].rfind("(unnamed window B)", 0), 0u);
}
