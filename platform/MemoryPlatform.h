// The platform for tests: an in-memory screen, a scripted keyboard, a settable
// clock, a recording printer and bell. File operations go to the real file
// system (tests run in a scratch directory) unless a failure is injected.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/Cell.h"
#include "platform/Platform.h"

class MemoryPlatform : public Platform {
public:
    // ---- what the tests script and inspect
    // A scripted input: the event, and for a paste its bytes.
    struct ScriptedInput {
        InputKind kind = InputKind::Timeout;
        KeyCode key = 0;
        std::string paste;
        bool pasteReplaced = false;  // some pasted character became "?"
        int cols = 0, rows = 0;      // a Resize: the terminal's new size
    };
    std::deque<ScriptedInput> input;  // consumed by ReadInput; empty = the terminal is gone
    std::string pasteRead;            // the bytes of the Paste ReadInput gave last
    bool pasteReadReplaced = false;   // some of them stand for characters without a byte
    int lastReadTimeoutMs = 0;        // the timeout ReadInput was called with last (-1: none)
    // The terminal's size: TerminalSize answers it, and a scripted Resize
    // (PushResize) sets it when ReadInput reaches it.
    int termCols = ScreenCols, termRows = ScreenRows;
    std::vector<Cell> frame =
        std::vector<Cell>(size_t{ScreenRows} * ScreenCols);  // the grid of the last frame presented
    int frameCols = ScreenCols, frameRows = ScreenRows;      // its size
    int frameLeft = 1, frameTop = 1;  // where it was to stand on the terminal
    int frameCol = 1, frameRow = 1, frameCursorMode = 1;
    int presents = 0;  // frames presented
    // Rows a frame called unchanged (ScreenFrame::rowsChanged) that were not
    // the last frame's: always 0 (the fixture checks it after every test).
    int unchangedRowsThatChanged = 0;
    int bells = 0;
    TimeOfDay clock{12, 0, 0, 0};
    std::map<std::string, std::string> env;
    std::string programDir = "/nonexistent-program-dir";
    bool monochrome = false;
    // TerminalShowsUtf8 gives this; a scripted TerminalNews, when read, makes
    // it false (the terminal's late answer that it shows no UTF-8).
    bool showsUtf8 = true;
    std::string printed;  // bytes of every print job
    int printerJobs = 0;
    int printerOpenError = 0, printerWriteError = 0, printerEndError = 0;
    int writeError = 0;                  // WriteFileSafely fails with this code when non-zero
    std::string keptCopy;                // KeptCopy gives this when set, else the real one
    unsigned lostModeBits = 0;           // LostModeBits gives this when set, else the real ones
    std::vector<std::string> shellRuns;  // programs RunShell was asked to start
    int shellError = 0;
    int journalAppendError = 0;  // AppendToFile fails with this code when non-zero
    int journalSyncs = 0;        // SyncFileData calls
    int journalSyncError = 0;    // SyncFileData fails with this code when non-zero

    bool mouseReports = false;               // the terminal was asked for mouse reports
    std::string clipboardPending;            // the OSC 52 sequence the next frame carries
    std::vector<std::string> clipboardSent;  // the OSC 52 sequences frames carried, in order

    void PushKey(KeyCode key);
    void PushKeys(const std::vector<KeyCode>& keys);
    void PushText(const std::string& typed);  // one key per byte
    void PushPaste(const std::string& bytes);
    void PushTimeout();
    // The terminal becomes cols x rows when ReadInput reaches this input,
    // which it reports as a Resize.
    void PushResize(int cols, int rows);
    void PushTerminalNews();
    // Row r (1-based) of the last frame as its characters.
    std::string FrameRow(int r) const;
    // The frame's cell at (col,row), 1-based.
    const Cell& FrameCell(int col, int row) const {
        return frame[static_cast<size_t>(row - 1) * static_cast<size_t>(frameCols) +
                     static_cast<size_t>(col - 1)];
    }

    void Present(const ScreenFrame& frame) override;
    void TerminalSize(int& cols, int& rows) override {
        cols = termCols;
        rows = termRows;
    }
    bool KeyWaiting() override;
    InputEvent ReadInput(int timeoutMs) override;
    void Bell() override { ++bells; }
    void SetClipboard(const std::string& utf8) override;
    void SetMouseReports(bool on) override { mouseReports = on; }
    bool IsMonochrome() override { return monochrome; }
    bool TerminalShowsUtf8() override { return showsUtf8; }
    TimeOfDay Now() override { return clock; }
    int ReadFile(const std::string& path, uint8_t* dest, size_t max, size_t& got,
                 uint64_t& size) override;
    int WriteFileSafely(const std::string& path, const uint8_t* data, size_t len,
                        const std::string& backupPath) override;
    int WriteSourceSafely(const std::string& path, SaveSource& source,
                          const std::string& backupPath) override;
    int WritePrivateFileSafely(const std::string& path, const uint8_t* data, size_t len) override;
    int CreateNewFile(const std::string& path, const uint8_t* data, size_t len) override;
    bool FileExists(const std::string& path) override;
    int StatFile(const std::string& path, FileStamp& out) override;
    std::string CurrentDir() override;
    int ChangeDir(const std::string& path) override;
    int ListDir(std::vector<DirEntry>& out) override;
    std::string ProgramDir() override { return programDir; }
    std::string GetEnv(const char* name) override;
    bool ResolveDirectory(const std::string& path, std::string& out) override;
    std::string KeptCopy() override;
    unsigned LostModeBits() override;
    int RemoveSaveLeftovers(const std::string& path, int64_t before, int& removed) override;
    // ---- journal files: the real file system, like the other file operations
    int OpenJournalDir(const std::string& path, bool make) override;
    int CreateLockedFile(const std::string& name, const uint8_t* data, size_t len, bool replace,
                         int& fd) override;
    int OpenLockedFile(const std::string& name, int& fd, bool& locked) override;
    int ReadOpenFile(int fd, std::string& out) override;
    int AppendToFile(int fd, const uint8_t* data, size_t len) override;
    int SyncFileData(int fd) override;
    void CloseFile(int fd) override;
    int64_t ModifiedSeconds(int fd) override;
    int RemoveJournalFile(const std::string& name) override;
    int ListJournalNames(std::vector<std::string>& out) override;
    int64_t EpochSeconds() override;
    std::string LocalDateTime(int64_t seconds) override;
    int ProcessId() override;
    int PrinterBegin() override;
    int PrinterWrite(const uint8_t* data, size_t len, size_t& sent) override;
    int PrinterEnd() override;
    int RunShell(const std::string& program, const std::string& banner) override;

    // ---- settings files (the real file system)
    int ReadOwnFile(const std::string& path, uint8_t* dest, size_t max, size_t& got,
                    bool& own) override;
    int MakePrivateDir(const std::string& path) override;
    int ForbidOthersWrite(const std::string& path) override;

    // ---- keys already decoded: the scripted keys up to the first other event
    size_t PeekKeys(KeyCode* out, size_t max) override;
    void DropKeys(size_t n) override;
    bool TakePaste(std::string& into) override;
};
