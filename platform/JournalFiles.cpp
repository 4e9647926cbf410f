// Journal files on Linux: a private directory of files that only grow, each
// held by an flock of the process that writes it, so that a second process
// can tell a journal still being written from one left behind by a process
// that died. Every descriptor is opened close-on-exec: a shell or a printer
// command started from the editor must not keep a lock alive.
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/Files.h"

namespace {

int Fail() { return ErrnoToResult(errno); }

std::string DirOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// True when fd is still the file that path names: a file removed or replaced
// between our open and our lock is not the journal standing there.
bool StillAt(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    if (fstat(fd, &open) != 0 || stat(path.c_str(), &named) != 0) return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

int FsCreateLockedFile(const std::string& path, const uint8_t* data, size_t len, bool replace,
                       int& fd) {
    fd = -1;
    std::string temp = DirOf(path) + "/.journal.XXXXXX";
    const int f = mkostemp(temp.data(), O_APPEND | O_CLOEXEC);  // mode 0600
    if (f < 0) return errno == ENOENT ? 3 : Fail();
    int result = 0;
    // Nobody knows the temporary name yet, so the lock is ours at once.
    if (flock(f, LOCK_EX | LOCK_NB) != 0) result = Fail();
    if (result == 0 && !FsWriteAll(f, data, len)) result = Fail();
    if (result == 0 && replace) {
        if (fsync(f) != 0) result = Fail();
        if (result == 0 && rename(temp.c_str(), path.c_str()) != 0) result = Fail();
        if (result == 0) FsSyncDirectory(DirOf(path));
    } else if (result == 0) {
        // link() fails on a taken name: the journal appears whole or not at all.
        if (link(temp.c_str(), path.c_str()) != 0) result = errno == EEXIST ? 17 : Fail();
        unlink(temp.c_str());
    }
    if (result != 0) {
        if (replace) unlink(temp.c_str());
        close(f);
        return result;
    }
    fd = f;
    return 0;
}

int FsOpenLockedFile(const std::string& path, int& fd, bool& locked) {
    fd = -1;
    locked = false;
    const int f = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) return Fail();
    struct stat st {};
    if (fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(f);
        return 5;
    }
    if (flock(f, LOCK_EX | LOCK_NB) == 0) {
        if (!StillAt(f, path)) {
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

int FsRemoveFile(const std::string& path) {
    if (unlink(path.c_str()) == 0 || errno == ENOENT) return 0;
    return Fail();
}

int FsListNames(const std::string& dir, std::vector<std::string>& out) {
    out.clear();
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return Fail();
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
