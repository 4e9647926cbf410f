// Journal files on Linux: a private directory of files that only grow, each
// held by an flock of the process that writes it, so that a second process
// can tell a journal still being written from one left behind by a process
// that died. Every descriptor is opened close-on-exec: a shell or a printer
// command started from the editor must not keep a lock alive.
//
// The directory is checked once as opened and then kept open: every journal
// is reached through that descriptor (openat, linkat, renameat, unlinkat), so
// a directory someone puts at its name after the check is never written to or
// read from. The journals themselves are checked as opened too: one that is
// not the user's own is never read.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/Files.h"
#include "platform/SettingsFiles.h"

namespace {

// The journal directory the last FsOpenJournalDir checked, open; -1 = none.
int JournalDirFd = -1;

int Fail() { return ErrnoToResult(errno); }

// True when fd is still the file that `name` names: a file removed or
// replaced between our open and our lock is not the journal standing there.
bool StillAt(int fd, const std::string& name) {
    struct stat open {};
    struct stat named {};
    if (fstat(fd, &open) != 0 ||
        fstatat(JournalDirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A new file ".journal.XXXXXX" (six random letters and digits, as mkostemp
// makes them) in the journal directory, mode 0600, open for appending.
int CreateTemporary(std::string& name) {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6] = {};
        if (getrandom(random, sizeof random, GRND_NONBLOCK) !=
            static_cast<ssize_t>(sizeof random)) {
            // No entropy yet (early boot): the clock and the process still differ per try.
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                                (static_cast<unsigned long>(getpid()) << 16) ^
                                static_cast<unsigned long>(attempt) * 2654435761UL;
            for (unsigned char& c : random) {
                c = static_cast<unsigned char>(mix);
                mix = mix * 6364136223846793005UL + 1442695040888963407UL;
                c ^= static_cast<unsigned char>(mix >> 33);
            }
        }
        name = ".journal.";
        for (unsigned char c : random) name += Letters[c % (sizeof Letters - 1)];
        const int fd = openat(JournalDirFd, name.c_str(),
                              O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

int FsOpenJournalDir(const std::string& path, bool make) {
    if (path.empty()) return 3;
    if (make) {
        if (const int r = FsMakePrivateDir(path); r != 0) return r;
    }
    const int dir = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno == ENOENT ? 2 : Fail();
    struct stat st {};
    if (fstat(dir, &st) != 0) {
        const int result = Fail();
        close(dir);
        return result;
    }
    if (!FsIsOwn(st)) {
        close(dir);
        return NotPrivateDir;
    }
    if (JournalDirFd >= 0) close(JournalDirFd);
    JournalDirFd = dir;
    return 0;
}

int FsCreateLockedFile(const std::string& name, const uint8_t* data, size_t len, bool replace,
                       int& fd) {
    fd = -1;
    if (JournalDirFd < 0) return 3;
    std::string temp;
    const int f = CreateTemporary(temp);
    if (f < 0) return Fail();
    int result = 0;
    // Nobody knows the temporary name yet, so the lock is ours at once.
    if (flock(f, LOCK_EX | LOCK_NB) != 0) result = Fail();
    if (result == 0 && !FsWriteAll(f, data, len)) result = Fail();
    if (result == 0 && replace) {
        if (fsync(f) != 0) result = Fail();
        if (result == 0 && renameat(JournalDirFd, temp.c_str(), JournalDirFd, name.c_str()) != 0)
            result = Fail();
        if (result == 0) (void)fsync(JournalDirFd);
    } else if (result == 0) {
        // linkat() fails on a taken name: the journal appears whole or not at all.
        if (linkat(JournalDirFd, temp.c_str(), JournalDirFd, name.c_str(), 0) != 0)
            result = errno == EEXIST ? 17 : Fail();
        unlinkat(JournalDirFd, temp.c_str(), 0);
    }
    if (result != 0) {
        if (replace) unlinkat(JournalDirFd, temp.c_str(), 0);
        close(f);
        return result;
    }
    fd = f;
    return 0;
}

int FsOpenLockedFile(const std::string& name, int& fd, bool& locked) {
    fd = -1;
    locked = false;
    if (JournalDirFd < 0) return 3;
    // The editor makes no links here: one is nobody's journal.
    const int f = openat(JournalDirFd, name.c_str(),
                         O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (f < 0) return Fail();
    struct stat st {};
    if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(f);
        return 5;
    }
    if (!FsIsOwn(st)) {
        close(f);
        return NotOwnFile;
    }
    if (flock(f, LOCK_EX | LOCK_NB) == 0) {
        if (!StillAt(f, name)) {
            close(f);
            return 2;
        }
        locked = true;
    } else if (errno != EWOULDBLOCK) {
        const int result = Fail();
        close(f);
        return result;
    }
    fd = f;
    return 0;
}

int FsReadOpenFile(int fd, std::string& out) {
    out.clear();
    char chunk[16384];
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(fd, chunk, sizeof chunk, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail();
        }
        if (n == 0) return 0;
        out.append(chunk, static_cast<size_t>(n));
        at += n;
    }
}

int FsAppendToFile(int fd, const uint8_t* data, size_t len) {
    return FsWriteAll(fd, data, len) ? 0 : Fail();
}

int FsSyncFileData(int fd) { return fdatasync(fd) == 0 ? 0 : Fail(); }

void FsCloseFile(int fd) {
    if (fd >= 0) close(fd);
}

int64_t FsModifiedSeconds(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return 0;
    return static_cast<int64_t>(st.st_mtim.tv_sec);
}

int FsRemoveJournalFile(const std::string& name) {
    if (JournalDirFd < 0) return 3;
    if (unlinkat(JournalDirFd, name.c_str(), 0) == 0 || errno == ENOENT) return 0;
    return Fail();
}

int FsListJournalNames(std::vector<std::string>& out) {
    out.clear();
    if (JournalDirFd < 0) return 3;
    // A descriptor of its own for the listing: closedir closes it.
    const int list = openat(JournalDirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list < 0) return Fail();
    DIR* d = fdopendir(list);
    if (d == nullptr) {
        const int result = Fail();
        close(list);
        return result;
    }
    while (struct dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        out.emplace_back(e->d_name);
    }
    closedir(d);
    return 0;
}

int64_t FsEpochSeconds() { return static_cast<int64_t>(time(nullptr)); }

std::string FsLocalDateTime(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

int FsProcessId() { return static_cast<int>(getpid()); }
