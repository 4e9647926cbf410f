// File operations on Linux with DOS-style result codes: reading a text without
// ever blocking on a FIFO or device, replacing a file without ever leaving the
// old one damaged, exclusive creation, and the directory calls of the picker.
#include "platform/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

bool FsWriteAll(int fd, const uint8_t* data, size_t len) {
    while (len > 0) {
        const ssize_t n = write(fd, data, len);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

namespace {
// Writes every byte of the source, through a buffer of its own, from the first.
// Every 8 MiB written, the disk is set to work on them (sync_file_range
// starts the write-back and does not wait for it): the fsync that ends the
// save then finds most of the file on the disk already, where it would
// otherwise start all of it at once. Durability still comes from that fsync.
bool FsWriteSource(int fd, SaveSource& source) {
    constexpr size_t Piece = 1u << 20;  // bytes per write: large enough that a write costs little
    constexpr off_t WriteBackBytes = 8 << 20;
    std::vector<uint8_t> buffer(std::min(Piece, source.Length()));
    source.Restart();
    off_t written = 0, handedOn = 0;  // bytes written, and those given to the disk's write-back
    for (size_t left = source.Length(); left > 0;) {
        const size_t n = source.Fill(buffer.data(), std::min(buffer.size(), left));
        if (n == 0) {
            errno = EIO;
            return false;
        }
        if (!FsWriteAll(fd, buffer.data(), n)) return false;
        left -= n;
        written += static_cast<off_t>(n);
        if (written - handedOn >= WriteBackBytes) {
            // A file system without it only loses the head start.
            (void)sync_file_range(fd, handedOn, written - handedOn, SYNC_FILE_RANGE_WRITE);
            handedOn = written;
        }
    }
    return true;
}
}  // namespace

void FsSyncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);  // some file systems cannot sync a directory; the rename stands anyway
    close(fd);
}

namespace {

constexpr int MaxLinkHops = 40;  // the kernel's own limit on symlinks in a path

int Fail() { return ErrnoToResult(errno); }

// A missing file and a missing directory on its way read differently on DOS:
// 2 for the file, 3 for the path. ENOENT alone does not tell which.
int MissingResult(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return 2;
    const std::string dir = slash == 0 ? "/" : path.substr(0, slash);
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 3;
    return 2;
}

int OpenFailure(const std::string& path) {
    if (errno == ENOENT) return MissingResult(path);
    return Fail();
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links to the name that is really written; a dangling
// link yields the name it points to, so saving creates the link's target.
bool ResolveLinks(const std::string& path, std::string& out) {
    out = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        struct stat st {};
        if (lstat(out.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        char target[PATH_MAX];
        const ssize_t n = readlink(out.c_str(), target, sizeof target - 1);
        if (n < 0) return false;
        target[n] = '\0';
        if (target[0] == '/') out = target;
        else out = DirectoryOf(out) + "/" + target;
    }
    errno = ELOOP;
    return false;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Copies everything from in to out and syncs out.
int CopyContents(int in, int out) {
    uint8_t chunk[16384];
    for (;;) {
        const ssize_t n = read(in, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail();
        if (n == 0) break;
        if (!FsWriteAll(out, chunk, static_cast<size_t>(n))) return Fail();
    }
    return fsync(out) == 0 ? 0 : Fail();
}

// Copies the file at from to a new file at to with from's permission bits;
// the backup for a file that is rewritten in place and so cannot be linked.
int CopyToBackup(const std::string& from, const std::string& to, mode_t mode) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return Fail();
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        const int result = OpenFailure(to);
        close(in);
        return result;
    }
    int result = CopyContents(in, out);
    if (result == 0 && fchmod(out, mode & 07777) != 0) result = Fail();
    if (close(out) != 0 && result == 0) result = Fail();
    close(in);
    if (result != 0) unlink(to.c_str());
    return result;
}

int RemoveOldBackup(const std::string& backup) {
    struct stat st {};
    // Only a file (or a link) is put aside for the new backup: a directory,
    // FIFO or device at that name is nobody's old backup.
    if (lstat(backup.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return 5;
    if (unlink(backup.c_str()) == 0 || errno == ENOENT) return 0;
    return Fail();
}

// ---- the copy kept while a file is rewritten in place

// The copy of the old file that the last in-place rewrite left behind.
std::string KeptCopyName;
// The set-user-ID and set-group-ID bits the last save could not keep.
unsigned LostBits = 0;

// The editor's own cache directory ($XDG_CACHE_HOME/wyn or ~/.cache/wyn),
// with `make` made private when missing; empty when there is none.
std::string CacheDirectory(bool make) {
    const char* xdg = getenv("XDG_CACHE_HOME");
    std::string base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] != '/') return "";
        base = std::string(home) + "/.cache";
    }
    std::string dir = base + "/wyn";
    if (make) {
        (void)mkdir(base.c_str(), 0700);
        (void)mkdir(dir.c_str(), 0700);
    }
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    return dir;
}

// The names a save gives its temporary file and its copy of the old file
// carry the file's last component, cut to this many bytes.
constexpr size_t LeftoverBaseBytes = 200;

// A full, synced copy of the file at path in dir, mode 0600, under a fresh
// name that says what it is.
int KeepCopyIn(const std::string& path, const std::string& dir, std::string& kept) {
    std::string name = dir + "/" + BaseOf(path).substr(0, LeftoverBaseBytes) + ".kept-XXXXXX";
    const int out = mkostemp(name.data(), O_CLOEXEC);
    if (out < 0) return errno == ENOENT ? 3 : Fail();
    const int in = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    int result = in < 0 ? Fail() : CopyContents(in, out);
    if (in >= 0) close(in);
    if (close(out) != 0 && result == 0) result = Fail();
    if (result != 0) {
        unlink(name.c_str());
        return result;
    }
    FsSyncDirectory(dir);
    kept = name;
    return 0;
}

// Beside the file when its directory takes new names, else in the cache directory.
int KeepCopy(const std::string& path, bool dirWritable, std::string& kept) {
    int result = 5;
    if (dirWritable) result = KeepCopyIn(path, DirectoryOf(path), kept);
    if (result != 0) {
        const std::string cache = CacheDirectory(true);
        if (!cache.empty() && KeepCopyIn(path, cache, kept) == 0) result = 0;
    }
    return result;
}

// Notes which of old's set-user-ID and set-group-ID bits the open file lacks.
void NoteLostBits(int fd, const struct stat& old) {
    struct stat now {};
    if (fstat(fd, &now) != 0) return;
    LostBits = static_cast<unsigned>(old.st_mode & ~now.st_mode & (S_ISUID | S_ISGID));
}

// Overwrites the file itself: for files with other hard links, in a directory
// where no new name can be made, or of an owner a new file could not keep.
// Room is reserved before the old contents are touched, so a full disk or a
// size limit fails while they are intact; a copy of them is kept meanwhile,
// and stays where it is if the rewrite fails half-way or the program dies.
int WriteInPlace(const std::string& path, const struct stat& old, SaveSource& source,
                 const std::string& backup, bool dirWritable) {
    const size_t len = source.Length();
    if (!backup.empty()) {
        if (RemoveOldBackup(backup) != 0) return SaveBackupFailed;
        if (CopyToBackup(path, backup, old.st_mode) != 0) return SaveBackupFailed;
    }
    // With no place for the copy at all the rewrite goes ahead without one:
    // refusing would leave a writable file that can never be saved.
    std::string kept;
    if (KeepCopy(path, dirWritable, kept) != 0) kept.clear();
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int result = OpenFailure(path);
        if (!kept.empty()) unlink(kept.c_str());
        return result;
    }
    if (len > static_cast<size_t>(old.st_size)) {
        const int err = posix_fallocate(fd, 0, static_cast<off_t>(len));
        if (err != 0 && err != EOPNOTSUPP && err != EINVAL) {
            close(fd);
            if (!kept.empty()) unlink(kept.c_str());  // nothing of the file was touched yet
            return ErrnoToResult(err);
        }
    }
    int result = 0;
    if (!FsWriteSource(fd, source)) result = Fail();
    if (result == 0 && ftruncate(fd, static_cast<off_t>(len)) != 0) result = Fail();
    // Writing a file clears its set-user-ID bit (and set-group-ID with group
    // execution) unless the writer is root: its owner puts them back; for
    // anyone else they stay cleared, and the caller hears of it.
    if (result == 0 && geteuid() == old.st_uid) (void)fchmod(fd, old.st_mode & 07777);
    NoteLostBits(fd, old);
    if (result == 0 && fsync(fd) != 0) result = Fail();
    if (close(fd) != 0 && result == 0) result = Fail();
    if (kept.empty()) return result;
    if (result == 0) unlink(kept.c_str());
    else KeptCopyName = kept;
    return result;
}

// True when a file made by this process could not be given old's owner and
// group (only root can give a file away; others keep groups they belong to).
bool OwnershipWouldChange(const struct stat& old) {
    if (geteuid() == 0) return false;
    if (old.st_uid != geteuid()) return true;
    if (old.st_gid == getegid()) return false;
    const int count = getgroups(0, nullptr);
    if (count <= 0) return true;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int n = getgroups(count, groups.data());
    for (int i = 0; i < n; ++i)
        if (groups[static_cast<size_t>(i)] == old.st_gid) return false;
    return true;
}

}  // namespace

int ErrnoToResult(int err) {
    switch (err) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR: return 3;
        case EACCES:
        case EPERM:
        case EISDIR: return 5;
        case EROFS: return 150;
        case ENOSPC:
        case EFBIG:
        case EDQUOT: return 101;
        case EIO: return 160;
        default: return err;
    }
}

int FsReadFile(const std::string& path, uint8_t* dest, size_t max, size_t& got, uint64_t& size) {
    got = 0;
    size = 0;
    // O_NONBLOCK: opening a FIFO without a writer must not hang; anything
    // that is not a regular file is refused before a byte is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return OpenFailure(path);
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int result = Fail();
        close(fd);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        return 5;
    }
    size = static_cast<uint64_t>(st.st_size);
    int result = 0;
    while (got < max) {
        const ssize_t n = read(fd, dest + got, max - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = Fail();
            break;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    return result;
}

int FsWriteFileSafely(const std::string& name, const uint8_t* data, size_t len,
                      const std::string& backupPath, bool privateNew) {
    BlockSource source(data, len);
    return FsWriteSourceSafely(name, source, backupPath, privateNew);
}

int FsWriteSourceSafely(const std::string& name, SaveSource& source, const std::string& backupPath,
                        bool privateNew) {
    KeptCopyName.clear();
    LostBits = 0;
    std::string path;
    if (!ResolveLinks(name, path)) return Fail();
    const std::string dir = DirectoryOf(path);

    struct stat old {};
    bool exists = stat(path.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return Fail();
    std::string backup = backupPath;
    struct stat bak {};
    // A backup name that is the file itself would remove the only copy first.
    if (exists && !backup.empty() && stat(backup.c_str(), &bak) == 0 && bak.st_dev == old.st_dev &&
        bak.st_ino == old.st_ino && old.st_nlink == 1)
        backup.clear();
    if (exists) {
        if (S_ISDIR(old.st_mode)) return 5;
        if (!S_ISREG(old.st_mode)) return 5;  // devices and FIFOs are not texts to replace
        // A file the user may not write is refused even where the directory
        // would allow a new file under its name.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return Fail();
        const bool dirWritable = faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
        if (old.st_nlink > 1 || !dirWritable || OwnershipWouldChange(old))
            return WriteInPlace(path, old, source, backup, dirWritable);
    }

    // The new text goes to a temporary file beside the old one and replaces
    // it by rename, so at every moment the name holds a complete version.
    // ".NAME.wyn-XXXXXX": the marker keeps a file of the user's such as
    // ".notes.txt.backup" from ever looking like a leftover of a killed save.
    std::string temp = dir + "/." + BaseOf(path).substr(0, LeftoverBaseBytes) + ".wyn-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);  // O_EXCL, mode 0600
    if (fd < 0) return errno == ENOENT ? 3 : Fail();
    int result = 0;
    if (!FsWriteSource(fd, source)) result = Fail();
    if (result == 0 && fsync(fd) != 0) result = Fail();
    if (result == 0) {
        // Only root can give the file back to its owner; others keep their
        // own name but may keep the group when they belong to it. The owner
        // goes first: a change of owner or group clears the set-user-ID and
        // set-group-ID bits, which the mode then puts back.
        if (exists && geteuid() == 0 && fchown(fd, old.st_uid, old.st_gid) != 0) result = Fail();
        if (result == 0 && exists && geteuid() != 0)
            (void)fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        const mode_t mode = exists ? (old.st_mode & 07777) : privateNew ? 0600 : NewFileMode();
        if (result == 0 && fchmod(fd, mode) != 0) result = Fail();
        if (result == 0 && exists) NoteLostBits(fd, old);
    }
    if (close(fd) != 0 && result == 0) result = Fail();

    bool movedAway = false;  // the old file went to the backup name by rename
    if (result == 0 && exists && !backup.empty()) {
        // The old version keeps its name until the rename below replaces it.
        // The backup may stand on another file system than the file (a name
        // that is a link into another one): then it is a copy.
        result = RemoveOldBackup(backup);
        if (result == 0 && link(path.c_str(), backup.c_str()) != 0) {
            if (errno == EPERM || errno == EOPNOTSUPP || errno == EXDEV || errno == EMLINK) {
                if (rename(path.c_str(), backup.c_str()) == 0) movedAway = true;
                else if (errno == EXDEV) result = CopyToBackup(path, backup, old.st_mode);
                else result = Fail();
            } else {
                result = OpenFailure(backup);
            }
        }
        // Nothing was written yet: the caller may save without the backup.
        if (result != 0) result = SaveBackupFailed;
    }
    if (result == 0 && rename(temp.c_str(), path.c_str()) != 0) {
        result = Fail();
        if (movedAway) (void)rename(backup.c_str(), path.c_str());
    }
    if (result != 0) {
        unlink(temp.c_str());
        LostBits = 0;
        return result;
    }
    FsSyncDirectory(dir);
    return 0;
}

std::string FsKeptCopy() { return KeptCopyName; }

unsigned FsLostModeBits() { return LostBits; }

// ---- what killed saves left behind

namespace {

// True when text ends in six letters and digits after `at`, as mkostemp
// makes the end of its names.
bool RandomTailAt(const std::string& name, size_t at) {
    if (name.size() != at + 6) return false;
    for (size_t k = at; k < name.size(); ++k) {
        const char c = name[k];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

bool StartsWith(const std::string& name, const std::string& start) {
    return name.compare(0, start.size(), start) == 0;
}

// True when everything in `copy` (from its start) is also at the start of
// `file`: the copy holds nothing the file has lost.
bool CopyIsStartOf(int copy, int file) {
    uint8_t a[16384];
    uint8_t b[sizeof a];
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(copy, a, sizeof a, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        ssize_t got = 0;
        while (got < n) {
            const ssize_t m = pread(file, b + got, static_cast<size_t>(n - got), at + got);
            if (m < 0 && errno == EINTR) continue;
            if (m <= 0) return false;  // the file is shorter than the copy
            got += m;
        }
        if (std::memcmp(a, b, static_cast<size_t>(n)) != 0) return false;
        at += n;
    }
}

// The leftovers of the file `path` (open for reading as `file`, or -1) in
// the directory `dir`: temporary files of the rename when `temporaries`, and
// copies of the old file that it still holds. Removes those that pass every
// check; counts them in `removed`.
void RemoveLeftoversIn(const std::string& dir, const std::string& base, bool temporaries, int file,
                       int64_t before, int& removed) {
    const int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return;
    const int list = dup(d);
    DIR* entries = list < 0 ? nullptr : fdopendir(list);
    if (entries == nullptr) {
        if (list >= 0) close(list);
        close(d);
        return;
    }
    const std::string temporary = "." + base + ".wyn-", kept = base + ".kept-";
    while (struct dirent* e = readdir(entries)) {
        const std::string name = e->d_name;
        const bool isTemporary =
            temporaries && StartsWith(name, temporary) && RandomTailAt(name, temporary.size());
        const bool isKept = StartsWith(name, kept) && RandomTailAt(name, kept.size());
        if (!isTemporary && !isKept) continue;
        // Judged as opened, without following a link: a link is nobody's leftover.
        const int f =
            openat(d, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (f < 0) continue;
        struct stat st {};
        bool ours = fstat(f, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
                    st.st_nlink == 1 && static_cast<int64_t>(st.st_mtim.tv_sec) < before;
        // A copy of the old file is the only one when the rewrite tore the file.
        if (ours && isKept) ours = file >= 0 && CopyIsStartOf(f, file);
        struct stat named {};
        if (ours && fstatat(d, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == st.st_dev && named.st_ino == st.st_ino &&
            unlinkat(d, name.c_str(), 0) == 0)
            ++removed;
        close(f);
    }
    closedir(entries);
    close(d);
}

}  // namespace

int FsRemoveSaveLeftovers(const std::string& name, int64_t before, int& removed) {
    removed = 0;
    std::string path;
    if (!ResolveLinks(name, path)) return Fail();
    const std::string dir = DirectoryOf(path);
    const std::string base = BaseOf(path).substr(0, LeftoverBaseBytes);
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    const bool regular = file >= 0 && fstat(file, &st) == 0 && S_ISREG(st.st_mode);
    RemoveLeftoversIn(dir, base, true, regular ? file : -1, before, removed);
    const std::string cache = CacheDirectory(false);
    std::string resolvedCache, resolvedDir;
    if (!cache.empty() && FsResolveDirectory(cache, resolvedCache) &&
        !(FsResolveDirectory(dir, resolvedDir) && resolvedDir == resolvedCache))
        RemoveLeftoversIn(cache, base, false, regular ? file : -1, before, removed);
    if (file >= 0) close(file);
    return 0;
}

bool FsResolveDirectory(const std::string& path, std::string& out) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return false;
    struct stat st {};
    const bool isDir = stat(real, &st) == 0 && S_ISDIR(st.st_mode);
    if (isDir) out = real;
    free(real);
    return isDir;
}

int FsCreateNewFile(const std::string& path, const uint8_t* data, size_t len) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return OpenFailure(path);
    int result = 0;
    if (!FsWriteAll(fd, data, len)) result = Fail();
    if (result == 0 && fsync(fd) != 0) result = Fail();
    if (close(fd) != 0 && result == 0) result = Fail();
    if (result != 0) unlink(path.c_str());
    return result;
}

bool FsFileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

int FsStatFile(const std::string& path, FileStamp& out) {
    out = FileStamp{};
    struct stat link {};
    if (lstat(path.c_str(), &link) != 0) return errno == ENOENT ? 0 : ErrnoToResult(errno);
    out.isLink = S_ISLNK(link.st_mode);
    struct stat st = link;
    if (out.isLink && stat(path.c_str(), &st) != 0) {
        // A dangling link: there is a name, but no file behind it.
        out.exists = false;
        return 0;
    }
    out.exists = true;
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    out.size = static_cast<uint64_t>(st.st_size);
    out.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return 0;
}

std::string FsCurrentDir() {
    std::string buffer(PATH_MAX, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
}

int FsChangeDir(const std::string& path) {
    if (chdir(path.c_str()) == 0) return 0;
    return errno == ENOENT ? 3 : Fail();
}

int FsListDir(std::vector<DirEntry>& out) {
    out.clear();
    DIR* d = opendir(".");
    if (d == nullptr) return Fail();
    const int dfd = dirfd(d);
    while (struct dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0) continue;
        DirEntry entry;
        entry.name = e->d_name;
        struct stat st {};
        // Links are followed: a link to a directory is entered like one.
        entry.isDir = fstatat(dfd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        out.push_back(std::move(entry));
    }
    closedir(d);
    return 0;
}

std::string FsProgramDir() {
    char target[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", target, sizeof target - 1);
    if (n <= 0) return ".";
    target[n] = '\0';
    return DirectoryOf(target);
}
