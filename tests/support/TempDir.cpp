#include "TempDir.h"

#include <ftw.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// nftw callbacks: the first pass opens every directory to its owner, the
// second (depth first) removes each entry after what it holds.
int OpenDirectory(const char* path, const struct stat* st, int type, FTW*) {
    if (type == FTW_D || type == FTW_DNR) chmod(path, (st->st_mode & 07777) | S_IRWXU);
    return 0;
}

int RemoveEntry(const char* path, const struct stat*, int, FTW*) {
    std::remove(path);
    return 0;
}

}  // namespace

std::string TempDir() {
    const char* dir = std::getenv("TMPDIR");
    return dir != nullptr && *dir != '\0' ? dir : "/tmp";
}

std::string MakeScratchDir(const std::string& prefix) {
    std::string name = TempDir() + "/" + prefix + "XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) return "";
    return buffer.data();
}

bool RemoveTree(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return true;
    nftw(path.c_str(), OpenDirectory, 16, FTW_PHYS);
    nftw(path.c_str(), RemoveEntry, 16, FTW_PHYS | FTW_DEPTH);
    return lstat(path.c_str(), &st) != 0;
}
