// Recovery from the journal of unsaved changes: the question when a file with
// a journal left behind is read (Y, N, Esc), a file changed since, a journal
// held by another editor, the replay through the window's text primitives as
// one undo step, an unnamed window's journal by its name and format, and the
// list of `wyn --recover`.
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "JournalFixture.h"
#include "JournalReplay.h"
#include "ProcessHelpers.h"
#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Journal.h"
#include "files/JournalRecovery.h"
#include "screen/Video.h"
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
    EXPECT_EQ(Cur().cursor, PosAt(static_cast<uint32_t>(changed.find(" more") + 6)));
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

namespace {
// The journal in the layout of an older version, record for record: version
// 1, which the editor of 64 KB windows wrote (offsets and lengths of 16 bits),
// or version 2 (32 bits); both summed the text as read (`read`) by Checksum.
std::string AsOlderVersion(const DecodedJournal& d, int version, const std::string& read) {
    const int width = version == 1 ? 2 : 4;
    std::string out = "WYNJ";
    out.push_back(static_cast<char>(version));
    std::string payload;
    const auto put = [&payload](uint64_t v, int n) {
        for (int k = 0; k < n; ++k) payload.push_back(static_cast<char>(v >> (8 * k)));
    };
    const auto frame = [&out, &payload]() {
        std::string head;
        const auto n = static_cast<uint32_t>(payload.size());
        const uint32_t sum = Checksum(reinterpret_cast<const uint8_t*>(payload.data()), n);
        for (int k = 0; k < 4; ++k) head.push_back(static_cast<char>(n >> (8 * k)));
        for (int k = 0; k < 4; ++k) head.push_back(static_cast<char>(sum >> (8 * k)));
        out += head + payload;
        payload.clear();
    };
    const JournalHeader& h = d.header;
    put(1, 1);
    put(h.format, 1);
    put(h.window, 1);
    put(h.pid, 4);
    put(static_cast<uint64_t>(h.started), 8);
    put(h.file.exists ? 1 : 0, 1);
    put(h.file.device, 8);
    put(h.file.inode, 8);
    put(h.file.size, 8);
    put(static_cast<uint64_t>(h.file.mtimeNs), 8);
    put(Checksum(reinterpret_cast<const uint8_t*>(read.data()), read.size()), 4);
    put(h.textLength, width);
    put(h.fileName.size(), 2);
    payload += h.fileName;
    frame();
    for (const JournalRecord& r : d.records) {
        put(r.snapshot ? 3 : 2, 1);
        if (r.snapshot) {
            put(r.text.size(), width);
            payload += r.text;
        }
        for (const Edit& e : r.edits) {
            put(e.offset, width);
            put(e.removed.size(), width);
            put(e.inserted.size(), width);
            payload += e.removed + e.inserted;
        }
        frame();
    }
    return out;
}
}  // namespace

// A journal of an older version left behind is recovered as one of this
// version would be: one of the editor of 64 KB windows (version 1) or one
// whose header sums the text by Checksum (version 2). Version 2's header
// with this version's sum does not match the text read: the version says how
// the text is summed.
class OlderJournalTest : public JournalTest, public testing::WithParamInterface<int> {};

TEST_P(OlderJournalTest, IsRecovered) {
    const std::string read = "first line\r\nsecond line\r\n";
    WriteFile("notes.txt", read);
    Open("notes.txt");
    Keys("<Down><End>");
    Typed(" more");
    Keys("<C-PgUp><Del><Del>");
    const std::string changed = Text();
    Kill();
    ASSERT_EQ(Journals().size(), 1u);
    const std::string name = StateDir() + "/" + Journals()[0];
    const DecodedJournal d = DecodeJournal(ReadFile(name));
    ASSERT_TRUE(d.valid);
    ASSERT_FALSE(d.records.empty());
    const std::string older = AsOlderVersion(d, GetParam(), read);
    ASSERT_EQ(DecodeJournal(older).version, GetParam());
    ASSERT_EQ(DecodeJournal(older).records.size(), d.records.size());
    WriteFile(name, older);
    platform.PushText("y");
    Open("notes.txt");
    EXPECT_EQ(Text(), changed);
    EXPECT_TRUE(Cur().modified);
}

INSTANTIATE_TEST_SUITE_P(Versions, OlderJournalTest, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& p) {
                             return "Version" + std::to_string(p.param);
                         });

TEST_F(JournalTest, AVersion2JournalWithThisVersionsSumIsNotOffered) {
    const std::string read = "first line\r\nsecond line\r\n";
    WriteFile("notes.txt", read);
    Open("notes.txt");
    Typed("x");
    Kill();
    ASSERT_EQ(Journals().size(), 1u);
    const std::string name = StateDir() + "/" + Journals()[0];
    std::string bytes = ReadFile(name);
    ASSERT_EQ(static_cast<uint8_t>(bytes.at(4)), JournalVersion);
    ASSERT_NE(Checksum(reinterpret_cast<const uint8_t*>(read.data()), read.size()),
              TextBytesChecksum(reinterpret_cast<const uint8_t*>(read.data()), read.size()));
    bytes[4] = 2;  // the records are laid out alike: only the sum's meaning differs
    WriteFile(name, bytes);
    Open("notes.txt");
    EXPECT_EQ(Text(), read);
    EXPECT_FALSE(Cur().modified);
    ExpectMessage("File changed since: unsaved changes kept in " + Journals()[0]);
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
    const auto edit = [](uint32_t offset, const std::string& removed, const std::string& inserted) {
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
        {"longer than a window", edit(1, "", std::string(MaxTextLength(), 'a'))},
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
    std::vector<std::string> lines = ListJournals().lines;
    ASSERT_EQ(lines.size(), 2u);
    const std::string inUse = "(in use by process " + std::to_string(getpid()) + ")";
    for (const std::string& line : lines) EXPECT_NE(line.find(inUse), std::string::npos) << line;
    Kill();
    lines = ListJournals().lines;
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

TEST_F(JournalTest, AJournalOthersMayWriteIsPassedOverOnce) {
    // Two journals for the file that others could have written: neither is
    // offered or replayed, at a read or from the command line, and the
    // message line says so once.
    WriteFile("notes.txt", "first line\r\n");
    Open("notes.txt");
    Typed("planted ");
    Windows.currentWindow = 2;
    Open("notes.txt");
    Typed("other ");
    const std::vector<std::string> planted = Journals();
    ASSERT_EQ(planted.size(), 2u);
    Kill();
    for (const std::string& name : planted)
        ASSERT_EQ(chmod((StateDir() + "/" + name).c_str(), 0606), 0);
    for (bool withoutAsking : {false, true}) {
        SCOPED_TRACE(withoutAsking ? "--recover FILE" : "a read");
        ResetState();
        Journal.recoverWithoutAsking = withoutAsking;
        platform.PushText("y");
        Open("notes.txt");
        EXPECT_EQ(Text(), "first line\r\n");
        EXPECT_FALSE(Cur().modified);
        EXPECT_EQ(platform.input.size(), 1u) << "asked about a journal passed over";
        platform.input.clear();
        ExpectMessage("Journal ignored: not the user's own file");
        EXPECT_EQ(Journals(), planted);
    }
    // The list leaves them out, and says so once.
    const JournalListing listing = ListJournals();
    EXPECT_TRUE(listing.lines.empty());
    EXPECT_EQ(listing.notes, std::vector<std::string>{"Journal ignored: not the user's own file"});
    // Only the others' write permission counts: group write is the user's own.
    for (const std::string& name : planted)
        ASSERT_EQ(chmod((StateDir() + "/" + name).c_str(), 0660), 0);
    ResetState();
    platform.PushText("y");
    Open("notes.txt");
    EXPECT_EQ(Text(), "planted first line\r\n");
}

TEST_F(JournalTest, AnUnnamedWindowsJournalOthersMayWriteIsNotRecovered) {
    Windows.currentWindow = 2;
    Typed("scratch");
    const std::string name = UnnamedJournalName(2, getpid());
    Kill();
    ASSERT_EQ(chmod((StateDir() + "/" + name).c_str(), 0666), 0);
    EXPECT_TRUE(RecoverUnnamedJournal(name)) << "the name is a journal's: it is no file to open";
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Cur().modified);
    ExpectMessage("Journal ignored: not the user's own file");
}

TEST_F(JournalTest, OnlyTheUsersOwnOrRootsJournalIsOffered) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make journals of other users";
    // The same journal with three owners; the editor runs as the user, in a
    // child of its own.
    constexpr uid_t User = 41001, Other = 41002;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    WriteFile("notes.txt", "first line\r\n");
    ASSERT_EQ(chmod("notes.txt", 0644), 0);
    Open("notes.txt");
    Typed("back ");
    ASSERT_EQ(Journals().size(), 1u);
    const std::string journal = StateDir() + "/" + Journals()[0];
    Kill();
    ASSERT_EQ(chown((dir + "/.state").c_str(), User, User), 0);
    ASSERT_EQ(chown(StateDir().c_str(), User, User), 0);
    ASSERT_EQ(chmod(journal.c_str(), 0644), 0);
    struct Row {
        const char* name;
        uid_t owner;
        bool offered;
    };
    const Row rows[] = {
        {"the user's own", User, true},
        {"root's", 0, true},
        {"another user's", Other, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(chown(journal.c_str(), r.owner, r.owner), 0);
        const int code = InChild([&]() -> int {
            if (setgroups(0, nullptr) != 0 || setgid(User) != 0 || setuid(User) != 0) return 99;
            ResetState();
            // Esc at the question keeps an offered journal for the next row.
            platform.PushKey(KeyEsc);
            platform.PushText("n");
            Open("notes.txt");
            if (platform.input.size() == 1 && Text() == "first line\r\n") return 1;
            if (platform.input.size() == 2 && Text() == "first line\r\n" &&
                ScreenRow(25).rfind("Journal ignored: not the user's own file", 0) == 0)
                return 2;
            return 97;
        });
        ASSERT_NE(code, 99) << "could not become the user";
        EXPECT_EQ(code, r.offered ? 1 : 2) << "1: offered, 2: passed over with the note, 97: other";
    }
}

TEST_F(JournalTest, TheListRemovesDamagedJournalsOlderThanAWeek) {
    // A sound journal, and damaged ones that can never be recovered, each
    // last changed `days` ago.
    WriteFile("notes.txt", "first line\r\n");
    Open("notes.txt");
    Typed("sound ");
    const std::string sound = Journals()[0];
    Kill();
    struct Row {
        const char* name;
        std::string file;
        double days;
        bool removed;
    };
    const std::string garbage = "WYNJ\x01 not a record";
    const Row rows[] = {
        {"a header that does not decode, eight days old", "1234abcd-old.txt.wj", 8, true},
        {"one six days old", "1234abcd-recent.txt.wj", 6, false},
        {"not a journal at all", "5678abcd-magic.txt.wj", 8, true},
        {"the copy of a journal killed while replaced", ".journal.AbC123", 8, true},
        {"held by a running editor", "9999abcd-held.txt.wj", 8, false},
        {"others may write it", "4321abcd-open.txt.wj", 8, false},
        {"no journal's name", "notes.txt", 8, false},
        {"the sound journal, eight days old", sound, 8, false},
    };
    const int64_t now = time(nullptr);
    for (const Row& r : rows) {
        const std::string path = StateDir() + "/" + r.file;
        if (r.file != sound)
            WriteFile(".state/wyn/" + r.file, r.file == "5678abcd-magic.txt.wj" ? "text" : garbage);
        if (r.file == "4321abcd-open.txt.wj") { ASSERT_EQ(chmod(path.c_str(), 0606), 0); }
        const timespec times[2] = {{now, 0}, {now - static_cast<int64_t>(r.days * 86400), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << r.file;
    }
    const int held = open((StateDir() + "/9999abcd-held.txt.wj").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const JournalListing listing = ListJournals();
    close(held);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(access((StateDir() + "/" + r.file).c_str(), F_OK) != 0, r.removed);
    }
    EXPECT_EQ(listing.removed, 3);
    ASSERT_EQ(listing.lines.size(), 1u);
    EXPECT_NE(listing.lines[0].find(sound), std::string::npos);
    EXPECT_EQ(listing.notes,
              (std::vector<std::string>{"Journal ignored: not the user's own file",
                                        "Removed 3 damaged journals older than a week"}));
    // Said for one as for one.
    WriteFile(".state/wyn/1234abcd-old.txt.wj", garbage);
    const timespec old[2] = {{now, 0}, {now - 8 * 86400, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (StateDir() + "/1234abcd-old.txt.wj").c_str(), old, 0), 0);
    ASSERT_EQ(unlink((StateDir() + "/4321abcd-open.txt.wj").c_str()), 0);
    ASSERT_EQ(unlink((StateDir() + "/9999abcd-held.txt.wj").c_str()), 0);
    EXPECT_EQ(ListJournals().notes,
              std::vector<std::string>{"Removed 1 damaged journal older than a week"});
}

TEST_F(JournalTest, TheQuestionNamesTheFileInFrontOfItsWindow) {
    ASSERT_EQ(mkdir("etc", 0700), 0);
    WriteFile("etc/hosts", "127.0.0.1 localhost\r\n::1 localhost\r\n");
    Open("etc/hosts");
    Typed("# ");
    Kill();
    platform.PushTimeout();  // the question is on the screen while it waits
    platform.PushText("y");
    Open("etc/hosts");
    // Behind the question, the window as its file was read.
    EXPECT_EQ(FrameRow(1), "127.0.0.1 localhost");
    EXPECT_EQ(FrameRow(2), "::1 localhost");
    const std::string row = FrameRow(25);
    const std::string start = "Unsaved changes of hosts were found (";
    const std::string end = "). Recover them? (Y/N)";
    EXPECT_EQ(row.rfind(start, 0), 0u) << row;
    ASSERT_GE(row.size(), start.size() + end.size());
    EXPECT_EQ(row.substr(row.size() - end.size()), end) << row;
    EXPECT_EQ(Text(), "# 127.0.0.1 localhost\r\n::1 localhost\r\n");
}

TEST_F(JournalTest, TheQuestionCutsALongNameToFitTheRow) {
    const struct {
        const char* name;
        std::string question;
    } rows[] = {
        {"hosts", "Unsaved changes of hosts were found (2026-12-31 21:22). Recover them?"},
        {"notes.txt", "Unsaved changes of notes.txt were found (2026-12-31 21:22). Recover them?"},
        {"notes.text", "Unsaved changes of notes.te~ were found (2026-12-31 21:22). Recover them?"},
        {"a-rather-long-name.txt",
         "Unsaved changes of a-rather~ were found (2026-12-31 21:22). Recover them?"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string q = RecoveryQuestion(r.name, "2026-12-31 21:22");
        EXPECT_EQ(q, r.question);
        EXPECT_LE(q.size() + std::string(" (Y/N) ").size(), 80u);
    }
}

TEST_F(JournalTest, TheQuestionFitsTheRowOfTheLayoutInUse) {
    const std::string name = "a-rather-long-name-of-a-file-kept-in-the-notes.txt";
    for (const int cols : {132, 90}) {
        SCOPED_TRACE(cols);
        ASSERT_TRUE(SetLayout(LayoutFor(cols, 30, false, false)));
        const std::string q = RecoveryQuestion(name, "2026-12-31 21:22");
        EXPECT_LE(q.size() + std::string(" (Y/N) ").size(), size_t(cols)) << q;
        EXPECT_NE(q.find("Recover them?"), std::string::npos) << q;
        // The wide row shows the whole name; the narrow one ends the part it shows with "~".
        EXPECT_EQ(q.find(name) != std::string::npos, cols == 132) << q;
    }
    ASSERT_TRUE(SetLayout(LayoutFor(ScreenCols, ScreenRows, true, false)));
}
