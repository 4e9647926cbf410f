// Saves that must not lose the old file: an in-place rewrite keeps a copy of
// it until the new text is on the disk (shown by killing the saver as it
// reaches the truncation), another user's file keeps its owner, and backups
// that cannot be made are told apart from a failed save. What killed saves
// leave goes at the next read, and the set-user-ID and set-group-ID bits stay
// (or the save says they went). Cases that need another user, a second file
// system or a tracer run in forked children.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "ProcessHelpers.h"
#include "files/Journal.h"
#include "files/JournalCodec.h"
#include "files/Load.h"
#include "platform/Files.h"
#include "screen/Messages.h"
#include "shell/State.h"

namespace {

enum class Traced { KilledThere, EndedBefore, CannotTrace };

// Runs body in a traced child and kills it with SIGKILL as it enters the
// system call `call`: the moment a power cut or kill -9 could hit.
Traced KillAtSystemCall(long call, const std::function<void()>& body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(97);
        raise(SIGSTOP);
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) return Traced::CannotTrace;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int deliver = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, pid, nullptr, deliver);
        deliver = 0;
        if (waitpid(pid, &status, 0) != pid || WIFEXITED(status) || WIFSIGNALED(status))
            return Traced::EndedBefore;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            deliver = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0)
            return Traced::CannotTrace;
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && static_cast<long>(info.entry.nr) == call) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return Traced::KilledThere;
        }
    }
}

class LinuxFilesSafetyTest : public EditorTest {
protected:
    // The one name in dir that starts with prefix, empty when there is not exactly one.
    std::string OnlyName(const std::string& in, const std::string& prefix) {
        std::string found;
        int count = 0;
        for (const std::string& n : Names(in))
            if (n.rfind(prefix, 0) == 0) found = n, ++count;
        return count == 1 ? in + "/" + found : "";
    }
    mode_t ModeOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
};

const std::string OldText = std::string(20000, 'o') + "\r\nthe old end\r\n";

TEST_F(LinuxFilesSafetyTest, InPlaceRewriteKilledBeforeTheTruncationLeavesACopy) {
    // A file with a second hard link is rewritten in place; a shorter text
    // is followed by the old tail until the truncation, which never comes.
    WriteFile("t.txt", OldText);
    ASSERT_EQ(link("t.txt", "t-link.txt"), 0);
    const Traced how = KillAtSystemCall(
        SYS_ftruncate, [] { (void)FsWriteFileSafely("t.txt", Bytes("new text"), 8, ""); });
    if (how == Traced::CannotTrace) GTEST_SKIP() << "the saver cannot be traced here";
    ASSERT_EQ(how, Traced::KilledThere);
    EXPECT_EQ(ReadFile("t.txt").substr(0, 8), "new text");  // torn, as expected at that moment
    const std::string kept = OnlyName(dir, "t.txt.kept-");
    ASSERT_FALSE(kept.empty()) << "no copy of the old file beside it";
    EXPECT_EQ(ReadFile(kept), OldText);
    EXPECT_EQ(ModeOf(kept), 0600u);

    // Left alone, the same rewrite removes its copy once the file is on the disk.
    ASSERT_EQ(unlink(kept.c_str()), 0);
    WriteFile("t.txt", OldText);
    ASSERT_EQ(FsWriteFileSafely("t.txt", Bytes("new text"), 8, ""), 0);
    EXPECT_EQ(ReadFile("t-link.txt"), "new text");
    EXPECT_EQ(Names("."), (std::vector<std::string>{"t-link.txt", "t.txt"}));
    EXPECT_EQ(FsKeptCopy(), "");
}

TEST_F(LinuxFilesSafetyTest, CopyGoesToTheCacheWhenTheDirectoryCannotBeWritten) {
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("shut", 0755), 0);
    WriteFile("shut/w.txt", OldText);
    ASSERT_EQ(chmod("shut/w.txt", 0666), 0);
    ASSERT_EQ(chmod("shut", 0555), 0);
    ASSERT_EQ(mkdir("cache", 0777), 0);
    ASSERT_EQ(chmod("cache", 0777), 0);
    const std::string cache = dir + "/cache";
    const Traced how = KillAtSystemCall(SYS_ftruncate, [&] {
        if (!BecomeUnprivileged()) return;
        setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        (void)FsWriteFileSafely(dir + "/shut/w.txt", Bytes("new text"), 8, "");
    });
    ASSERT_EQ(chmod("shut", 0755), 0);
    if (how == Traced::CannotTrace) GTEST_SKIP() << "the saver cannot be traced here";
    ASSERT_EQ(how, Traced::KilledThere);
    EXPECT_EQ(Names("shut"), std::vector<std::string>{"w.txt"});
    EXPECT_EQ(ModeOf(cache + "/wyn"), 0700u);
    const std::string kept = OnlyName(cache + "/wyn", "w.txt.kept-");
    ASSERT_FALSE(kept.empty()) << "no copy in the cache directory";
    EXPECT_EQ(ReadFile(kept), OldText);
    EXPECT_EQ(ModeOf(kept), 0600u);
}

TEST_F(LinuxFilesSafetyTest, AnotherUsersFileKeepsItsOwner) {
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("open", 0777), 0);
    ASSERT_EQ(chmod("open", 0777), 0);
    WriteFile("open/theirs.txt", "their text");
    ASSERT_EQ(chmod("open/theirs.txt", 0666), 0);
    struct stat before {};
    ASSERT_EQ(stat("open/theirs.txt", &before), 0);
    const int code = InChild([&] {
        if (geteuid() == 0 && !BecomeUnprivileged()) return 99;
        if (before.st_uid == geteuid()) return 99;  // not another user's file after all
        return FsWriteFileSafely(dir + "/open/theirs.txt", Bytes("my text"), 7, "");
    });
    if (code == 99) GTEST_SKIP() << "cannot save as another user here";
    EXPECT_EQ(code, 0);
    struct stat after {};
    ASSERT_EQ(stat("open/theirs.txt", &after), 0);
    EXPECT_EQ(ReadFile("open/theirs.txt"), "my text");
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(Names("open"), std::vector<std::string>{"theirs.txt"});
}

TEST_F(LinuxFilesSafetyTest, BackupThatCannotBeMadeIsToldApartAndChangesNothing) {
    const struct {
        const char* name;
        std::function<void()> setUp;
    } rows[] = {
        {"a directory at the backup's name", [] { ASSERT_EQ(mkdir("f.BAK", 0755), 0); }},
        {"a FIFO at the backup's name", [] { ASSERT_EQ(mkfifo("f.BAK", 0644), 0); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile("f.txt", "old");
        row.setUp();
        EXPECT_EQ(FsWriteFileSafely("f.txt", Bytes("new"), 3, "f.BAK"), SaveBackupFailed);
        EXPECT_EQ(ReadFile("f.txt"), "old");
        EXPECT_EQ(Names("."), (std::vector<std::string>{"f.BAK", "f.txt"}));
        // Without the backup the save goes through and leaves the name alone.
        EXPECT_EQ(FsWriteFileSafely("f.txt", Bytes("new"), 3, ""), 0);
        EXPECT_EQ(ReadFile("f.txt"), "new");
        struct stat st {};
        EXPECT_EQ(lstat("f.BAK", &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
        ASSERT_EQ(std::system("rm -rf f.BAK f.txt"), 0);
    }
}

TEST_F(LinuxFilesSafetyTest, BackupsRefusedByPermissionsAreToldApart) {
    // Another user's backup in a sticky directory, and a directory the saver
    // may not write (where the file itself is rewritten in place).
    if (geteuid() != 0)
        GTEST_SKIP()
            << "needs root: the backup must be another user's, and the saver dropped to one";
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("sticky", 01777), 0);
    ASSERT_EQ(chmod("sticky", 01777), 0);
    WriteFile("sticky/f.BAK", "root's");
    ASSERT_EQ(mkdir("shut", 0755), 0);
    WriteFile("shut/f.txt", "old");
    ASSERT_EQ(chmod("shut/f.txt", 0666), 0);
    ASSERT_EQ(chmod("shut", 0555), 0);
    const std::string sticky = dir + "/sticky", shut = dir + "/shut";
    const int code = InChild([&] {
        if (!BecomeUnprivileged()) return 99;
        if (FsWriteFileSafely(sticky + "/f.txt", Bytes("mine"), 4, "") != 0) return 90;
        if (FsWriteFileSafely(sticky + "/f.txt", Bytes("new"), 3, sticky + "/f.BAK") !=
            SaveBackupFailed)
            return 91;
        if (FsWriteFileSafely(shut + "/f.txt", Bytes("new"), 3, shut + "/f.BAK") !=
            SaveBackupFailed)
            return 92;
        return 0;
    });
    ASSERT_EQ(chmod("shut", 0755), 0);
    if (code == 99) GTEST_SKIP() << "cannot switch to an unprivileged user here";
    EXPECT_EQ(code, 0) << "91: sticky directory, 92: directory that cannot be written";
    EXPECT_EQ(ReadFile("sticky/f.txt"), "mine");
    EXPECT_EQ(ReadFile("sticky/f.BAK"), "root's");
    EXPECT_EQ(ReadFile("shut/f.txt"), "old");
}

TEST_F(LinuxFilesSafetyTest, BackupOfAFileOnAnotherFileSystemIsACopy) {
    // The name is a link into a file system of its own; the backup's name
    // stands beside the link, so it cannot be a hard link of the file.
    ASSERT_EQ(mkdir("other", 0700), 0);
    const int code = InChild([&]() -> int {
        if (!OwnMountNamespace()) return 97;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 97;
        if (mount("tmpfs", (dir + "/other").c_str(), "tmpfs", 0, "size=1m") != 0) return 97;
        FILE* f = std::fopen((dir + "/other/real.txt").c_str(), "wb");
        if (f == nullptr) return 96;
        std::fputs("old", f);
        std::fclose(f);
        if (symlink("other/real.txt", "link.txt") != 0) return 96;
        const int result = FsWriteFileSafely("link.txt", Bytes("new"), 3, "link.BAK");
        if (result != 0) return result == 18 ? 90 : 91;
        FILE* b = std::fopen("link.BAK", "rb");
        if (b == nullptr) return 92;
        char got[8] = {};
        const size_t n = std::fread(got, 1, sizeof got, b);
        std::fclose(b);
        if (std::string(got, n) != "old") return 93;
        FILE* r = std::fopen((dir + "/other/real.txt").c_str(), "rb");
        const size_t m = r != nullptr ? std::fread(got, 1, sizeof got, r) : 0;
        if (r != nullptr) std::fclose(r);
        if (std::string(got, m) != "new") return 94;
        return 0;
    });
    if (code == 97) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
    EXPECT_EQ(code, 0) << "90: cross-device link error, 92/93: no backup, 94: file not saved";
}

// ---- what killed saves leave, and the next read

// Sets the file's modification time `ago` seconds back.
void Age(const std::string& path, int64_t ago) {
    const int64_t now = time(nullptr);
    const timespec times[2] = {{now, 0}, {now - ago, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

TEST_F(LinuxFilesSafetyTest, KilledSavesLeaveCopiesThatTheNextReadRemoves) {
    // Killed just before the rename (a whole temporary file beside the
    // file), and while the in-place rewrite copied the old file (the copy
    // holds the file's text): the next read of the file removes both and says so.
    WriteFile("t.txt", OldText);
    Traced how = KillAtSystemCall(
        SYS_rename, [] { (void)FsWriteFileSafely("t.txt", Bytes("new text"), 8, ""); });
    if (how == Traced::CannotTrace) GTEST_SKIP() << "the saver cannot be traced here";
    ASSERT_EQ(how, Traced::KilledThere);
    const std::string temporary = OnlyName(dir, ".t.txt.");
    ASSERT_FALSE(temporary.empty()) << "no temporary file left beside the file";
    EXPECT_EQ(ReadFile(temporary), "new text");
    ASSERT_EQ(link("t.txt", "t-link.txt"), 0);  // now rewritten in place
    how = KillAtSystemCall(SYS_fsync,
                           [] { (void)FsWriteFileSafely("t.txt", Bytes("new text"), 8, ""); });
    ASSERT_EQ(how, Traced::KilledThere);
    ASSERT_FALSE(OnlyName(dir, "t.txt.kept-").empty()) << "no copy of the old file left";
    ASSERT_EQ(unlink("t-link.txt"), 0);
    EXPECT_EQ(ReadFile("t.txt"), OldText);

    LoadFileIntoWindow("t.txt");
    EXPECT_EQ(Text(), OldText);
    ExpectMessage("Removed 2 copies left by an interrupted save");
    EXPECT_EQ(Names("."), std::vector<std::string>{"t.txt"});
    // Nothing left: nothing said.
    ShowMessage("");
    LoadFileIntoWindow("t.txt");
    EXPECT_EQ(Row(25).find("interrupted save"), std::string::npos) << Row(25);

    // One is one copy.
    how = KillAtSystemCall(SYS_rename,
                           [] { (void)FsWriteFileSafely("t.txt", Bytes("new text"), 8, ""); });
    ASSERT_EQ(how, Traced::KilledThere);
    LoadFileIntoWindow("t.txt");
    ExpectMessage("Removed 1 copy left by an interrupted save");
    EXPECT_EQ(Names("."), std::vector<std::string>{"t.txt"});
}

TEST_F(LinuxFilesSafetyTest, ATornRewriteKeepsItsCopyThroughTheNextRead) {
    // Killed at the truncation, the file holds the new text's start and the
    // old tail: the copy is the only whole old text, and stays.
    WriteFile("t.txt", OldText);
    ASSERT_EQ(link("t.txt", "t-link.txt"), 0);
    const Traced how = KillAtSystemCall(
        SYS_ftruncate, [] { (void)FsWriteFileSafely("t.txt", Bytes("new text"), 8, ""); });
    if (how == Traced::CannotTrace) GTEST_SKIP() << "the saver cannot be traced here";
    ASSERT_EQ(how, Traced::KilledThere);
    const std::string kept = OnlyName(dir, "t.txt.kept-");
    ASSERT_FALSE(kept.empty());
    LoadFileIntoWindow("t.txt");
    EXPECT_EQ(Row(25).find("interrupted save"), std::string::npos) << Row(25);
    EXPECT_EQ(ReadFile(kept), OldText);
}

TEST_F(LinuxFilesSafetyTest, OnlyTheSavesOwnLeftoversAreRemoved) {
    // Names like a leftover's, each with one thing that makes it no certain
    // leftover of this user's editor; FsRemoveSaveLeftovers is given all time.
    ASSERT_EQ(mkdir("cache", 0700), 0);
    const KeptEnv keep("XDG_CACHE_HOME");
    setenv("XDG_CACHE_HOME", (dir + "/cache").c_str(), 1);
    ASSERT_EQ(mkdir("cache/wyn", 0700), 0);
    WriteFile("f.txt", "the text of f");
    struct Row {
        const char* name;
        std::string path;
        std::function<void(const std::string&)> make;
        bool removed;
    };
    const auto file = [this](const std::string& bytes) {
        return [this, bytes](const std::string& p) { WriteFile(p, bytes); };
    };
    const Row rows[] = {
        {"a temporary file", ".f.txt.wyn-Ab3dE9", file("anything"), true},
        {"a copy that is the file", "f.txt.kept-Zz09aQ", file("the text of f"), true},
        {"a copy of the file's start", "f.txt.kept-Zz09aR", file("the text"), true},
        {"a copy in the cache", "cache/wyn/f.txt.kept-Zz09aS", file("the text of f"), true},
        {"a copy the file no longer holds", "f.txt.kept-Zz09aT", file("the old text"), false},
        {"a copy longer than the file", "f.txt.kept-Zz09aU", file("the text of f, and more"),
         false},
        {"a temporary file in the cache", "cache/wyn/.f.txt.wyn-Ab3dE9", file("anything"), false},
        {"five letters", ".f.txt.wyn-Ab3dE", file("x"), false},
        {"seven letters", ".f.txt.wyn-Ab3dE90", file("x"), false},
        {"a character mkostemp never uses", ".f.txt.wyn-Ab3-E9", file("x"), false},
        {"a file of the user's with six letters", ".f.txt.backup", file("x"), false},
        {"another file's", ".g.txt.wyn-Ab3dE9", file("x"), false},
        {"not hidden", "f.txt.wyn-Ab3dE9", file("x"), false},
        {"a symbolic link", ".f.txt.wyn-Link01",
         [](const std::string& p) { ASSERT_EQ(symlink("f.txt", p.c_str()), 0); }, false},
        {"a directory", ".f.txt.wyn-Dir001",
         [](const std::string& p) { ASSERT_EQ(mkdir(p.c_str(), 0700), 0); }, false},
        {"a FIFO", ".f.txt.wyn-Fifo01",
         [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, false},
        {"a file with another link", ".f.txt.wyn-Links2",
         [this](const std::string& p) {
             WriteFile("linked", "x");
             ASSERT_EQ(link("linked", p.c_str()), 0);
         },
         false},
    };
    for (const Row& r : rows) r.make(r.path);
    int removed = -1;
    ASSERT_EQ(FsRemoveSaveLeftovers("f.txt", INT64_MAX, removed), 0);
    int expected = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        struct stat st {};
        EXPECT_EQ(lstat(r.path.c_str(), &st) != 0, r.removed);
        expected += r.removed ? 1 : 0;
    }
    EXPECT_EQ(removed, expected);
    EXPECT_EQ(ReadFile("f.txt"), "the text of f");

    // Through a link to the file: what its saves leave stands beside the target.
    ASSERT_EQ(mkdir("real", 0700), 0);
    WriteFile("real/g.txt", "g");
    WriteFile("real/.g.txt.wyn-Ab3dE9", "left");
    ASSERT_EQ(symlink("real/g.txt", "g-link.txt"), 0);
    ASSERT_EQ(FsRemoveSaveLeftovers("g-link.txt", INT64_MAX, removed), 0);
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(Names("real"), std::vector<std::string>{"g.txt"});
}

TEST_F(LinuxFilesSafetyTest, LeftoversOfARunningEditorStay) {
    // Another editor holds a journal it started 100 seconds ago: what it may
    // be writing now (anything newer) stays; what is older is nobody's.
    WriteFile("f.txt", "text");
    WriteFile(".f.txt.wyn-Older1", "left by a killed editor");
    Age(".f.txt.wyn-Older1", 200);
    WriteFile(".f.txt.wyn-Newer1", "the running editor's save");
    Age(".f.txt.wyn-Newer1", 10);
    JournalHeader h;
    h.fileName = dir + "/other.txt";
    h.pid = 99999;
    h.started = time(nullptr) - 100;
    ASSERT_EQ(mkdir(".state", 0700), 0);
    ASSERT_EQ(mkdir(".state/wyn", 0700), 0);
    WriteFile(".state/wyn/" + JournalNameFor(h.fileName), EncodeJournalStart(h));
    const int held =
        open((".state/wyn/" + JournalNameFor(h.fileName)).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    LoadFileIntoWindow("f.txt");
    ExpectMessage("Removed 1 copy left by an interrupted save");
    EXPECT_EQ(Names("."), (std::vector<std::string>{".f.txt.wyn-Newer1", ".state", "f.txt"}));
    // Once it has gone, the rest goes too.
    close(held);
    ResetState();
    LoadFileIntoWindow("f.txt");
    ExpectMessage("Removed 1 copy left by an interrupted save");
    EXPECT_EQ(Names("."), (std::vector<std::string>{".state", "f.txt"}));
    // Without a private state directory nobody can tell: nothing goes.
    WriteFile(".f.txt.wyn-Older2", "left");
    Age(".f.txt.wyn-Older2", 200);
    ASSERT_EQ(chmod(".state/wyn", 0777), 0);
    ResetState();
    LoadFileIntoWindow("f.txt");
    EXPECT_EQ(Names("."), (std::vector<std::string>{".f.txt.wyn-Older2", ".state", "f.txt"}));
}

TEST_F(LinuxFilesSafetyTest, AnotherUsersLeftoversStay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of another user";
    WriteFile("f.txt", "text");
    WriteFile(".f.txt.wyn-Ab3dE9", "theirs");
    ASSERT_EQ(chown(".f.txt.wyn-Ab3dE9", 41002, 41002), 0);
    int removed = -1;
    ASSERT_EQ(FsRemoveSaveLeftovers("f.txt", INT64_MAX, removed), 0);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(Names("."), (std::vector<std::string>{".f.txt.wyn-Ab3dE9", "f.txt"}));
}

// ---- the set-user-ID and set-group-ID bits

TEST_F(LinuxFilesSafetyTest, SetIdBitsStayWhenTheOwnerOrRootSaves) {
    // Each file saved by its owner (the user these tests run as; as root an
    // unprivileged user whose file it is), by the rename and in place, and
    // by root when it is another user's (whose owner the save keeps).
    enum class Saver { Owner, Root };
    constexpr uid_t Other = 41001;
    const bool root = geteuid() == 0;
    struct Row {
        const char* name;
        mode_t mode;
        Saver saver;
        bool hardLinked;  // rewritten in place
    };
    const Row rows[] = {
        {"set-user-ID, by the rename", 04755, Saver::Owner, false},
        {"set-group-ID, by the rename", 02775, Saver::Owner, false},
        {"both and sticky, by the rename", 07755, Saver::Owner, false},
        {"set-user-ID, in place", 04755, Saver::Owner, true},
        {"set-group-ID with group execution, in place", 02775, Saver::Owner, true},
        {"set-user-ID, root saving another user's, by the rename", 04755, Saver::Root, false},
        {"set-group-ID, root saving another user's, in place", 02775, Saver::Root, true},
    };
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("mine", 0755), 0);
    if (root) { ASSERT_EQ(chown("mine", 65534, 65534), 0); }
    const std::string path = dir + "/mine/s.txt";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.saver == Saver::Root && !root) continue;
        unlink(path.c_str());
        unlink((dir + "/mine/s-link.txt").c_str());
        WriteFile(path, "#!/bin/sh\n");
        const uid_t owner = r.saver == Saver::Root ? Other : root ? 65534 : geteuid();
        if (root) { ASSERT_EQ(chown(path.c_str(), owner, owner), 0); }
        ASSERT_EQ(chmod(path.c_str(), r.mode), 0);
        ASSERT_EQ(ModeOf(path), r.mode);
        if (r.hardLinked) { ASSERT_EQ(link(path.c_str(), (dir + "/mine/s-link.txt").c_str()), 0); }
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        const int code = InChild([&]() -> int {
            if (r.saver == Saver::Owner && !BecomeUnprivileged()) return 99;
            if (FsWriteFileSafely(path, Bytes("#!/bin/sh\necho\n"), 15, "") != 0) return 98;
            return static_cast<int>(FsLostModeBits() >> 9);
        });
        ASSERT_NE(code, 99) << "could not become the file's owner";
        ASSERT_NE(code, 98) << "the save failed";
        EXPECT_EQ(code, 0) << "set-ID bits reported lost";
        EXPECT_EQ(ReadFile(path), "#!/bin/sh\necho\n");
        EXPECT_EQ(ModeOf(path), r.mode);
        struct stat after {};
        ASSERT_EQ(stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_ino == before.st_ino, r.hardLinked);
    }
    if (!root) GTEST_SKIP() << "root's saves of another user's file need root; the owner's ran";
}

TEST_F(LinuxFilesSafetyTest, SetIdBitsClearedByAnotherUsersWriteAreReported) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: the file must be another user's, and the saver another one";
    // Files of Owner that everyone may write, saved by another user: the
    // kernel clears the bits on the write, and the save says which.
    constexpr uid_t Owner = 41001;
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("open", 0777), 0);
    ASSERT_EQ(chmod("open", 0777), 0);
    struct Row {
        const char* name;
        mode_t mode;
        mode_t after;
        unsigned lost;
    };
    const Row rows[] = {
        {"set-user-ID", 04777, 0777, 04000},
        {"set-group-ID with group execution", 02777, 0777, 02000},
        {"both", 06777, 0777, 06000},
    };
    const std::string path = dir + "/open/s.txt";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        unlink(path.c_str());
        WriteFile(path, "old");
        ASSERT_EQ(chown(path.c_str(), Owner, Owner), 0);
        ASSERT_EQ(chmod(path.c_str(), r.mode), 0);
        const int code = InChild([&]() -> int {
            if (!BecomeUnprivileged()) return 99;
            if (FsWriteFileSafely(path, Bytes("new"), 3, "") != 0) return 98;
            return static_cast<int>(FsLostModeBits() >> 9);  // 04000 is 4, 02000 is 2
        });
        ASSERT_NE(code, 99) << "could not become another user";
        ASSERT_NE(code, 98) << "the save failed";
        EXPECT_EQ(static_cast<unsigned>(code) << 9, r.lost);
        EXPECT_EQ(ReadFile(path), "new");
        EXPECT_EQ(ModeOf(path), r.after);
    }
}

}  // namespace
