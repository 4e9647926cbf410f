// The one interface between the editor and the machine it runs on. The editor's
// folders include only this header from platform/; main() installs the Linux
// implementation and the tests install the in-memory one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Cell.h"
#include "platform/KeyCodes.h"

struct Cell;

// A frame as the editor hands it over: its grid of cells, where that grid is
// to stand on the terminal, and the cursor in it.
struct ScreenFrame {
    const Cell* cells = nullptr;  // cols x rows cells, row by row
    int cols = ScreenCols;        // the grid's columns
    int rows = ScreenRows;        // the grid's rows
    // The terminal column and row of the grid's top-left cell, 1-based (a
    // frame centred in a larger terminal); a grid that does not fit the
    // terminal there stands at its top-left and shows what fits of it.
    int left = 1;
    int top = 1;
    int cursorCol = 1;   // the hardware cursor's cell in the grid, 1-based
    int cursorRow = 1;   // its row in the grid, 1-based
    int cursorMode = 1;  // CursorMode: 0 hidden, 1 underline, 2 half block, 3 block, 4 painted
    // [row - 1]: 0 for a row whose cells are those of the last frame presented
    // (of the same size), so that it is neither copied nor compared; nullptr
    // when any row may have changed.
    const uint8_t* rowsChanged = nullptr;
};

struct TimeOfDay {
    uint16_t hour = 0, minute = 0, second = 0, hundredths = 0;
};

enum class InputKind {
    Key,      // `key` holds a KeyCode
    Paste,    // the terminal pasted text: TakePaste hands its bytes over
    Timeout,  // nothing arrived within the timeout
    Hangup,   // the terminal is gone, or SIGHUP/SIGTERM arrived
    Resize,   // the terminal's size changed: TerminalSize tells the new one
    // The terminal answered a question of the start-up after it: what
    // TerminalShowsUtf8 says may have changed (the platform has repainted).
    TerminalNews,
};

// One input, as plain values: a paste's bytes wait in the platform's own buffer.
struct InputEvent {
    InputKind kind = InputKind::Timeout;
    KeyCode key = 0;
};

// What identifies a file's contents as they stand: a change by another program
// shows in one of these.
// The bytes a safe save writes, given piece by piece: Length of them in all,
// each Fill the next ones (at most max, fewer only at the end), Restart from
// the first again (a save tried a second time).
class SaveSource {
public:
    virtual ~SaveSource() = default;
    virtual size_t Length() const = 0;
    virtual size_t Fill(uint8_t* buf, size_t max) = 0;
    virtual void Restart() = 0;
};

// A SaveSource of bytes that stand in memory as one block.
class BlockSource final : public SaveSource {
public:
    BlockSource(const uint8_t* data, size_t len) : data_(data), len_(len) {}
    size_t Length() const override { return len_; }
    size_t Fill(uint8_t* buf, size_t max) override;
    void Restart() override { at_ = 0; }

private:
    const uint8_t* data_;
    size_t len_;
    size_t at_ = 0;  // bytes given so far
};

struct FileStamp {
    bool exists = false;  // false: nothing stands at the name
    bool isLink = false;  // the name itself is a symbolic link
    uint64_t device = 0;  // st_dev of the file the name leads to
    uint64_t inode = 0;   // st_ino of that file
    uint64_t size = 0;    // bytes
    int64_t mtimeNs = 0;  // modification time, nanoseconds since the epoch
};

inline bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.exists == b.exists && a.isLink == b.isLink && a.device == b.device &&
           a.inode == b.inode && a.size == b.size && a.mtimeNs == b.mtimeNs;
}

// ---- printer results outside the DOS numbering
constexpr int PrinterInputWaiting = -1;    // PrinterWrite: a key or a signal came first
constexpr int PrinterCommandStopped = -2;  // PrinterEnd: the command was stopped after waiting

// ---- save results outside the DOS numbering
constexpr int SaveBackupFailed = -3;  // WriteFileSafely: no backup could be made; nothing written

// ---- journal results outside the DOS numbering: the rule of the user's own
// files (this user's or root's, writable by no one but the owner and group),
// checked on the file or directory as opened
constexpr int NotOwnFile = -4;     // OpenLockedFile: a journal not the user's own; not opened
constexpr int NotPrivateDir = -5;  // OpenJournalDir: a directory not the user's own; not used

struct DirEntry {
    std::string name;  // bytes as the file system holds them
    bool isDir = false;
};

// Result codes of file, printer and child operations use the DOS numbering the
// error table knows: 0 success, 2 not found, 3 path not found, 5 access denied,
// 101 disk write error, 150 write-protected, 152 drive not ready, 160 device
// write fault; anything else is shown as "I/O error n".
class Platform {
public:
    virtual ~Platform() = default;

    // ---- terminal
    // Shows the frame's grid with the hardware cursor in CursorMode
    // `cursorMode` (4 is hidden: the editor paints the cell itself). Only
    // what changed is sent; nothing is ever written outside the grid but the
    // margin around a smaller grid, cleared once in the terminal's colours.
    virtual void Present(const ScreenFrame& frame) = 0;
    // The terminal's size in cells, as it stood when ReadInput last looked:
    // a change is reported as a Resize input.
    virtual void TerminalSize(int& cols, int& rows) {
        cols = ScreenCols;
        rows = ScreenRows;
    }
    // True when decoded keys or unread bytes are waiting.
    virtual bool KeyWaiting() = 0;
    // Waits up to timeoutMs (negative: without limit) for the next input.
    virtual InputEvent ReadInput(int timeoutMs) = 0;
    // UTF-8 text for the terminal to put on the desktop's clipboard, sent
    // with the next frame: a second call before it replaces the first.
    virtual void SetClipboard(const std::string& utf8) { (void)utf8; }
    // Asks the terminal for mouse reports, or switches them off again (they
    // go off by themselves however the editor ends). Without them a mouse
    // report that still arrives is dropped. A mouse key names a cell of the
    // grid, wherever in the terminal the frame stands.
    virtual void SetMouseReports(bool on) { (void)on; }
    // The error bell and the beep (the terminal has one bell for both).
    virtual void Bell() = 0;
    virtual bool IsMonochrome() { return false; }
    // False once the terminal has shown that it does not draw UTF-8 (a
    // two-byte character took two columns): every character beyond ASCII is
    // then drawn as an ASCII stand-in. True until it has answered.
    virtual bool TerminalShowsUtf8() { return true; }

    // ---- clock
    virtual TimeOfDay Now() = 0;

    // ---- files
    // Reads at most `max` bytes of the file's start into dest; `size` is the whole file's size.
    virtual int ReadFile(const std::string& path, uint8_t* dest, size_t max, size_t& got,
                         uint64_t& size) = 0;
    // Replaces the file's contents with data without ever leaving the old file
    // damaged. A non-empty backupPath receives the old version once the new text is safe.
    virtual int WriteFileSafely(const std::string& path, const uint8_t* data, size_t len,
                                const std::string& backupPath) = 0;
    // WriteFileSafely of bytes made piece by piece as they are written (a
    // text converted on its way to the file), so that they are never held
    // whole a second time.
    virtual int WriteSourceSafely(const std::string& path, SaveSource& source,
                                  const std::string& backupPath) = 0;
    // WriteFileSafely without a backup for a file of the user's own settings:
    // a file made new gets mode 0600.
    virtual int WritePrivateFileSafely(const std::string& path, const uint8_t* data,
                                       size_t len) = 0;
    // Creates `path` with data only if no such name exists (for emergency saves).
    virtual int CreateNewFile(const std::string& path, const uint8_t* data, size_t len) = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // The stamp of the file at path (following a link, but noting that it is one);
    // 0 with exists = false when nothing is there, else 0 or the failure.
    virtual int StatFile(const std::string& path, FileStamp& out) = 0;
    virtual std::string CurrentDir() = 0;
    virtual int ChangeDir(const std::string& path) = 0;
    // Entries of the current directory other than "." (".." included), unsorted.
    virtual int ListDir(std::vector<DirEntry>& out) = 0;
    virtual std::string ProgramDir() = 0;
    virtual std::string GetEnv(const char* name) = 0;

    // ---- names through the file system
    // The absolute form of the directory `path` with every symbolic link, "."
    // and ".." resolved as the kernel resolves them (realpath); false when it
    // cannot be resolved (it does not exist, or is no directory).
    virtual bool ResolveDirectory(const std::string& path, std::string& out) = 0;

    // ---- what a failed save left behind
    // The copy of the old file that the last WriteFileSafely kept because its
    // rewrite in place failed half-way; empty when it kept none.
    virtual std::string KeptCopy() = 0;
    // The set-user-ID and set-group-ID bits (04000, 02000) the file had before
    // the last WriteFileSafely and lost in it: the kernel clears them when
    // anyone but the file's owner or root writes it. 0 when every bit stayed.
    virtual unsigned LostModeBits() = 0;
    // Removes what saves of the file at path that were killed left behind:
    // the hidden temporary files ".NAME.wyn-XXXXXX" beside it (NAME the last
    // component of the name its links lead to) and the copies
    // "NAME.kept-XXXXXX" beside it or in the cache directory that hold
    // nothing the file does not (its start or all of it). Each only when it is
    // a regular file of this user's with one link, not a symbolic link, last
    // modified before `before` (seconds since the epoch). `removed` counts
    // them. 0 or the failure.
    virtual int RemoveSaveLeftovers(const std::string& path, int64_t before, int& removed) = 0;

    // ---- journal files: private files that only grow, each locked (flock)
    // by the process that writes it; descriptors are plain ints, closed on
    // exec. Journals are named within the journal directory that the last
    // OpenJournalDir opened and checked: the calls go through that directory
    // itself, so another one put at its name afterwards is never used.
    // Opens the directory at path for the calls below; with `make`, a missing
    // one is made first (its missing parents too, each new one mode 0700).
    // 0; NotPrivateDir when the directory, as opened (a symbolic link counts
    // as its target), is not the user's own or others may write it; else the
    // failure (2 or 3 for a missing one).
    virtual int OpenJournalDir(const std::string& path, bool make) = 0;
    // A new file `name` (mode 0600) holding data, locked by this process and
    // left open for appending in fd. It appears under its name whole and
    // locked. With replace, a file standing at name is replaced (the new one
    // is synced first, then renamed over it); without, a taken name gives 17.
    virtual int CreateLockedFile(const std::string& name, const uint8_t* data, size_t len,
                                 bool replace, int& fd) = 0;
    // Opens the file `name` for reading and tries its lock without waiting:
    // `locked` is false when another process holds it. NotOwnFile when the
    // file as opened is not the user's own (nothing is opened); a symbolic
    // link is not followed.
    virtual int OpenLockedFile(const std::string& name, int& fd, bool& locked) = 0;
    // The whole contents of an open file.
    virtual int ReadOpenFile(int fd, std::string& out) = 0;
    virtual int AppendToFile(int fd, const uint8_t* data, size_t len) = 0;
    // Puts what was written to fd on the disk (fdatasync).
    virtual int SyncFileData(int fd) = 0;
    // Closes fd, which releases its lock.
    virtual void CloseFile(int fd) = 0;
    // The open file's last modification, seconds since the epoch.
    virtual int64_t ModifiedSeconds(int fd) = 0;
    virtual int RemoveJournalFile(const std::string& name) = 0;
    // The names in the journal directory other than "." and "..", unsorted.
    virtual int ListJournalNames(std::vector<std::string>& out) = 0;
    // Seconds since the epoch; such a time as local "YYYY-MM-DD HH:MM".
    virtual int64_t EpochSeconds() = 0;
    virtual std::string LocalDateTime(int64_t seconds) = 0;
    virtual int ProcessId() = 0;

    // ---- printer: one job per print command
    virtual int PrinterBegin() = 0;
    // Hands data to the printer, waiting while it is busy, but never past the
    // moment a key or a signal arrives: then PrinterInputWaiting, with `sent`
    // the bytes taken so far (the rest is to be sent again).
    virtual int PrinterWrite(const uint8_t* data, size_t len, size_t& sent) = 0;
    // Ends the job; a print command that does not end by itself is stopped
    // (PrinterCommandStopped).
    virtual int PrinterEnd() = 0;

    // ---- child process
    // Gives the terminal back, shows `banner` on the plain screen, runs `program`
    // without arguments and waits for it, then takes the terminal back and
    // repaints in full. Returns 0, or the start failure (2 not found, 8 no memory, errno).
    virtual int RunShell(const std::string& program, const std::string& banner) = 0;

    // ---- settings files
    // Reads at most `max` bytes of the file's start as ReadFile does, but only
    // when the file as opened belongs to this user or to root and no one but
    // its owner and group may write it (`own`; nothing is read otherwise).
    // 0 or the failure.
    virtual int ReadOwnFile(const std::string& path, uint8_t* dest, size_t max, size_t& got,
                            bool& own) = 0;
    // Creates the directory and its missing parents, each new one mode 0700;
    // 0 or the failure.
    virtual int MakePrivateDir(const std::string& path) = 0;
    // Takes write permission for others off the file; 0 or the failure.
    virtual int ForbidOthersWrite(const std::string& path) = 0;

    // ---- keys already decoded, pastes
    // Copies up to max of the keys decoded and waiting, oldest first, without
    // taking them; the copy ends before a paste or anything else that is not a
    // key. A run of typed characters can so be inserted as one edit.
    virtual size_t PeekKeys(KeyCode* out, size_t max) {
        (void)out;
        (void)max;
        return 0;
    }
    // The keys decoded and waiting that are the characters first..last (each
    // one byte), copied as bytes, oldest first, up to max, ending before any
    // other key; takes none. The keys of a typed run, looked at without a
    // copy of their codes; built on PeekKeys unless a platform has a faster way.
    virtual size_t PeekCharacters(uint8_t* out, size_t max, KeyCode first, KeyCode last) {
        std::vector<KeyCode> keys(max);
        const size_t seen = PeekKeys(keys.data(), max);
        size_t n = 0;
        for (; n < seen && keys[n] >= first && keys[n] <= last; ++n)
            out[n] = static_cast<uint8_t>(keys[n]);
        return n;
    }
    // Takes the first n of the keys PeekKeys copied, as ReadInput would have.
    virtual void DropKeys(size_t n) { (void)n; }
    // The bytes of the paste ReadInput reported last into `into`, as the
    // terminal sent them (the key reader makes them the window's text, in one
    // pass); empty when they were taken already. True when some pasted
    // character was already replaced by "?" (the terminal's own never is).
    virtual bool TakePaste(std::string& into) = 0;
};

Platform& Plat();
void InstallPlatform(Platform* platform);
