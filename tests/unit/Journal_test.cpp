// The journal of unsaved changes: its records and their checksums, the cut
// at a torn or damaged tail, replay, the snapshot rewrite, names, and the
// editor's use of it (writing after commands, syncing, removal, recovery).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "files/Load.h"
#include "files/Save.h"
#include "input/KeyReader.h"
#include "platform/Files.h"
#include "screen/Messages.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

namespace {

Edit MakeEdit(uint16_t offset, const std::string& removed, const std::string& inserted) {
    Edit e;
    e.offset = offset;
    e.removed = removed;
    e.inserted = inserted;
    return e;
}

JournalHeader SampleHeader() {
    JournalHeader h;
    h.fileName = "/home/u/notes.txt";
    h.file = FileStamp{true, false, 2049, 1234567, 42, 1700000000123456789};
    h.textChecksum = 0xDEADBEEF;
    h.textLength = 41;
    h.format = 0;
    h.window = 2;
    h.pid = 4321;
    h.started = 1700000001;
    return h;
}

// A journal of three records: two commands' edits and a snapshot.
std::string ThreeRecords(std::vector<size_t>& ends) {
    std::string j = EncodeJournalStart(SampleHeader());
    ends.push_back(j.size());
    AppendEditsRecord(j, {MakeEdit(1, "", "abc"), MakeEdit(2, "b", "")});
    ends.push_back(j.size());
    AppendEditsRecord(j, {MakeEdit(2, "c", "XYZ")});
    ends.push_back(j.size());
    const std::string snap = "whole\r\ntext";
    AppendSnapshotRecord(j, reinterpret_cast<const uint8_t*>(snap.data()), snap.size());
    ends.push_back(j.size());
    return j;
}

}  // namespace

TEST(JournalEncoding, HeaderAndRecordsRoundTrip) {
    std::vector<size_t> ends;
    const std::string j = ThreeRecords(ends);
    EXPECT_EQ(j.substr(0, 4), "WYNJ");
    EXPECT_EQ(static_cast<uint8_t>(j[4]), JournalVersion);
    const DecodedJournal d = DecodeJournal(j);
    ASSERT_TRUE(d.valid);
    const JournalHeader want = SampleHeader();
    EXPECT_EQ(d.header.fileName, want.fileName);
    EXPECT_TRUE(d.header.file == want.file);
    EXPECT_EQ(d.header.textChecksum, want.textChecksum);
    EXPECT_EQ(d.header.textLength, want.textLength);
    EXPECT_EQ(d.header.window, want.window);
    EXPECT_EQ(d.header.pid, want.pid);
    EXPECT_EQ(d.header.started, want.started);
    ASSERT_EQ(d.records.size(), 3u);
    ASSERT_EQ(d.records[0].edits.size(), 2u);
    EXPECT_EQ(d.records[0].edits[0].inserted, "abc");
    EXPECT_EQ(d.records[0].edits[1].offset, 2);
    EXPECT_EQ(d.records[0].edits[1].removed, "b");
    EXPECT_EQ(d.records[1].edits[0].removed, "c");
    EXPECT_EQ(d.records[1].edits[0].inserted, "XYZ");
    EXPECT_TRUE(d.records[2].snapshot);
    EXPECT_EQ(d.records[2].text, "whole\r\ntext");
    EXPECT_EQ(d.goodBytes, j.size());

    std::string text;
    ASSERT_TRUE(ApplyJournalRecordsTo(text, {d.records[0], d.records[1]}));
    EXPECT_EQ(text, "aXYZ");
}

TEST(JournalEncoding, TheChecksumSeesEveryByteAndTheLength) {
    std::string text;
    for (int i = 0; i < 61; ++i) text += static_cast<char>('a' + i % 26);
    const auto sum = [](const std::string& s) {
        return Checksum(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    const uint32_t good = sum(text);
    for (size_t at = 0; at < text.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            SCOPED_TRACE("byte " + std::to_string(at) + " bit " + std::to_string(bit));
            std::string bad = text;
            bad[at] = static_cast<char>(bad[at] ^ (1 << bit));
            EXPECT_NE(sum(bad), good);
        }
    }
    // Cut short, or zeros added (a tail the file system filled in): a new sum.
    for (size_t n = 0; n < text.size(); ++n) EXPECT_NE(sum(text.substr(0, n)), good) << n;
    EXPECT_NE(sum(text + std::string(3, '\0')), good);
    EXPECT_NE(sum(""), sum(std::string(1, '\0')));
}

TEST(JournalEncoding, ATornTailIsDroppedAtTheLastWholeRecord) {
    std::vector<size_t> ends;
    const std::string j = ThreeRecords(ends);
    for (size_t cut = 0; cut <= j.size(); ++cut) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        const DecodedJournal d = DecodeJournal(j.substr(0, cut));
        size_t whole = 0;
        while (whole + 1 < ends.size() && ends[whole + 1] <= cut) ++whole;
        EXPECT_EQ(d.valid, cut >= ends[0]);
        EXPECT_EQ(d.records.size(), cut >= ends[0] ? whole : 0u);
    }
}

TEST(JournalEncoding, ADamagedRecordEndsTheJournal) {
    std::vector<size_t> ends;
    const std::string j = ThreeRecords(ends);
    // A flipped byte anywhere in record k (frame or payload) keeps the k records before it.
    for (size_t k = 0; k + 1 < ends.size(); ++k) {
        for (size_t at = ends[k]; at < ends[k + 1]; ++at) {
            SCOPED_TRACE("record " + std::to_string(k) + ", byte " + std::to_string(at));
            std::string bad = j;
            bad[at] = static_cast<char>(bad[at] ^ 0x20);
            const DecodedJournal d = DecodeJournal(bad);
            EXPECT_TRUE(d.valid);
            EXPECT_EQ(d.records.size(), k);
        }
    }
    // A damaged header, magic or version: no journal at all.
    for (size_t at = 0; at < ends[0]; ++at) {
        SCOPED_TRACE("header byte " + std::to_string(at));
        std::string bad = j;
        bad[at] = static_cast<char>(bad[at] ^ 0x01);
        EXPECT_FALSE(DecodeJournal(bad).valid);
    }
}

TEST(JournalEncoding, AnEditThatDoesNotFitTheTextIsRefused) {
    struct Case {
        const char* name;
        Edit edit;
    };
    const Case cases[] = {
        {"removes bytes the text does not hold", MakeEdit(1, "x", "")},
        {"past the end", MakeEdit(5, "", "a")},
        {"offset 0", MakeEdit(0, "", "a")},
        {"longer than a window", MakeEdit(1, "", std::string(MaxTextLength, 'a'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalRecord r;
        r.edits.push_back(c.edit);
        std::string text = "abc";
        EXPECT_FALSE(ApplyJournalRecordsTo(text, {r}));
        EXPECT_EQ(text, "abc");
    }
}

TEST(JournalNames, NamedAndUnnamedWindows) {
    const std::string a = JournalNameFor("/home/u/notes.txt");
    EXPECT_EQ(a.size(), 8 + 1 + std::string("notes.txt.wj").size());
    EXPECT_EQ(a.substr(8), "-notes.txt.wj");
    EXPECT_EQ(a.rfind(JournalPrefixFor("/home/u/notes.txt"), 0), 0u);
    // The same tail in another directory is another journal.
    EXPECT_NE(JournalNameFor("/home/v/notes.txt"), a);
    EXPECT_EQ(JournalNameFor("/home/u/notes.txt"), a);
    // Unsafe characters are replaced and long names cut.
    const std::string odd = JournalNameFor("/tmp/a b*c\x01" + std::string(60, 'z'));
    EXPECT_EQ(odd.find_first_of(" *\x01/"), std::string::npos);
    EXPECT_EQ(odd.size(), 8 + 1 + 40 + 3u);
    EXPECT_EQ(JournalOtherNameFor("/home/u/notes.txt", 2, 77),
              JournalPrefixFor("/home/u/notes.txt") + "notes.txt~77B.wj");
    EXPECT_EQ(UnnamedJournalName(3, 1234), "unnamed-C~1234.wj");
}

class JournalTest : public EditorTest {
public:
    std::string StateDir() const { return dir + "/.state/wyn"; }

    std::vector<std::string> Journals() const {
        std::vector<std::string> names;
        std::vector<std::string> out;
        if (FsListNames(StateDir(), names) != 0) return out;
        for (const std::string& n : names)
            if (n.size() > 3 && n.compare(n.size() - 3, 3, ".wj") == 0) out.push_back(n);
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string JournalBytes(const std::string& name) const {
        return ReadFile(StateDir() + "/" + name);
    }

    // Keys through the key reader and the dispatcher, each command finished as the main loop does.
    void Keys(const std::vector<KeyCode>& keys) {
        platform.PushKeys(keys);
        while (platform.KeyWaiting() && !Prog.Hangup) {
            KeyCode key = ReadKeyCode();
            Dispatch(key);
        }
        // What the key reader does before it waits for the next key.
        JournalWrite();
    }
    void Typed(const std::string& text) {
        std::vector<KeyCode> keys;
        for (unsigned char c : text) keys.push_back(c);
        Keys(keys);
    }

    // What a SIGKILL leaves: the journal files, no process holding them.
    void Kill() {
        ReleaseJournals();
        ResetState();
    }

    void Open(const std::string& name) { LoadFileIntoWindow(name); }
};

TEST_F(JournalTest, EachCommandIsOneRecordAndReplaysToTheText) {
    const std::string original = "alpha beta\r\ngamma delta\r\nepsilon\r\n";
    WriteFile("notes.txt", original);
    Open("notes.txt");
    EXPECT_TRUE(Journals().empty()) << "no journal before a change";
    // Keys one at a time, the editor waiting for each: a record per changing command.
    const std::vector<KeyCode> script = {'o',     'n',    'e',    ' ',          KeyDown,
                                         KeyAltY, KeyDel, KeyEnd, KeyBackspace, KeyCtrlPgUp,
                                         KeyAltW, 'z',    'z'};
    for (KeyCode key : script) Keys({key});
    ASSERT_EQ(Journals().size(), 1u);
    DecodedJournal d = DecodeJournal(JournalBytes(Journals()[0]));
    ASSERT_TRUE(d.valid);
    EXPECT_EQ(d.header.fileName, dir + "/notes.txt");
    EXPECT_EQ(d.header.textLength, original.size());
    EXPECT_EQ(d.header.pid, static_cast<uint32_t>(getpid()));
    EXPECT_EQ(d.header.window, 1);
    // Four characters, the line delete, Del, Backspace, the word delete and two characters.
    EXPECT_EQ(d.records.size(), 4u + 1 + 1 + 1 + 1 + 2);
    std::string text = original;
    ASSERT_TRUE(ApplyJournalRecordsTo(text, d.records));
    EXPECT_EQ(text, Text());

    // Type-ahead: the burst is written when the editor has caught up, as one record.
    Typed("burst of keys");
    Keys({KeyEnter, KeyDel});
    d = DecodeJournal(JournalBytes(Journals()[0]));
    EXPECT_EQ(d.records.size(), 4u + 1 + 1 + 1 + 1 + 2 + 2);
    text = original;
    ASSERT_TRUE(ApplyJournalRecordsTo(text, d.records));
    EXPECT_EQ(text, Text());
}

TEST_F(JournalTest, RecordsAreSyncedWhenTheKeyboardRestsAndNotPerKey) {
    WriteFile("notes.txt", "text\r\n");
    Open("notes.txt");
    EXPECT_EQ(JournalWaitMs(), -1) << "nothing to sync: the wait has no limit for the journal";
    const int before = platform.journalSyncs;  // a previous test's journals were closed
    Typed("abc");
    EXPECT_EQ(platform.journalSyncs, before);
    EXPECT_EQ(JournalWaitMs(), JournalIdleSyncMs);
    // The key wait times out once: the records go to the disk, and no limit is wanted any more.
    platform.PushTimeout();
    platform.PushKey(KeyRight);
    (void)ReadKeyCode();
    EXPECT_EQ(platform.journalSyncs, before + 1);
    EXPECT_EQ(JournalWaitMs(), -1);
    platform.PushTimeout();
    platform.PushKey(KeyRight);
    (void)ReadKeyCode();
    EXPECT_EQ(platform.journalSyncs, before + 1)
        << "an idle wake-up with nothing to sync syncs nothing";
}

TEST_F(JournalTest, SyncedBeforeTheShellAndASave) {
    WriteFile("notes.txt", "text\r\n");
    Open("notes.txt");
    const int before = platform.journalSyncs;
    Typed("a");
    platform.env["SHELL"] = "/bin/true";
    Keys({KeyF10});
    EXPECT_EQ(platform.journalSyncs, before + 1);
    Typed("b");
    Keys({KeyF2});
    EXPECT_EQ(platform.journalSyncs, before + 2);
    EXPECT_TRUE(Journals().empty()) << "the save removes the journal";
}

TEST_F(JournalTest, RemovedOnSaveClearLoadAndANormalEnd) {
    WriteFile("notes.txt", "text\r\n");
    WriteFile("other.txt", "other\r\n");
    struct Case {
        const char* name;
        void (*act)(JournalTest&);
    };
    const Case cases[] = {
        {"F2", [](JournalTest& t) { t.Keys({KeyF2}); }},
        {"Alt+N, no save",
         [](JournalTest& t) {
             t.Keys({KeyAltN, 'n'});
         }},
        {"F3 of another file, no save",
         [](JournalTest&) {
             LoadFileIntoWindow("other.txt");
             FinishCommand(KeyEsc, false);  // as after any command
         }},
        {"the normal end", [](JournalTest&) { EndJournals(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        WriteFile("notes.txt", "text\r\n");
        Open("notes.txt");
        Typed("x");
        ASSERT_EQ(Journals().size(), 1u);
        c.act(*this);
        EXPECT_TRUE(Journals().empty());
    }
}

TEST_F(JournalTest, EditsBeforeASaveInTheSameCommandAreNotRepeated) {
    // A macro or a timed save can save in the middle of a command: the record
    // written after it must start from the saved text.
    WriteFile("notes.txt", "base\r\n");
    Open("notes.txt");
    ASSERT_TRUE(OpenGap(1, 2));
    Cur().text[1] = 'a';
    Cur().text[2] = 'b';
    SaveWindow(1);
    ASSERT_TRUE(OpenGap(3, 1));
    Cur().text[3] = 'c';
    FinishCommand(KeyEsc, false);  // as after any command
    JournalWrite();
    ASSERT_EQ(Journals().size(), 1u);
    const DecodedJournal d = DecodeJournal(JournalBytes(Journals()[0]));
    ASSERT_TRUE(d.valid);
    std::string text = ReadFile("notes.txt");
    text.pop_back();  // the final 26 the save wrote
    EXPECT_EQ(text, "abbase\r\n");
    ASSERT_TRUE(ApplyJournalRecordsTo(text, d.records));
    EXPECT_EQ(text, "abcbase\r\n");
    EXPECT_EQ(text, Text());
}

TEST_F(JournalTest, KilledAndRecoveredWithYes) {
    WriteFile("notes.txt", "first line\r\nsecond line\r\n");
    Open("notes.txt");
    Keys({KeyDown, KeyEnd});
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
    Keys({KeyRight});
    ASSERT_EQ(Journals().size(), 1u);
    const DecodedJournal d = DecodeJournal(JournalBytes(Journals()[0]));
    std::string text = "first line\r\nsecond line\r\n";
    ASSERT_TRUE(ApplyJournalRecordsTo(text, d.records));
    EXPECT_EQ(text, changed);
    Keys({KeyF2});
    EXPECT_EQ(ReadFile("notes.txt"), changed + "\x1A");
    EXPECT_TRUE(Journals().empty());
}

TEST_F(JournalTest, RecoveredChangesAreOneUndoStepFromTheFile) {
    const std::string original = "first line\r\nsecond line\r\n";
    WriteFile("notes.txt", original);
    Open("notes.txt");
    Keys({KeyDown, KeyEnd});
    Typed(" more words");
    const std::string changed = Text();
    Kill();
    platform.PushText("y");
    Open("notes.txt");
    ASSERT_EQ(Text(), changed);
    // The first undo takes the recovery back whole: the text read, unchanged again.
    Keys({KeyAltU});
    EXPECT_EQ(Text(), original);
    EXPECT_FALSE(Cur().modified);
    EXPECT_EQ(Cur().cursor, PosAt(1));
    Keys({KeyAltO});
    EXPECT_EQ(Text(), changed);
    EXPECT_TRUE(Cur().modified);
    // Typing after a recovery is a step of its own.
    Typed("!");
    Keys({KeyAltU});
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

TEST_F(JournalTest, UnnamedWindowsAreJournaledByLetterAndProcess) {
    Windows.currentWindow = 2;
    Typed("scratch");
    EXPECT_EQ(Journals(), std::vector<std::string>{UnnamedJournalName(2, getpid())});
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
    Keys({KeyHome});
    EXPECT_EQ(Journals(), std::vector<std::string>{UnnamedJournalName(1, getpid())});
}

TEST_F(JournalTest, AStateDirectoryThatCannotBeMadeDisablesTheJournalOnce) {
    WriteFile("blocker", "a file where a directory should be");
    platform.env["XDG_STATE_HOME"] = dir + "/blocker/state";
    WriteFile("notes.txt", "text\r\n");
    Open("notes.txt");
    Typed("a");
    ExpectMessage("Unsaved changes cannot be journaled: ");
    EXPECT_TRUE(Journal.disabled);
    ShowMessage("");
    Typed("b");
    EXPECT_EQ(ScreenRow(25).find("cannot be journaled"), std::string::npos) << "said once";
    EXPECT_EQ(Text(), "abtext\r\n");
}

TEST_F(JournalTest, AFailedWriteDisablesTheJournalAndRemovesIt) {
    WriteFile("notes.txt", "text\r\n");
    Open("notes.txt");
    Typed("a");
    ASSERT_EQ(Journals().size(), 1u);
    platform.journalAppendError = 101;
    Typed("b");
    ExpectMessage("Unsaved changes cannot be journaled: Disk write error");
    EXPECT_TRUE(Journals().empty());
    EXPECT_EQ(Text(), "abtext\r\n");
}

TEST_F(JournalTest, TheJournalIsRewrittenAsOneSnapshotPastItsLimit) {
    std::string original;
    for (int i = 0; i < 800; ++i) original += "line " + std::to_string(i) + " of the text\r\n";
    WriteFile("big.txt", original);
    Open("big.txt");
    const uint16_t n = static_cast<uint16_t>(Cur().length - 1);
    std::string limitSeen;
    uint64_t largest = 0;
    for (int round = 0; round < 60; ++round) {
        // One command that rewrites the whole text: removed and inserted, both ~17 KB.
        std::vector<uint8_t> bytes(Cur().text + 1, Cur().text + 1 + n);
        for (uint8_t& b : bytes)
            if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b ^ 0x20);
            else if (b >= 'A' && b <= 'Z') b = static_cast<uint8_t>(b ^ 0x20);
        ReplaceBytes(1, bytes.data(), n);
        FinishCommand(KeyEsc, false);  // as after any command
        JournalWrite();
        ASSERT_EQ(Journals().size(), 1u);
        struct stat st {};
        ASSERT_EQ(stat((StateDir() + "/" + Journals()[0]).c_str(), &st), 0);
        largest = std::max<uint64_t>(largest, static_cast<uint64_t>(st.st_size));
        EXPECT_LE(static_cast<uint64_t>(st.st_size), JournalRecordLimit + n + 200u)
            << "round " << round;
    }
    const DecodedJournal d = DecodeJournal(JournalBytes(Journals()[0]));
    ASSERT_TRUE(d.valid);
    EXPECT_GT(largest, static_cast<uint64_t>(JournalRecordLimit) / 2);
    ASSERT_FALSE(d.records.empty());
    EXPECT_TRUE(d.records[0].snapshot) << "rewritten: a snapshot, then the records after it";
    std::string text = original;
    ASSERT_TRUE(ApplyJournalRecordsTo(text, d.records));
    EXPECT_EQ(text, Text());
    // The rewritten journal still recovers, against the file as it was read.
    const std::string changed = Text();
    Kill();
    platform.PushText("y");
    Open("big.txt");
    EXPECT_EQ(Text(), changed);
}
