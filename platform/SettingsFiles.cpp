// Linux calls for the settings file: ownership and the write bit of others,
// and the private directory a user's own settings go to.
#include "platform/SettingsFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Files.h"

bool FsIsOwnFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    if (st.st_uid != getuid() && st.st_uid != 0) return false;
    return (st.st_mode & S_IWOTH) == 0;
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
