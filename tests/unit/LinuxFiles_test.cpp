// The Linux file, printer and child operations on the real file system, in
// the test's scratch directory. Cases that need limits or another user run in
// forked children.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include "Fixture.h"
#include "ProcessHelpers.h"
#include "platform/Files.h"

namespace {

// Runs the file, print and child-process calls against real files and checks both the result code
// and what is left on disk. A test builds its starting state with WriteFile or POSIX calls, makes
// the call, then looks again through StatOf, ReadFile and Names; StatOf uses lstat, so it
// describes a link itself and not its target. Relative names and names built on dir must reach the
// same place, so the tests need the scratch directory as the current one. Where a case runs in
// InChild, the lambda's return value comes back as the code, so set-up failures use numbers in the
// nineties, apart from the results expected.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

class LinuxFilesTest : public EditorTest {};

// Several errno values fold into one result, such as EACCES, EPERM and EISDIR into 5. ELOOP and
// ENAMETOOLONG pass through unchanged.
TEST_F(LinuxFilesTest, ErrnoMapsToDosResults) {
    const struct {
        int err, result;
    } cases[] = {{0, 0},
                 {ENOENT, 2},
                 {ENOTDIR, 3},
                 {EACCES, 5},
                 {EPERM, 5},
                 {EISDIR, 5},
                 {EROFS, 150},
                 {ENOSPC, 101},
                 {EFBIG, 101},
                 {EDQUOT, 101},
                 {EIO, 160},
                 {ELOOP, ELOOP},
                 {ENAMETOOLONG, ENAMETOOLONG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(ErrnoToResult(c.err), c.result);
    }
}

// The pipe has no writer, so a plain blocking open for reading would hang the test instead of
// failing it. The devices would open and read without error, /dev/zero without end, so the refusal
// has to come from the file's type.
TEST_F(LinuxFilesTest, ReadRefusesWhatIsNotARegularFile) {
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    WriteFile("plain", "x");
    // open reports ENOENT both for "missing" and for "nodir/missing", yet the results differ: 2
    // when the directory is there, 3 when it is not. In "plain/inner" a file stands where a
    // directory should, which also gives 3.
    const struct {
        const char* name;
        int result;
    } cases[] = {{"sub", 5},     {"pipe", 5},          {"/dev/zero", 5},  {"/dev/null", 5},
                 {"missing", 2}, {"nodir/missing", 3}, {"plain/inner", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t buf[16] = {};
        // Starting at 99 makes the zeros below prove that a failed read resets both outputs.
        size_t got = 99;
        uint64_t size = 99;
        EXPECT_EQ(FsReadFile(c.name, buf, sizeof buf, got, size), c.result);
        EXPECT_EQ(got, 0u);
        EXPECT_EQ(size, 0u);
    }
}

TEST_F(LinuxFilesTest, ReadTakesAtMostMaxAndReportsTheWholeSize) {
    std::string content;
    // As 7 is odd, the bytes go through 256 different values before repeating, so text shifted by
    // a few bytes would not compare equal.
    for (int i = 0; i < 70000; ++i) content += static_cast<char>(i * 7);
    WriteFile("big", content);
    std::vector<uint8_t> buf(65533);
    size_t got = 0;
    uint64_t size = 0;
    ASSERT_EQ(FsReadFile("big", buf.data(), buf.size(), got, size), 0);
    EXPECT_EQ(got, 65533u);
    EXPECT_EQ(size, 70000u);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), content.substr(0, 65533));
}

TEST_F(LinuxFilesTest, SaveReplacesByRenameKeepingTheMode) {
    WriteFile("a.txt", "old");
    ASSERT_EQ(chmod("a.txt", 0640), 0);
    // Before a rename the old and the new file exist side by side, so their inode numbers must
    // differ. Mode 0640 is also not what a umask of 022 would leave of 0666, which is 0644, so it
    // has to be carried over from the old file.
    const ino_t before = StatOf("a.txt").st_ino;
    ASSERT_EQ(FsWriteFileSafely("a.txt", Bytes("new text"), 8, ""), 0);
    EXPECT_EQ(ReadFile("a.txt"), "new text");
    const struct stat after = StatOf("a.txt");
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_NE(after.st_ino, before);
    // The temporary file has to be gone under its own name once the save is done.
    EXPECT_EQ(Names("."), std::vector<std::string>{"a.txt"});
}

// A save past the 8 MiB at which the disk is set to work on what was written
// (twice over, and a last part after): every byte in its place, by rename and
// in place alike.
TEST_F(LinuxFilesTest, ALargeSaveIsWrittenWhole) {
    // 17 MiB and 3 bytes pass the 8 MiB mark twice, at 8 and 16 MiB, and leave 1 MiB and 3 bytes
    // for the last part.
    std::string text((17u << 20) + 3, '\0');
    // Without the i / 4099 term the text would repeat every 26 bytes, and a part written at the
    // wrong offset could go unnoticed.
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + (i * 7 + i / 4099) % 26);
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by rename");
        WriteFile("big", "old");
        // A second name for the file is what makes the save write in place.
        if (linked) { ASSERT_EQ(link("big", "other"), 0); }
        ASSERT_EQ(FsWriteFileSafely("big", Bytes(text), text.size(), ""), 0);
        // Compared inside EXPECT_TRUE so that a failure does not print two texts of 17 MiB.
        EXPECT_TRUE(ReadFile("big") == text);
        EXPECT_EQ(StatOf("big").st_size, static_cast<off_t>(text.size()));
        if (linked) { EXPECT_EQ(unlink("other"), 0); }
        EXPECT_EQ(unlink("big"), 0);
    }
}

TEST_F(LinuxFilesTest, NewFileGetsTheUmaskMode) {
    // The umask belongs to the whole process, so the old value is kept and put back. With 022 a
    // new file gets 0666 less 022, which is 0644.
    const mode_t mask = umask(022);
    ASSERT_EQ(FsWriteFileSafely("fresh", Bytes("abc"), 3, ""), 0);
    umask(mask);
    EXPECT_EQ(ReadFile("fresh"), "abc");
    EXPECT_EQ(StatOf("fresh").st_mode & 07777, 0644u);
}

// A missing directory gives 3, while a name that is itself a directory gives 5, the result EISDIR
// maps to.
TEST_F(LinuxFilesTest, SaveIntoMissingDirectoryIsPathNotFound) {
    EXPECT_EQ(FsWriteFileSafely("nodir/x", Bytes("a"), 1, ""), 3);
    ASSERT_EQ(mkdir("d", 0755), 0);
    EXPECT_EQ(FsWriteFileSafely("d", Bytes("a"), 1, ""), 5);
}

// A rename onto the link's own name would turn the link into a regular file and leave the target
// old; the S_ISLNK check catches that.
TEST_F(LinuxFilesTest, SymlinkIsFollowedToItsTarget) {
    ASSERT_EQ(mkdir("real", 0755), 0);
    WriteFile("real/t.txt", "old");
    ASSERT_EQ(symlink("real/t.txt", "link"), 0);
    ASSERT_EQ(FsWriteFileSafely("link", Bytes("via link"), 8, ""), 0);
    EXPECT_TRUE(S_ISLNK(StatOf("link").st_mode));
    EXPECT_EQ(ReadFile("real/t.txt"), "via link");
    // A dangling link creates the file it names.
    ASSERT_EQ(symlink("real/new.txt", "dangling"), 0);
    ASSERT_EQ(FsWriteFileSafely("dangling", Bytes("n"), 1, ""), 0);
    EXPECT_EQ(ReadFile("real/new.txt"), "n");
}

// A rename would give "a" a new inode and leave "b" with the old text. The new text is also
// shorter, 6 bytes after 21, so the file must be cut to its new length.
TEST_F(LinuxFilesTest, HardLinkedFileIsWrittenInPlace) {
    WriteFile("a", "first version, longer");
    ASSERT_EQ(link("a", "b"), 0);
    const ino_t inode = StatOf("a").st_ino;
    ASSERT_EQ(FsWriteFileSafely("a", Bytes("second"), 6, ""), 0);
    EXPECT_EQ(StatOf("a").st_ino, inode);
    EXPECT_EQ(StatOf("a").st_nlink, 2u);
    EXPECT_EQ(ReadFile("b"), "second");
}

TEST_F(LinuxFilesTest, BackupIsTheOldFileUnderTheNewName) {
    WriteFile("n.txt", "one");
    const ino_t first = StatOf("n.txt").st_ino;
    ASSERT_EQ(FsWriteFileSafely("n.txt", Bytes("two"), 3, "n.BAK"), 0);
    EXPECT_EQ(ReadFile("n.BAK"), "one");
    EXPECT_EQ(StatOf("n.BAK").st_ino, first);  // linked, not copied
    EXPECT_EQ(StatOf("n.txt").st_nlink, 1u);
    // The second save finds a backup already there and must replace it: "one" is gone, "two" is
    // the backup and "three" the file.
    ASSERT_EQ(FsWriteFileSafely("n.txt", Bytes("three"), 5, "n.BAK"), 0);
    EXPECT_EQ(ReadFile("n.BAK"), "two");
    EXPECT_EQ(ReadFile("n.txt"), "three");
    EXPECT_EQ(Names("."), (std::vector<std::string>{"n.BAK", "n.txt"}));
}

// Writing in place keeps the inode, so a backup made as a link would share it and receive the new
// text too. The old bytes therefore have to be copied first.
TEST_F(LinuxFilesTest, BackupOfAHardLinkedFileIsACopy) {
    WriteFile("a", "old");
    ASSERT_EQ(link("a", "other"), 0);
    ASSERT_EQ(FsWriteFileSafely("a", Bytes("new"), 3, "a.BAK"), 0);
    EXPECT_EQ(ReadFile("a.BAK"), "old");
    EXPECT_EQ(ReadFile("other"), "new");
}

// Here the backup would land on the very name being saved. The save must still succeed and leave
// the new text there.
TEST_F(LinuxFilesTest, BackupNamedLikeTheFileItselfKeepsTheFile) {
    WriteFile("x.BAK", "old");
    ASSERT_EQ(FsWriteFileSafely("x.BAK", Bytes("new"), 3, "x.BAK"), 0);
    EXPECT_EQ(ReadFile("x.BAK"), "new");
}

TEST_F(LinuxFilesTest, WriteOverTheFileSizeLimitLeavesTheOldFileIntact) {
    // Both ways of writing: by rename, and in place for a hard-linked file.
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by rename");
        const std::string name = linked ? "linked.txt" : "plain.txt";
        const std::string old(50, 'o');
        WriteFile(name, old);
        ASSERT_EQ(chmod(name.c_str(), 0604), 0);
        if (linked) { ASSERT_EQ(link(name.c_str(), (name + ".2").c_str()), 0); }
        const struct stat before = StatOf(name);
        const std::string big(4000, 'n');
        // The limit is lowered in a child so that the test's own later writes are not held to it.
        // With SIGXFSZ ignored, a write past 1024 bytes fails with EFBIG, mapped to 101, instead
        // of killing the process. The old 50 bytes fit under the limit and the new 4000 do not.
        const int code = InChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {
                1024, 1024
            };
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
            return FsWriteFileSafely(name, Bytes(big), big.size(), "");
        });
        EXPECT_EQ(code, 101);
        EXPECT_EQ(ReadFile(name), old);
        const struct stat after = StatOf(name);
        // The same inode, mode and link count show that a failed save neither renamed a
        // part-written file into place nor separated the linked names.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
    }
    EXPECT_EQ(Names("."), (std::vector<std::string>{"linked.txt", "linked.txt.2", "plain.txt"}));
}

TEST_F(LinuxFilesTest, FullDiskLeavesTheOldFileAlone) {
    // A 64 KiB tmpfs in a mount namespace of the child's own: the new text
    // does not fit beside the old one, so the write fails with ENOSPC.
    ASSERT_EQ(mkdir("small", 0700), 0);
    const std::string name = dir + "/small/notes.txt";
    const int code = InChild([&]() -> int {
        if (!OwnMountNamespace()) return 97;
        // Making the mounts private, down the whole tree, keeps the tmpfs below from spreading to
        // the parent's namespace.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 97;
        // With 4 KiB pages the disk holds 16. The old text takes 5 and the new one 15, so the new
        // text would fit alone but not beside the old. The failure thus shows that the old file
        // was kept while the new one was being written.
        if (mount("tmpfs", (dir + "/small").c_str(), "tmpfs", 0, "size=64k") != 0) return 97;
        const std::string old(20000, 'o');
        if (FsWriteFileSafely(name, Bytes(old), old.size(), "") != 0) return 96;
        struct stat before {};
        if (stat(name.c_str(), &before) != 0) return 96;
        const std::string big(60000, 'n');
        const int result = FsWriteFileSafely(name, Bytes(big), big.size(), "");
        struct stat after {};
        if (stat(name.c_str(), &after) != 0) return 95;
        FILE* f = std::fopen(name.c_str(), "rb");
        if (f == nullptr) return 95;
        // The buffer is larger than the 20000 bytes expected, so a file that had grown would also
        // compare unequal.
        std::string kept(30000, '\0');
        kept.resize(std::fread(kept.data(), 1, kept.size(), f));
        std::fclose(f);
        if (kept != old || after.st_ino != before.st_ino) return 94;
        // No temporary file is left behind on the full disk.
        if (Names(dir + "/small") != std::vector<std::string>{"notes.txt"}) return 93;
        return result;
    });
    if (code == 97) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
    EXPECT_EQ(code, 101) << "96: setup, 95: file gone, 94: old file changed, 93: leftovers";
}

TEST_F(LinuxFilesTest, PermissionsAreThoseOfAnUnprivilegedUser) {
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    ASSERT_EQ(mkdir("open", 0777), 0);
    // mkdir's mode is cut by the umask and chmod's is not, so the mode is set again to let the
    // other user write here.
    ASSERT_EQ(chmod("open", 0777), 0);
    ASSERT_EQ(mkdir("shut", 0755), 0);
    WriteFile("open/readonly.txt", "keep");
    ASSERT_EQ(chmod("open/readonly.txt", 0444), 0);
    WriteFile("shut/writable.txt", "before");
    ASSERT_EQ(chmod("shut/writable.txt", 0666), 0);
    ASSERT_EQ(chmod("shut", 0555), 0);
    const ino_t inode = StatOf("shut/writable.txt").st_ino;

    // The first directory would allow a rename over the read-only file, but the save must respect
    // the file's own mode and give 5. In "shut" no temporary file can be made, so the writable
    // file is written in place, which the inode check below confirms, and a new file is refused.
    const struct {
        const char* name;
        int result;
    } cases[] = {{"open/readonly.txt", 5}, {"shut/writable.txt", 0}, {"shut/new.txt", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The user is switched in a child, so the parent keeps the rights it needs for the checks
        // and the clean-up.
        const int code = InChild([&] {
            if (!BecomeUnprivileged()) return 99;
            return FsWriteFileSafely(c.name, Bytes("after"), 5, "");
        });
        if (code == 99) GTEST_SKIP() << "cannot switch to an unprivileged user here";
        EXPECT_EQ(code, c.result);
    }
    EXPECT_EQ(ReadFile("open/readonly.txt"), "keep");
    EXPECT_EQ(ReadFile("shut/writable.txt"), "after");
    EXPECT_EQ(StatOf("shut/writable.txt").st_ino, inode);
    EXPECT_EQ(Names("open"), std::vector<std::string>{"readonly.txt"});
    ASSERT_EQ(chmod("shut", 0755), 0);  // so the scratch directory can be removed
}

TEST_F(LinuxFilesTest, CreateNewFileNeverOverwrites) {
    WriteFile("taken", "mine");
    EXPECT_NE(FsCreateNewFile("taken", Bytes("other"), 5), 0);
    EXPECT_EQ(ReadFile("taken"), "mine");
    ASSERT_EQ(FsCreateNewFile("free", Bytes("data"), 4), 0);
    EXPECT_EQ(ReadFile("free"), "data");
    // A file made this way is private to its owner, unlike a new file from FsWriteFileSafely,
    // which follows the umask.
    EXPECT_EQ(StatOf("free").st_mode & 0777, 0600u);
}

TEST_F(LinuxFilesTest, ExistsListAndChangeDirectory) {
    WriteFile("f", "");
    ASSERT_EQ(mkdir("d", 0755), 0);
    ASSERT_EQ(symlink("d", "dl"), 0);
    EXPECT_TRUE(FsFileExists("f"));
    EXPECT_FALSE(FsFileExists("d"));
    EXPECT_FALSE(FsFileExists("none"));
    std::vector<DirEntry> entries;
    ASSERT_EQ(FsListDir(entries), 0);
    // Sorted first, so the test does not depend on the order in which the directory is read.
    std::sort(entries.begin(), entries.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    // The four are "..", "d", "dl" and "f"; "." is not listed, and the link to a directory counts
    // as a directory. Asserting the count also keeps the loop within expected.
    ASSERT_EQ(entries.size(), 4u);
    const struct {
        const char* name;
        bool isDir;
    } expected[] = {{"..", true}, {"d", true}, {"dl", true}, {"f", false}};
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].isDir, expected[i].isDir);
    }
    EXPECT_EQ(FsChangeDir("nowhere"), 3);
    EXPECT_EQ(FsChangeDir("f"), 3);
    // Done last, because relative names resolve under "d" from here on.
    ASSERT_EQ(FsChangeDir("d"), 0);
    EXPECT_EQ(FsCurrentDir(), dir + "/d");
    EXPECT_FALSE(FsProgramDir().empty());
    EXPECT_EQ(FsProgramDir()[0], '/');
}

// Print jobs through WYN_PRINTER, restored afterwards.
class PrinterTest : public LinuxFilesTest {
protected:
    KeptEnv printer{"WYN_PRINTER"};
    // One job of the given bytes; the results of begin, write and end.
    std::vector<int> Job(const std::string& bytes) {
        // When begin fails there is no job to write to or end, so the vector holds that one
        // result. After a failed write the job is still ended, which gives three.
        std::vector<int> r{PrinterJobBegin()};
        if (r[0] != 0) return r;
        size_t sent = 0;
        r.push_back(PrinterJobWrite(Bytes(bytes), bytes.size(), sent));
        r.push_back(PrinterJobEnd());
        return r;
    }
};

TEST_F(PrinterTest, FileIsAppendedJobByJob) {
    setenv("WYN_PRINTER", (dir + "/out.prn").c_str(), 1);
    EXPECT_EQ(Job("page one\f"), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Job("page two\f"), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ReadFile("out.prn"), "page one\fpage two\f");
}

TEST_F(PrinterTest, CommandReceivesTheJobOnItsInput) {
    // The leading bar makes the rest a shell command. The output file is read right after the job,
    // so PrinterJobEnd must not return before the command has finished.
    setenv("WYN_PRINTER", ("|cat > '" + dir + "/piped'").c_str(), 1);
    // The bytes 0x1A and 0xFF and the line end must arrive unaltered.
    const std::string bytes = std::string("line\r\n\x1a\xff", 8);
    EXPECT_EQ(Job(bytes), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ReadFile("piped"), bytes);
}

TEST_F(PrinterTest, FailuresGiveNotReadyOrWriteFault) {
    // 1 MiB is more than a pipe holds by default (64 KiB), so the write cannot finish in the
    // buffer before the command quits. A small job could succeed there.
    const std::string large(1 << 20, 'x');
    // The failure shows up at a different step in each row: begin gives 152 when the file cannot
    // be opened, end gives 160 for a command that exits with 3, and write gives 160 when the
    // reader has gone.
    const struct {
        std::string printer;
        std::string bytes;
        std::vector<int> results;
    } cases[] = {
        {dir + "/missing/dir/out", "x", {152}},
        {"|cat >/dev/null; exit 3", "x", {0, 0, 160}},
        // The command quits without reading: the write meets a closed pipe.
        {"|true", large, {0, 160, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printer);
        setenv("WYN_PRINTER", c.printer.c_str(), 1);
        EXPECT_EQ(Job(c.bytes), c.results);
    }
}

TEST_F(LinuxFilesTest, SpawnReportsStartFailuresOnly) {
    WriteFile("notexec", "#!/bin/sh\n");
    ASSERT_EQ(chmod("notexec", 0644), 0);
    // An empty name counts as a program not found. A file without execute permission gives EACCES
    // itself, not the 5 that ErrnoToResult would make of it.
    const struct {
        std::string program;
        int result;
    } cases[] = {{"/nonexistent/shell", 2},
                 {"", 2},
                 {"/bin/true", 0},
                 {"/bin/false", 0},  // the exit code is not a start failure
                 {dir + "/notexec", EACCES}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(SpawnAndWait(c.program), c.result);
    }
}

}  // namespace

TEST_F(LinuxFilesTest, StatFileTellsAFileALinkAndNothingApart) {
    WriteFile("f.txt", "abc");
    ASSERT_EQ(symlink("f.txt", "link"), 0);
    ASSERT_EQ(symlink("gone.txt", "dangling"), 0);
    const struct stat st = StatOf("f.txt");
    FileStamp file, link, missing, dangling;
    ASSERT_EQ(FsStatFile("f.txt", file), 0);
    EXPECT_TRUE(file.exists);
    EXPECT_FALSE(file.isLink);
    EXPECT_EQ(file.inode, static_cast<uint64_t>(st.st_ino));
    EXPECT_EQ(file.size, 3u);
    // The time is one count of nanoseconds: 2 s and 5 ns would be 2000000005. The seconds are
    // widened to 64 bits before multiplying.
    EXPECT_EQ(file.mtimeNs,
              static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    ASSERT_EQ(FsStatFile("link", link), 0);
    EXPECT_TRUE(link.isLink);
    // The inode is the target's, while isLink describes the name that was asked about.
    EXPECT_EQ(link.inode, file.inode);
    // A missing file is an answer and not an error: the result is 0 and exists is false. A
    // dangling link differs from it by isLink alone.
    ASSERT_EQ(FsStatFile("missing", missing), 0);
    EXPECT_FALSE(missing.exists);
    ASSERT_EQ(FsStatFile("dangling", dangling), 0);
    EXPECT_FALSE(dangling.exists);
    EXPECT_TRUE(dangling.isLink);
    // The size goes from 3 to 4 bytes, so the stamps differ even if both writes fall on the same
    // clock tick.
    WriteFile("f.txt", "abcd");
    FileStamp after;
    ASSERT_EQ(FsStatFile("f.txt", after), 0);
    EXPECT_FALSE(after == file);
}
