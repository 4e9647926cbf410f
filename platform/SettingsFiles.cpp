// Linux calls for the settings file: the rule of the user's own files and
// reading a file only when it follows it, the private directory a user's own
// settings go to, and the write bit of others.
#include "platform/SettingsFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"

bool FsIsOwn(const struct stat& st) {
    return (st.st_uid == getuid() || st.st_uid == 0) && (st.st_mode & S_IWOTH) == 0;
}

int FsReadOwnFile(const std::string& path, uint8_t* dest, size_t max, size_t& got, bool& own) {
    got = 0;
    own = false;
    // The checks are made on the file opened, so a file put in its place
    // after a look at the name is never read unchecked. O_NONBLOCK: a FIFO
    // without a writer must not hang the start.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ErrnoToResult(errno);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int result = ErrnoToResult(errno);
        close(fd);
        return result;
    }
    own = FsIsOwn(st);
    if (!own) {
        close(fd);
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return 5;
    }
    int result = 0;
    while (got < max) {
        const ssize_t n = read(fd, dest + got, max - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = ErrnoToResult(errno);
            break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    return result;
}

int FsMakePrivateDir(const std::string& path) {
    if (path.empty()) return 3;
    // Every parent first, left to right; the ones that exist stay as they are.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) return ErrnoToResult(errno);
        struct stat st {};
        if (stat(part.c_str(), &st) != 0) return ErrnoToResult(errno);
        if (!S_ISDIR(st.st_mode)) return 3;
    }
    return 0;
}

int FsForbidOthersWrite(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return ErrnoToResult(errno);
    if ((st.st_mode & S_IWOTH) == 0) return 0;
    if (chmod(path.c_str(), st.st_mode & 07775) != 0) return ErrnoToResult(errno);
    return 0;
}
