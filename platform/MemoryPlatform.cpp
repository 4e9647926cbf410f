/*
 * Plays a scripted terminal from memory: the Push methods queue inputs, ReadInput takes them from
 * the front one at a time, and Present keeps the latest frame for a test to look at. What a
 * resize, a paste or terminal news changes takes effect only when ReadInput reaches that entry, so
 * queue order decides when the program under test sees it. Clipboard text waits between
 * SetClipboard and the next Present. File calls go on to the Fs functions, some of them first
 * returning an error code that the test has set.
 */
#include "platform/MemoryPlatform.h"

#include <algorithm>

#include "platform/Cell.h"
#include "platform/Clipboard.h"
#include "platform/Files.h"
#include "platform/SettingsFiles.h"

void MemoryPlatform::PushKey(KeyCode key) { input.push_back({InputKind::Key, key, {}}); }

void MemoryPlatform::PushKeys(const std::vector<KeyCode>& keys) {
    for (KeyCode k : keys) PushKey(k);
}

void MemoryPlatform::PushText(const std::string& typed) {
    // Going through unsigned char makes byte 0xE9 key 233; a signed char would give -23 before the
    // conversion to KeyCode.
    for (unsigned char c : typed) PushKey(c);
}

void MemoryPlatform::PushPaste(const std::string& bytes) {
    input.push_back({InputKind::Paste, 0, bytes});
}

void MemoryPlatform::PushTimeout() { input.push_back({InputKind::Timeout, 0, {}}); }

void MemoryPlatform::PushResize(int cols, int rows) {
    ScriptedInput resize{InputKind::Resize, 0, {}};
    resize.cols = cols;
    resize.rows = rows;
    input.push_back(resize);
}

void MemoryPlatform::PushTerminalNews() { input.push_back({InputKind::TerminalNews, 0, {}}); }

std::string MemoryPlatform::FrameRow(int r) const {
    std::string s;
    // A row outside the frame gives an empty string, not a row of blanks.
    if (r < 1 || r > frameRows) return s;
    // Rows count from 1 but cells from 0: with 80 columns, row 2 starts at index 80.
    for (int c = 0; c < frameCols; ++c) s += static_cast<char>(frame[(r - 1) * frameCols + c].ch);
    return s;
}

void MemoryPlatform::Present(const ScreenFrame& f) {
    // A row the editor says is unchanged is the last frame's, as the Linux
    // platform, which then neither copies nor compares it, takes it to be.
    if (f.rowsChanged != nullptr && f.cols == frameCols && f.rows == frameRows) {
        // Before any Present the old grid holds default cells, so a first frame of the starting
        // size that calls rows unchanged is measured against those.
        const size_t cols = static_cast<size_t>(f.cols);
        for (size_t r = 0; r < static_cast<size_t>(f.rows); ++r)
            if (f.rowsChanged[r] == 0 &&
                !std::equal(f.cells + r * cols, f.cells + (r + 1) * cols, frame.begin() + r * cols))
                ++unchangedRowsThatChanged;
    }
    // Must follow the check above, which still needs the old grid.
    frame.assign(f.cells, f.cells + static_cast<size_t>(f.cols) * static_cast<size_t>(f.rows));
    frameCols = f.cols;
    frameRows = f.rows;
    frameLeft = f.left;
    frameTop = f.top;
    frameCol = f.cursorCol;
    frameRow = f.cursorRow;
    frameCursorMode = f.cursorMode;
    ++presents;
    // The frame carries the clipboard's sequence, as the terminal's does.
    if (!clipboardPending.empty()) clipboardSent.push_back(std::move(clipboardPending));
    // A moved-from string has no promised content; without this the next frame might send the
    // sequence again.
    clipboardPending.clear();
}

void MemoryPlatform::SetClipboard(const std::string& utf8) {
    clipboardPending.clear();
    // A second call before the next Present replaces the first, and a refused text leaves nothing
    // pending, not even the earlier one.
    if (!AppendClipboardSequence(clipboardPending, utf8, false)) clipboardPending.clear();
}

// Looks at the front entry alone: a key queued behind a timeout is not waiting until that timeout
// has been read. A paste counts as waiting.
bool MemoryPlatform::KeyWaiting() {
    // A resize or the terminal's news, like the Linux platform's, is no key waiting.
    return !input.empty() && input.front().kind != InputKind::Timeout &&
           input.front().kind != InputKind::Resize && input.front().kind != InputKind::TerminalNews;
}

InputEvent MemoryPlatform::ReadInput(int timeoutMs) {
    lastReadTimeoutMs = timeoutMs;
    // A script that runs out gives Hangup at once, on every further call, whatever the timeout.
    if (input.empty()) return {InputKind::Hangup, 0};
    const InputEvent e{input.front().kind, input.front().key};
    if (e.kind == InputKind::Resize) {
        // Set before the event is returned, so TerminalSize already answers the new size when the
        // caller handles the Resize.
        termCols = input.front().cols;
        termRows = input.front().rows;
    }
    if (e.kind == InputKind::Paste) {
        // Moved out because the entry is popped below. A second paste read before TakePaste
        // overwrites the first.
        pasteRead = std::move(input.front().paste);
        pasteReadReplaced = input.front().pasteReplaced;
    }
    if (e.kind == InputKind::TerminalNews) showsUtf8 = false;
    input.pop_front();
    return e;
}

// Hands a paste over once: a second call without a new paste gives an empty string and false.
bool MemoryPlatform::TakePaste(std::string& into) {
    into = std::move(pasteRead);
    pasteRead.clear();
    const bool replaced = pasteReadReplaced;
    pasteReadReplaced = false;
    return replaced;
}

int MemoryPlatform::ReadFile(const std::string& path, uint8_t* dest, size_t max, size_t& got,
                             uint64_t& size) {
    return FsReadFile(path, dest, max, got, size);
}

int MemoryPlatform::WriteFileSafely(const std::string& path, const uint8_t* data, size_t len,
                                    const std::string& backupPath) {
    // An injected error returns before the disk is touched, so the file and its backup stay as
    // they were.
    if (writeError != 0) return writeError;
    return FsWriteFileSafely(path, data, len, backupPath);
}

int MemoryPlatform::WriteSourceSafely(const std::string& path, SaveSource& source,
                                      const std::string& backupPath) {
    if (writeError != 0) return writeError;
    return FsWriteSourceSafely(path, source, backupPath);
}

int MemoryPlatform::WritePrivateFileSafely(const std::string& path, const uint8_t* data,
                                           size_t len) {
    if (writeError != 0) return writeError;
    return FsWriteFileSafely(path, data, len, "", true);
}

int MemoryPlatform::CreateNewFile(const std::string& path, const uint8_t* data, size_t len) {
    if (writeError != 0) return writeError;
    return FsCreateNewFile(path, data, len);
}

bool MemoryPlatform::FileExists(const std::string& path) { return FsFileExists(path); }
int MemoryPlatform::StatFile(const std::string& path, FileStamp& out) {
    return FsStatFile(path, out);
}
std::string MemoryPlatform::CurrentDir() { return FsCurrentDir(); }
int MemoryPlatform::ChangeDir(const std::string& path) { return FsChangeDir(path); }
int MemoryPlatform::ListDir(std::vector<DirEntry>& out) { return FsListDir(out); }

// An unset name and one set to nothing look the same to the caller. The real environment is not
// consulted, and name must not be null.
std::string MemoryPlatform::GetEnv(const char* name) {
    auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
}

bool MemoryPlatform::ResolveDirectory(const std::string& path, std::string& out) {
    return FsResolveDirectory(path, out);
}

std::string MemoryPlatform::KeptCopy() { return keptCopy.empty() ? FsKeptCopy() : keptCopy; }
unsigned MemoryPlatform::LostModeBits() {
    // Zero means "ask the file system", so a test cannot use this field to force an answer of no
    // lost bits.
    return lostModeBits != 0 ? lostModeBits : FsLostModeBits();
}
int MemoryPlatform::RemoveSaveLeftovers(const std::string& path, int64_t before, int& removed) {
    return FsRemoveSaveLeftovers(path, before, removed);
}

int MemoryPlatform::OpenJournalDir(const std::string& path, bool make) {
    // Only making the directory can fail by writeError; opening an existing one ignores it.
    if (make && writeError != 0) return writeError;
    return FsOpenJournalDir(path, make);
}
// Does not look at writeError, so a journal file can still be created while other writes are set
// to fail.
int MemoryPlatform::CreateLockedFile(const std::string& name, const uint8_t* data, size_t len,
                                     bool replace, int& fd) {
    return FsCreateLockedFile(name, data, len, replace, fd);
}
int MemoryPlatform::OpenLockedFile(const std::string& name, int& fd, bool& locked) {
    return FsOpenLockedFile(name, fd, locked);
}
int MemoryPlatform::ReadOpenFile(int fd, std::string& out) { return FsReadOpenFile(fd, out); }
int MemoryPlatform::AppendToFile(int fd, const uint8_t* data, size_t len) {
    // Fails before any byte is written; a partly written append is not simulated.
    if (journalAppendError != 0) return journalAppendError;
    return FsAppendToFile(fd, data, len);
}
int MemoryPlatform::SyncFileData(int fd) {
    // Counted before the error check, so failed syncs are in the total too.
    ++journalSyncs;
    if (journalSyncError != 0) return journalSyncError;
    return FsSyncFileData(fd);
}
void MemoryPlatform::CloseFile(int fd) { FsCloseFile(fd); }
int64_t MemoryPlatform::ModifiedSeconds(int fd) { return FsModifiedSeconds(fd); }
int MemoryPlatform::RemoveJournalFile(const std::string& name) { return FsRemoveJournalFile(name); }
int MemoryPlatform::ListJournalNames(std::vector<std::string>& out) {
    return FsListJournalNames(out);
}
int64_t MemoryPlatform::EpochSeconds() { return FsEpochSeconds(); }
std::string MemoryPlatform::LocalDateTime(int64_t seconds) { return FsLocalDateTime(seconds); }
int MemoryPlatform::ProcessId() { return FsProcessId(); }

int MemoryPlatform::PrinterBegin() {
    if (printerOpenError != 0) return printerOpenError;
    // Reached only when the open succeeds, so refused jobs are not counted.
    ++printerJobs;
    return 0;
}

int MemoryPlatform::PrinterWrite(const uint8_t* data, size_t len, size_t& sent) {
    // Cleared first so that a failed write reports no bytes sent.
    sent = 0;
    if (printerWriteError != 0) return printerWriteError;
    printed.append(reinterpret_cast<const char*>(data), len);
    sent = len;
    return 0;
}

// An error here takes nothing back: the bytes stay in printed and the job stays counted.
int MemoryPlatform::PrinterEnd() { return printerEndError; }

int MemoryPlatform::RunShell(const std::string& program, const std::string&) {
    // Recorded even when shellError makes the call fail; no program is started.
    shellRuns.push_back(program);
    return shellError;
}

// ---- settings files
int MemoryPlatform::ReadOwnFile(const std::string& path, uint8_t* dest, size_t max, size_t& got,
                                bool& own) {
    return FsReadOwnFile(path, dest, max, got, own);
}
int MemoryPlatform::MakePrivateDir(const std::string& path) {
    if (writeError != 0) return writeError;
    return FsMakePrivateDir(path);
}
int MemoryPlatform::ForbidOthersWrite(const std::string& path) { return FsForbidOthersWrite(path); }

// Copies without removing. With keys A and B, a timeout, then key C queued and max 10, it gives A
// and B and returns 2.
size_t MemoryPlatform::PeekKeys(KeyCode* out, size_t max) {
    size_t n = 0;
    while (n < max && n < input.size() && input[n].kind == InputKind::Key) {
        out[n] = input[n].key;
        ++n;
    }
    return n;
}

// Stops at the first entry that is not a key, however large n is: with that same queue,
// DropKeys(5) removes A and B and leaves the timeout in front.
void MemoryPlatform::DropKeys(size_t n) {
    while (n > 0 && !input.empty() && input.front().kind == InputKind::Key) {
        input.pop_front();
        --n;
    }
}
