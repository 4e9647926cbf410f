// Saves that must not lose the old file: an in-place rewrite keeps a copy of
// it until the new text is on the disk (shown by killing the saver as it
// reaches the truncation), another user's file keeps its owner, and backups
// that cannot be made are told apart from a failed save. Cases that need
// another user, a second file system or a tracer run in forked children.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Fixture.h"
#include "ProcessHelpers.h"
#include "platform/Files.h"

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

}  // namespace
