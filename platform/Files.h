// Linux file, printer and child-process operations behind the platform interface.
// Results use the DOS numbering of platform/Platform.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

int ErrnoToResult(int err);
// Writes all of data at the file's current offset, through EINTR and short writes.
bool FsWriteAll(int fd, const uint8_t* data, size_t len);
// Puts a directory's entries on the disk (after a rename or link in it).
void FsSyncDirectory(const std::string& dir);
int FsReadFile(const std::string& path, uint8_t* dest, size_t max, size_t& got, uint64_t& size);
// privateNew: a file made new gets mode 0600 instead of the one the umask gives.
int FsWriteFileSafely(const std::string& path, const uint8_t* data, size_t len,
                      const std::string& backupPath, bool privateNew = false);
// FsWriteFileSafely of a source's bytes, written as they are made.
int FsWriteSourceSafely(const std::string& path, SaveSource& source, const std::string& backupPath,
                        bool privateNew = false);
// Platform's ResolveDirectory.
bool FsResolveDirectory(const std::string& path, std::string& out);
// The copy of the old file kept by the last FsWriteFileSafely whose in-place
// rewrite failed; empty when it left none.
std::string FsKeptCopy();
// The set-user-ID and set-group-ID bits the last FsWriteFileSafely could not keep.
unsigned FsLostModeBits();
// Platform's RemoveSaveLeftovers.
int FsRemoveSaveLeftovers(const std::string& path, int64_t before, int& removed);
int FsCreateNewFile(const std::string& path, const uint8_t* data, size_t len);
bool FsFileExists(const std::string& path);
int FsStatFile(const std::string& path, FileStamp& out);
std::string FsCurrentDir();
int FsChangeDir(const std::string& path);
int FsListDir(std::vector<DirEntry>& out);
std::string FsProgramDir();

// One print job on the device named by WYN_PRINTER (default /dev/lp0); the
// results of Platform's PrinterBegin, PrinterWrite and PrinterEnd.
int PrinterJobBegin();
// inputQueued: keys already read wait for the editor, so a busy printer is
// not waited for at all.
int PrinterJobWrite(const uint8_t* data, size_t len, size_t& sent, bool inputQueued = false);
int PrinterJobEnd();
// How long PrinterJobEnd waits for a "|command" printer whose input is closed.
// The editor keeps the defaults; tests of the stopping shorten them.
struct PrinterGracePeriods {
    int commandMs = 2000;  // ms a closed command has to end on its own
    int termMs = 1000;     // ms it has after SIGTERM, before SIGKILL
};
extern PrinterGracePeriods PrinterGrace;

// Runs program without arguments in the foreground and waits; returns 0 or the start failure.
int SpawnAndWait(const std::string& program);
// In a child after fork: every signal at its default and none blocked,
// whatever the editor ignores or catches for itself.
void ChildDefaultSignals();

// Journal files: private, growing only, each locked by the process writing
// it, named within the journal directory FsOpenJournalDir opened last.
int FsOpenJournalDir(const std::string& path, bool make);
int FsCreateLockedFile(const std::string& name, const uint8_t* data, size_t len, bool replace,
                       int& fd);
int FsOpenLockedFile(const std::string& name, int& fd, bool& locked);
int FsReadOpenFile(int fd, std::string& out);
int FsAppendToFile(int fd, const uint8_t* data, size_t len);
int FsSyncFileData(int fd);
void FsCloseFile(int fd);
int64_t FsModifiedSeconds(int fd);
int FsRemoveJournalFile(const std::string& name);
int FsListJournalNames(std::vector<std::string>& out);
int64_t FsEpochSeconds();
std::string FsLocalDateTime(int64_t seconds);
int FsProcessId();
