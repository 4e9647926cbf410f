// The journal's life in the editor: a record after each changing command (or
// one for a burst of type-ahead), the sync when the keyboard rests and before
// the shell and a save, removal when it is no longer needed, the rewrite as a
// snapshot past its limit, and the journal given up on a failed write or sync.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "JournalFixture.h"
#include "JournalReplay.h"
#include "ProcessHelpers.h"
#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "files/Load.h"
#include "files/Save.h"
#include "input/KeyReader.h"
#include "screen/Messages.h"
#include "setup/Options.h"
#include "shell/Dispatch.h"
#include "shell/State.h"

// As it stands, and with large-files = on after 70 KB and 300 KB of lines:
// records of offsets and lines past 65,535.
TEST_F(JournalTest, EachCommandIsOneRecordAndReplaysToTheText) {
    for (const TextPrefix& prefix : LargeTextPrefixes()) {
        SCOPED_TRACE(prefix.name);
        if (!prefix.bytes.empty()) SetOption(Opt("large-files", "on"));
        EachCommandIsOneRecord(prefix.bytes);
        // Saved, the window needs its journal no more: the next round starts without one.
        Keys("<F2>");
        ASSERT_TRUE(Journals().empty());
    }
}

void JournalTest::EachCommandIsOneRecord(const std::string& prefix) {
    const std::string original = prefix + "alpha beta\r\ngamma delta\r\nepsilon\r\n";
    WriteFile("notes.txt", original);
    Open("notes.txt");
    Cur().cursor = PosAt(static_cast<uint32_t>(prefix.size() + 1));
    Cur().screenTop = Cur().cursor;
    EXPECT_TRUE(Journals().empty()) << "no journal before a change";
    // Keys one at a time, the editor waiting for each: a record per changing command.
    KeysOneByOne("one <Down><M-y><Del><End><BS><C-PgUp><M-w>zz");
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
    Keys("<Enter><Del>");
    d = DecodeJournal(JournalBytes(Journals()[0]));
    EXPECT_EQ(d.records.size(), 4u + 1 + 1 + 1 + 1 + 2 + 2);
    text = original;
    ASSERT_TRUE(ApplyJournalRecordsTo(text, d.records));
    EXPECT_EQ(text, Text());
}

// A text larger than the records' limit of 1 MiB is rewritten as a snapshot
// only once the records after the last one have grown by its own size: the
// whole text is never written again more often than that.
TEST_F(JournalTest, ALargeTextIsRewrittenOnlyOnceItsRecordsHaveGrownByItsSize) {
    SetOption(Opt("large-files", "on"));
    std::string original;
    for (int i = 0; original.size() < 1500000; ++i)
        original += "line " + std::to_string(i) + " of a large text\r\n";
    WriteFile("large.txt", original);
    Open("large.txt");
    const auto n = static_cast<uint32_t>(Cur().length - 1);
    constexpr uint32_t Piece = 200000;  // bytes each command rewrites
    uint64_t sinceRewrite = 0, before = 0;
    int rewrites = 0;
    for (int round = 0; round < 40; ++round) {
        const auto at = static_cast<uint32_t>(1 + (round * 7919u * 13u) % (n - Piece));
        std::vector<uint8_t> bytes(Piece);
        for (uint32_t k = 0; k < Piece; ++k)
            bytes[k] = static_cast<uint8_t>(Cur().text[at + k] ^ 0x20);
        ReplaceBytes(at, bytes.data(), Piece);
        FinishCommand(KeyEsc, false);
        JournalWrite();
        ASSERT_EQ(Journals().size(), 1u);
        struct stat st {};
        ASSERT_EQ(stat((StateDir() + "/" + Journals()[0]).c_str(), &st), 0);
        const auto size = static_cast<uint64_t>(st.st_size);
        if (round > 0 && size < before) {
            ++rewrites;
            EXPECT_GE(sinceRewrite + 2 * Piece, n)
                << "rewritten after " << sinceRewrite << " bytes";
            sinceRewrite = 0;
        } else if (round > 0) {
            sinceRewrite += size - before;
        }
        EXPECT_LE(size, 2u * n + 2 * Piece + 4096u) << "round " << round;
        before = size;
    }
    EXPECT_GE(rewrites, 1) << "the records reached the text's size and more";
    EXPECT_LE(rewrites, 40 * 2 * Piece / n + 1);
    const std::string changed = Text();
    Kill();
    SetOption(Opt("large-files", "on"));
    platform.PushText("y");
    Open("large.txt");
    EXPECT_EQ(Text(), changed);
}

TEST_F(JournalTest, RecordsAreSyncedWhenTheKeyboardRestsAndNotPerKey) {
    WriteFile("notes.txt", "text\r\n");
    Open("notes.txt");
    EXPECT_EQ(JournalWaitMs(), -1) << "nothing to sync: the wait has no limit for the journal";
    const int before = platform.journalSyncs;  // a previous test's journals were closed
    Typed("abc");
    EXPECT_EQ(platform.journalSyncs, before);
    // The records are written but not yet synced, so the wait for a key now has a limit, at which
    // the reader wakes up and syncs.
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
    Keys("<F10>");
    EXPECT_EQ(platform.journalSyncs, before + 1);
    Typed("b");
    Keys("<F2>");
    EXPECT_EQ(platform.journalSyncs, before + 1)
        << "the journal the save removes is not put on the disk first";
    EXPECT_TRUE(Journals().empty()) << "the save removes the journal";
    EXPECT_EQ(JournalWaitMs(), -1) << "nothing is left to sync";
}

TEST_F(JournalTest, ASaveSyncsTheOtherWindowsJournalsAndAFailedOneLeavesItsOwnToTheIdleSync) {
    WriteFile("notes.txt", "text\r\n");
    WriteFile("other.txt", "other\r\n");
    Open("notes.txt");
    Keys("<F9>");
    Open("other.txt");
    Typed("b");
    Keys("<M-a>");
    Typed("a");
    ASSERT_EQ(Journals().size(), 2u);
    const int before = platform.journalSyncs;
    Keys("<F2>");
    EXPECT_EQ(platform.journalSyncs, before + 1) << "window B's journal alone";
    ASSERT_EQ(Journals().size(), 1u);
    EXPECT_NE(Journals()[0].find("other.txt"), std::string::npos) << Journals()[0];
    EXPECT_EQ(ReadFile("notes.txt"), std::string("atext\r\n\x1a"));

    // A failed save keeps the journal, written and still to be synced.
    Typed("c");
    platform.writeError = 101;
    Keys("<F2><Esc>");
    platform.writeError = 0;
    EXPECT_TRUE(Cur().modified);
    const std::vector<std::string> names = Journals();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(platform.journalSyncs, before + 1) << "window B had nothing new to sync";
    const auto own = std::find_if(names.begin(), names.end(), [](const std::string& n) {
        return n.find("notes.txt") != std::string::npos;
    });
    ASSERT_NE(own, names.end());
    const DecodedJournal d = DecodeJournal(JournalBytes(*own));
    ASSERT_TRUE(d.valid);
    std::string text = "atext\r\n";
    ASSERT_TRUE(ApplyJournalRecordsTo(text, d.records));
    EXPECT_EQ(text, Text()) << "the record of the change is written before the save";
    EXPECT_EQ(JournalWaitMs(), JournalIdleSyncMs);
    platform.PushTimeout();
    platform.PushKey(KeyRight);
    (void)ReadKeyCode();
    EXPECT_EQ(platform.journalSyncs, before + 2) << "the idle sync puts it on the disk";
}

TEST_F(JournalTest, RemovedOnSaveClearLoadAndANormalEnd) {
    WriteFile("notes.txt", "text\r\n");
    WriteFile("other.txt", "other\r\n");
    struct Case {
        const char* name;
        void (*act)(JournalTest&);
    };
    const Case cases[] = {
        {"F2", [](JournalTest& t) { t.Keys("<F2>"); }},
        {"Alt+N, no save", [](JournalTest& t) { t.Keys("<M-n>n"); }},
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
    // Text positions count from 1. The gap at 1 makes "abbase", which is saved; the gap at 3 then
    // makes "abcbase". If the record also held the first edit, replay onto the saved text would
    // insert "ab" a second time.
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

TEST_F(JournalTest, UnnamedWindowsAreJournaledByLetterAndProcess) {
    Windows.currentWindow = 2;
    Typed("scratch");
    EXPECT_EQ(Journals(), std::vector<std::string>{UnnamedJournalName(2, getpid())});
}

TEST_F(JournalTest, AStateDirectoryThatCannotBeMadeDisablesTheJournalOnce) {
    WriteFile("blocker", "a file where a directory should be");
    // No directory can be made below a regular file, so this fails whatever rights the user
    // running the test has.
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
    // The journal made by 'a' already exists, so this is a failure midway and not one at creation.
    platform.journalAppendError = 101;
    Typed("b");
    ExpectMessage("Unsaved changes cannot be journaled: Disk write error");
    // The file lacks the 'b' and would fall further behind the text, so it is not kept for a
    // recovery.
    EXPECT_TRUE(Journals().empty());
    EXPECT_EQ(Text(), "abtext\r\n");
}

TEST_F(JournalTest, AFailedSyncDisablesTheJournalAsAFailedWriteDoes) {
    // Records that did not reach the disk protect nothing: the journal is
    // given up with the reason, not counted as synced.
    for (const bool resting : {true, false}) {
        SCOPED_TRACE(resting ? "the keyboard resting" : "before the shell");
        ResetState();
        platform.journalSyncError = 0;
        WriteFile("notes.txt", "text\r\n");
        Open("notes.txt");
        Typed("a");
        ASSERT_EQ(Journals().size(), 1u);
        platform.journalSyncError = 101;
        if (resting) {
            platform.PushTimeout();
            platform.PushKey(KeyRight);
            (void)ReadKeyCode();
        } else {
            platform.env["SHELL"] = "/bin/true";
            Keys("<F10>");
        }
        ExpectMessage("Unsaved changes cannot be journaled: Disk write error");
        EXPECT_TRUE(Journal.disabled);
        EXPECT_TRUE(Journals().empty());
        EXPECT_EQ(JournalWaitMs(), -1) << "nothing is left to sync";
        Typed("b");
        EXPECT_TRUE(Journals().empty()) << "no journal for the rest of the run";
        EXPECT_EQ(Text(), "abtext\r\n");
    }
    platform.journalSyncError = 0;
}

TEST_F(JournalTest, TheJournalIsRewrittenAsOneSnapshotPastItsLimit) {
    std::string original;
    for (int i = 0; i < 800; ++i) original += "line " + std::to_string(i) + " of the text\r\n";
    WriteFile("big.txt", original);
    Open("big.txt");
    const uint32_t n = static_cast<uint32_t>(Cur().length - 1);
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

TEST_F(JournalTest, AStateDirectoryThatIsNotPrivateIsNotUsed) {
    // The state directory, or the one a link at its name leads to, in each
    // mode: one others may write could hold anyone's journals, and anyone
    // could read or remove the changes written there.
    const std::string NotPrivate =
        "Unsaved changes cannot be journaled: the state directory is not private";
    struct Row {
        const char* name;
        mode_t mode;
        bool throughLink;
        bool used;
    };
    const Row rows[] = {
        {"private", 0700, false, true},
        {"group may write", 0770, false, true},
        {"others may write", 0703, false, false},
        {"everyone may write", 0777, false, false},
        {"sticky and open to all", 01777, false, false},
        {"a link to a private one", 0700, true, true},
        {"a link to one open to all", 0777, true, false},
    };
    WriteFile("notes.txt", "text\r\n");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "/.state' '" + dir + "/elsewhere'").c_str()), 0);
        ASSERT_EQ(mkdir((dir + "/.state").c_str(), 0700), 0);
        const std::string real = r.throughLink ? dir + "/elsewhere" : StateDir();
        ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
        if (r.throughLink) { ASSERT_EQ(symlink(real.c_str(), StateDir().c_str()), 0); }
        // A journal left there while the directory was private.
        ResetState();
        Open("notes.txt");
        Typed("left ");
        Kill();
        ASSERT_EQ(Journals().size(), 1u);
        ASSERT_EQ(chmod(real.c_str(), r.mode), 0);
        platform.PushText("n");
        Open("notes.txt");
        // Asked about only where the directory is used (and "n" removes it).
        EXPECT_EQ(platform.input.empty(), r.used);
        platform.input.clear();
        EXPECT_EQ(Journals().size(), r.used ? 0u : 1u);
        if (!r.used) {
            ExpectMessage(NotPrivate);
            ShowMessage("");
        }
        Typed("a");
        EXPECT_EQ(Text(), "atext\r\n");
        EXPECT_EQ(Journals().size(), 1u) << (r.used ? "a journal of its own" : "the one left");
        EXPECT_EQ(Journal.disabled, !r.used);
        EXPECT_EQ(ScreenRow(25).find("cannot be journaled"), std::string::npos) << "said once";
        Kill();
    }
    // One the editor makes is private, and so are the parents it makes.
    ASSERT_EQ(std::system(("rm -rf '" + dir + "/.state'").c_str()), 0);
    ResetState();
    Open("notes.txt");
    Typed("a");
    ASSERT_EQ(Journals().size(), 1u);
    struct stat st {};
    ASSERT_EQ(stat(StateDir().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(stat((dir + "/.state").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(JournalTest, TheStateDirectoryIsUsedAsItWasChecked) {
    // Once checked, the directory itself is written to: another one put at
    // its name afterwards (here: one open to all) is never used.
    WriteFile("a.txt", "a\r\n");
    WriteFile("b.txt", "b\r\n");
    Open("a.txt");
    Typed("1");
    ASSERT_EQ(Journals().size(), 1u);
    ASSERT_EQ(rename(StateDir().c_str(), (dir + "/.state/checked").c_str()), 0);
    ASSERT_EQ(mkdir(StateDir().c_str(), 0777), 0);
    ASSERT_EQ(chmod(StateDir().c_str(), 0777), 0);
    Windows.currentWindow = 2;
    Open("b.txt");
    Typed("2");
    EXPECT_FALSE(Journal.disabled);
    EXPECT_TRUE(Journals().empty()) << "a journal went to the directory put in its place";
    std::vector<std::string> checked;
    for (const std::string& n : Names(dir + "/.state/checked"))
        if (n.size() > 3 && n.compare(n.size() - 3, 3, ".wj") == 0) checked.push_back(n);
    EXPECT_EQ(checked.size(), 2u);
}

TEST_F(JournalTest, AStateDirectoryOfAnotherUserIsNotUsed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make directories of other users";
    // As root the only question is whose it is: root may write anywhere.
    constexpr uid_t Other = 41002;
    WriteFile("notes.txt", "text\r\n");
    struct Row {
        const char* name;
        bool throughLink;
    };
    for (const Row& r : {Row{"its own name", false}, Row{"a link to it", true}}) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(std::system(("rm -rf '" + dir + "/.state' '" + dir + "/theirs'").c_str()), 0);
        ASSERT_EQ(mkdir((dir + "/.state").c_str(), 0700), 0);
        const std::string real = r.throughLink ? dir + "/theirs" : StateDir();
        ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
        ASSERT_EQ(chown(real.c_str(), Other, Other), 0);
        if (r.throughLink) { ASSERT_EQ(symlink(real.c_str(), StateDir().c_str()), 0); }
        ResetState();
        Open("notes.txt");
        Typed("a");
        ExpectMessage("Unsaved changes cannot be journaled: the state directory is not private");
        EXPECT_TRUE(Journals().empty());
    }
}
