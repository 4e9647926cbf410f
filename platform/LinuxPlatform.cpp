// The platform of a Linux terminal: the thin reader around the key decoder,
// the frame writer around the presenter, suspension, resizing and the shell.
// Files, the printer and the child process go to platform/Files.
#include "platform/LinuxPlatform.h"

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/Cell.h"
#include "platform/Clipboard.h"
#include "platform/Cp437.h"
#include "platform/Files.h"
#include "platform/KeyCodes.h"
#include "platform/KeyDecoder.h"
#include "platform/Presenter.h"
#include "platform/SettingsFiles.h"
#include "platform/Terminal.h"

namespace {

// How long the start-up queries may take: the device-attributes answer ends
// them, and a terminal that answers nothing costs no more than this.
constexpr int QueryTimeoutMs = 200;
constexpr size_t ReadChunk = 4096;
// Pasted text beyond this cannot fit a text buffer; more is not kept.
constexpr size_t MaxPasteBytes = 70000;
// After a read that brought several keys, their frame waits at most this long
// for more of the burst before it is drawn, in ms; and it is drawn as soon as
// the terminal has been quiet for BurstQuietMs (a burst comes in pieces well
// under a millisecond apart, a user's next keystroke far later).
constexpr int BurstWaitMs = 10;
constexpr int BurstQuietMs = 2;
// Decoded keys waiting, at most: a full read of plain bytes and as much again.
constexpr size_t KeyRingSize = 2 * ReadChunk;

bool StartsWith(const char* s, const char* prefix) {
    return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

class LinuxPlatform final : public Platform {
public:
    bool Start();
    void Stop();

    void Present(const ScreenFrame& frame) override;
    void TerminalSize(int& cols, int& rows) override {
        cols = termCols_;
        rows = termRows_;
    }
    bool KeyWaiting() override;
    InputEvent ReadInput(int timeoutMs) override;
    void Bell() override { Write("\a", 1); }
    void SetClipboard(const std::string& utf8) override;
    void SetMouseReports(bool on) override;
    bool TerminalShowsUtf8() override { return !caps_.asciiOnly; }
    TimeOfDay Now() override;

    int ReadFile(const std::string& path, uint8_t* dest, size_t max, size_t& got,
                 uint64_t& size) override {
        return FsReadFile(path, dest, max, got, size);
    }
    int WriteFileSafely(const std::string& path, const uint8_t* data, size_t len,
                        const std::string& backupPath) override {
        return FsWriteFileSafely(path, data, len, backupPath);
    }
    int WriteSourceSafely(const std::string& path, SaveSource& source,
                          const std::string& backupPath) override {
        return FsWriteSourceSafely(path, source, backupPath);
    }
    int WritePrivateFileSafely(const std::string& path, const uint8_t* data, size_t len) override {
        return FsWriteFileSafely(path, data, len, "", true);
    }
    int CreateNewFile(const std::string& path, const uint8_t* data, size_t len) override {
        return FsCreateNewFile(path, data, len);
    }
    bool FileExists(const std::string& path) override { return FsFileExists(path); }
    int StatFile(const std::string& path, FileStamp& out) override { return FsStatFile(path, out); }
    std::string CurrentDir() override { return FsCurrentDir(); }
    int ChangeDir(const std::string& path) override { return FsChangeDir(path); }
    int ListDir(std::vector<DirEntry>& out) override { return FsListDir(out); }
    std::string ProgramDir() override { return FsProgramDir(); }
    std::string GetEnv(const char* name) override {
        const char* v = std::getenv(name);
        return v != nullptr ? v : "";
    }
    bool ResolveDirectory(const std::string& path, std::string& out) override {
        return FsResolveDirectory(path, out);
    }
    std::string KeptCopy() override { return FsKeptCopy(); }
    unsigned LostModeBits() override { return FsLostModeBits(); }
    int RemoveSaveLeftovers(const std::string& path, int64_t before, int& removed) override {
        return FsRemoveSaveLeftovers(path, before, removed);
    }
    // ---- journal files
    int OpenJournalDir(const std::string& path, bool make) override {
        return FsOpenJournalDir(path, make);
    }
    int CreateLockedFile(const std::string& name, const uint8_t* data, size_t len, bool replace,
                         int& fd) override {
        return FsCreateLockedFile(name, data, len, replace, fd);
    }
    int OpenLockedFile(const std::string& name, int& fd, bool& locked) override {
        return FsOpenLockedFile(name, fd, locked);
    }
    int ReadOpenFile(int fd, std::string& out) override { return FsReadOpenFile(fd, out); }
    int AppendToFile(int fd, const uint8_t* data, size_t len) override {
        return FsAppendToFile(fd, data, len);
    }
    int SyncFileData(int fd) override { return FsSyncFileData(fd); }
    void CloseFile(int fd) override { FsCloseFile(fd); }
    int64_t ModifiedSeconds(int fd) override { return FsModifiedSeconds(fd); }
    int RemoveJournalFile(const std::string& name) override { return FsRemoveJournalFile(name); }
    int ListJournalNames(std::vector<std::string>& out) override { return FsListJournalNames(out); }
    int64_t EpochSeconds() override { return FsEpochSeconds(); }
    std::string LocalDateTime(int64_t seconds) override { return FsLocalDateTime(seconds); }
    int ProcessId() override { return FsProcessId(); }
    int PrinterBegin() override { return PrinterJobBegin(); }
    int PrinterWrite(const uint8_t* data, size_t len, size_t& sent) override {
        return PrinterJobWrite(data, len, sent, ringCount_ != 0 || !input_.empty());
    }
    int PrinterEnd() override { return PrinterJobEnd(); }
    int RunShell(const std::string& program, const std::string& banner) override;

    // ---- settings files
    int ReadOwnFile(const std::string& path, uint8_t* dest, size_t max, size_t& got,
                    bool& own) override {
        return FsReadOwnFile(path, dest, max, got, own);
    }
    int MakePrivateDir(const std::string& path) override { return FsMakePrivateDir(path); }
    int ForbidOthersWrite(const std::string& path) override { return FsForbidOthersWrite(path); }

    // ---- keys already decoded
    size_t PeekKeys(KeyCode* out, size_t max) override;
    size_t PeekCharacters(uint8_t* out, size_t max, KeyCode first, KeyCode last) override;
    void DropKeys(size_t n) override;
    bool TakePaste(std::string& into) override;

private:
    void Write(const char* data, size_t length);
    void WriteModes();
    void QueryTerminal();
    void TakeProbeAnswer(int column);
    bool ReadAvailable(int waitMs);  // false once the terminal is gone
    void DecodePending();
    bool StorePaste(const uint8_t* bytes, size_t length);  // false while the last one is held
    void PushKey(KeyCode key);
    void PushMouseKey(KeyCode key);
    InputEvent TakeKey();
    bool HandleSignals();  // true when the editor must exit
    void Suspend();
    void TakeBack();
    void Resize();
    void Repaint();
    void DrawFrame();

    KeyFamily family_ = KeyFamily::Xterm;
    TerminalCaps caps_;
    TerminalModes modes_;
    ShownScreen shown_;
    std::vector<Cell> last_;  // the grid last handed over, for repaints
    // [row - 1] of last_: 1 when the row may differ from the grid the
    // terminal was last drawn from; the presenter compares only those.
    std::vector<uint8_t> lastChanged_;
    ScreenFrame lastFrame_;  // its size, place and cursor (cells: last_)
    bool havePicture_ = false;
    int termCols_ = ScreenCols, termRows_ = ScreenRows;  // the terminal's size, cells
    bool resized_ = false;   // the size changed and ReadInput has not said so yet
    bool tooSmall_ = false;  // the picture is replaced by the size notice
    bool away_ = false;      // stopped or in the background: the terminal is not ours
    bool gone_ = false;      // EOF or EIO on the terminal
    bool started_ = false;
    bool kittyReply_ = false, attributesReply_ = false;
    bool probeAnswered_ = false;  // the UTF-8 probe's cursor position came back
    bool terminalNews_ = false;   // it came back saying no UTF-8, and ReadInput has not said so
    std::string input_;           // bytes read and not yet decoded
    size_t pasteScanned_ = 0;     // bytes of an unfinished paste already searched for its end
    uint64_t lastByteMs_ = 0;     // when the newest of them arrived
    uint64_t nowMs_ = 0;          // the clock as read before the last wait or read
    bool lastReadFull_ = false;   // the last read filled its buffer: more input is waiting
    size_t keysOfRead_ = 0;       // keys decoded from the newest read: a burst when more than one
    uint64_t burstUntil_ = 0;     // a burst's frame is held for more of it until then; 0 = not held
    bool frameHeld_ = false;      // the newest picture was held back and not yet drawn
    // Decoded keys in arrival order, as plain codes; KeyPaste stands for the
    // paste whose bytes wait in paste_.
    KeyCode ring_[KeyRingSize] = {};
    size_t ringHead_ = 0;             // index of the oldest key
    size_t ringCount_ = 0;            // keys waiting
    std::string paste_;               // bytes of the one paste decoded and not yet taken, as sent
    int gridLeft_ = 1, gridTop_ = 1;  // terminal column and row of the last frame's cell 1, 1
    bool pasteHeld_ = false;          // KeyPaste waits in the ring: no second paste is decoded
    std::string frame_;               // output of one frame, kept to reuse its storage
    std::string clipboard_;           // the OSC 52 sequence the next frame carries, empty = none
    bool screenPassthrough_ = false;  // inside GNU screen: OSC 52 goes through its DCS passthrough
};

LinuxPlatform Instance;

void LinuxPlatform::Write(const char* data, size_t length) {
    if (gone_ || away_) return;
    if (!TerminalWrite(data, length)) gone_ = true;
}

void LinuxPlatform::WriteModes() {
    char bytes[128];
    size_t n = 0;
    AppendEnterModes(bytes, n, sizeof bytes, modes_);
    Write(bytes, n);
}

bool LinuxPlatform::Start() {
    if (started_) return true;
    if (!TerminalOpen()) return false;
    started_ = true;
    const char* term = std::getenv("TERM");
    const char* colorTerm = std::getenv("COLORTERM");
    family_ = KeyFamilyForTerm(term);
    modes_.linuxConsole = family_ == KeyFamily::LinuxConsole;
    // tmux 3.3a sends the keypad's Enter as LF unless the application keypad
    // is on; with it on, keypad keys arrive as SS3 forms the decoder reads back.
    modes_.keypadMode =
        std::getenv("TMUX") != nullptr || StartsWith(term, "tmux") || StartsWith(term, "screen");
    caps_.linuxConsole = modes_.linuxConsole;
    caps_.trueColor = colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 ||
                                               std::strcmp(colorTerm, "24bit") == 0);
    // Every terminal family served erases in the pen's background except GNU
    // screen (TERM=screen outside tmux, or STY set), whose bce is off by default.
    caps_.eraseInPen = std::getenv("STY") == nullptr &&
                       (std::getenv("TMUX") != nullptr || !StartsWith(term, "screen"));
    // GNU screen keeps OSC 52 to itself; tmux (even inside screen) takes it.
    screenPassthrough_ = std::getenv("STY") != nullptr && std::getenv("TMUX") == nullptr;
    InstallSignalHandlers();
    SetRestoreModes(modes_);
    WriteModes();
    QueryTerminal();
    // The kitty protocol where it answered; xterm's modifyOtherKeys otherwise
    // (terminals that lack it ignore the request). The Linux console gets neither.
    if (kittyReply_) {
        modes_.kittyKeys = true;
        Write("\x1b[>1u", 5);
    } else if (!modes_.linuxConsole) {
        modes_.otherKeys = true;
        Write("\x1b[>4;2m", 7);
    }
    SetRestoreModes(modes_);
    Resize();
    // The editor takes the size it starts with from TerminalSize.
    resized_ = false;
    return true;
}

// Asks whether the terminal shows UTF-8, then for the kitty keyboard flags,
// synchronized output and the device attributes together; the terminal
// answers in order, so the attributes' answer means the others will not come.
void LinuxPlatform::QueryTerminal() {
    // The probe: a two-byte character (c cedilla, one column wide even where
    // the ambiguous widths are wide) written at row 2, column 1, then the
    // cursor position report (CSI 6n). A terminal that shows UTF-8 puts the
    // cursor in column 2; one that takes each byte for a character, column
    // 3. Row 2, because in row 1 the report reads as F3 with modifiers. The
    // answer is taken whenever it comes (TakeProbeAnswer): start-up does not
    // wait for it, and the first frame clears the character.
    int cols = ScreenCols, rows = ScreenRows;
    if (!::TerminalSize(cols, rows) || rows >= 2) {
        static const char Probe[] = "\x1b[2;1H\xc3\xa7\x1b[6n";
        Write(Probe, sizeof Probe - 1);
    }
    if (modes_.linuxConsole) {
        Write("\x1b[c", 3);
    } else {
        static const char Query[] = "\x1b[?u\x1b[?2026$p\x1b[c";
        Write(Query, sizeof Query - 1);
    }
    const uint64_t deadline = MonotonicMs() + QueryTimeoutMs;
    while (!attributesReply_ && !gone_) {
        const uint64_t now = MonotonicMs();
        if (now >= deadline) break;
        if (!ReadAvailable(static_cast<int>(deadline - now))) break;
        DecodePending();
    }
}

void LinuxPlatform::Stop() {
    if (!started_) return;
    if (frameHeld_ && !tooSmall_ && !away_ && !gone_) DrawFrame();
    started_ = false;
    if (gone_) TerminalCooked();
    else TerminalRestore();
}

bool LinuxPlatform::ReadAvailable(int waitMs) {
    // The terminal, and the pipe a signal handler writes to: the flags are
    // looked at before the wait, and a signal after that look wakes it.
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {SignalWakeFd(), POLLIN, 0}};
    const int r = poll(p, p[1].fd >= 0 ? 2 : 1, waitMs);
    if (r < 0) return errno == EINTR;
    if (p[1].fd >= 0 && p[1].revents != 0) DrainSignalWake();
    lastReadFull_ = false;
    if (r == 0 || p[0].revents == 0) return true;
    char buffer[ReadChunk];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
        input_.append(buffer, static_cast<size_t>(n));
        lastReadFull_ = static_cast<size_t>(n) == sizeof buffer;
        keysOfRead_ = 0;
        nowMs_ = lastByteMs_ = MonotonicMs();
        return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    // Readable yet nothing to read, or EIO: the terminal has hung up.
    gone_ = true;
    return false;
}

// A mouse report names the terminal's cell; the editor's are the grid's,
// which stands at gridLeft_, gridTop_ (an 80 x 25 screen in the middle of a
// larger terminal). A report left of the grid or above it is dropped. A
// report that comes after the mouse was switched off never gets here.
void LinuxPlatform::PushMouseKey(KeyCode key) {
    const int column = MouseColumn(key) - (gridLeft_ - 1), row = MouseRow(key) - (gridTop_ - 1);
    if (column >= 1 && row >= 1) PushKey(MouseKey(MouseEventOf(key), column, row));
}

void LinuxPlatform::PushKey(KeyCode key) {
    ring_[(ringHead_ + ringCount_) % KeyRingSize] = key;
    ++ringCount_;
}

InputEvent LinuxPlatform::TakeKey() {
    const KeyCode key = ring_[ringHead_];
    ringHead_ = (ringHead_ + 1) % KeyRingSize;
    --ringCount_;
    if (key != KeyPaste) return InputEvent{InputKind::Key, key};
    // The bytes stay in paste_ for TakePaste; the next paste may be decoded.
    pasteHeld_ = false;
    return InputEvent{InputKind::Paste, 0};
}

// A paste becomes one pseudo key in the ring and its bytes wait in paste_.
bool LinuxPlatform::StorePaste(const uint8_t* bytes, size_t length) {
    if (pasteHeld_) return false;
    // Kept as the terminal sent it: the key reader makes it the window's
    // kind of text in one pass. No more of it than can ever fit a window
    // (a character of four bytes may become one "?").
    paste_.assign(reinterpret_cast<const char*>(bytes),
                  length < 4 * MaxPasteBytes ? length : 4 * MaxPasteBytes);
    pasteHeld_ = true;
    PushKey(KeyPaste);
    return true;
}

// Decodes the bytes read into keys in the ring, as far as they form whole
// keys and the ring has room. Uses the clock as read before the last wait.
void LinuxPlatform::DecodePending() {
    if (input_.empty()) return;
    const uint64_t now = nowMs_ > lastByteMs_ ? nowMs_ : lastByteMs_;
    const uint32_t idle =
        static_cast<uint32_t>(now - lastByteMs_ < 100000 ? now - lastByteMs_ : 100000);
    // A long paste comes in many reads: look only at the new bytes for its
    // end marker instead of decoding it from the start after every read.
    static const char PasteStart[] = "\x1b[200~", PasteEnd[] = "\x1b[201~";
    if (pasteScanned_ > 0 && idle < PasteTimeoutMs && input_.compare(0, 6, PasteStart) == 0) {
        const size_t from = pasteScanned_ > 6 ? pasteScanned_ - 5 : 0;
        if (input_.find(PasteEnd, from) == std::string::npos) {
            pasteScanned_ = input_.size();
            return;
        }
    }
    pasteScanned_ = 0;
    const size_t ringBefore = ringCount_;
    const auto* all = reinterpret_cast<const uint8_t*>(input_.data());
    size_t pos = 0;
    while (pos < input_.size() && ringCount_ < KeyRingSize) {
        const uint8_t* bytes = all + pos;
        const size_t left = input_.size() - pos;
        // Plain printable bytes are each the key of their own code: decoded
        // straight into the ring, as far as it runs without wrapping round.
        const size_t tail = (ringHead_ + ringCount_) % KeyRingSize;
        const size_t unused = KeyRingSize - ringCount_;
        size_t room = KeyRingSize - tail < unused ? KeyRingSize - tail : unused;
        if (left < room) room = left;
        const size_t plain = DecodePrintableRun(bytes, room, ring_ + tail);
        if (plain > 0) {
            ringCount_ += plain;
            pos += plain;
            continue;
        }
        const Decoded d = DecodeKey(bytes, left, family_, idle);
        if (d.kind == DecodeKind::NeedMore || d.used == 0) {
            if (input_.compare(pos, 6, PasteStart) == 0) pasteScanned_ = left;
            break;
        }
        if (d.kind == DecodeKind::Paste) {
            // One paste at a time: a second waits, undecoded, until the first is taken.
            if (!StorePaste(bytes + d.pasteStart, d.pasteLength)) break;
            pos += d.used;
            continue;
        }
        pos += d.used;
        switch (d.kind) {
            case DecodeKind::Key:
                if (!IsMouseKey(d.key)) PushKey(d.key);
                else if (modes_.mouse) PushMouseKey(d.key);
                break;
            case DecodeKind::Bell: Bell(); break;
            case DecodeKind::Reply:
                if (d.reply == ReplyKind::KeyboardFlags) kittyReply_ = true;
                if (d.reply == ReplyKind::DeviceAttributes) attributesReply_ = true;
                if (d.reply == ReplyKind::ModeReport && d.value == 2026)
                    caps_.syncOutput = d.value2 == 1 || d.value2 == 2;
                if (d.reply == ReplyKind::CursorPosition) TakeProbeAnswer(d.value2);
                break;
            default: break;
        }
    }
    input_.erase(0, pos);
    keysOfRead_ += ringCount_ - ringBefore;
}

// The UTF-8 probe's answer, the column the cursor reached from column 1.
// Anything but column 2 (two columns, or none) is a terminal that misreads
// UTF-8: from then on it gets ASCII stand-ins. An answer within the
// start-up's queries comes before any frame, which is then drawn so from the
// first; a later one finds a screen drawn with bytes the terminal misread,
// which ReadInput repaints before it tells the editor (TerminalNews).
void LinuxPlatform::TakeProbeAnswer(int column) {
    if (probeAnswered_) return;
    probeAnswered_ = true;
    if (column == 2) return;
    caps_.asciiOnly = true;
    shown_.valid = false;
    terminalNews_ = havePicture_;
}

bool LinuxPlatform::HandleSignals() {
    const SignalFlags f = TakeSignalFlags();
    if (f.hangup) return true;
    if (f.suspend) Suspend();
    else if (f.resumed) TakeBack();
    if (f.resized && !away_) Resize();
    return gone_;
}

void LinuxPlatform::Suspend() {
    if (!away_ && TerminalInForeground()) TerminalRestore();
    StopProcess();
    TakeSignalFlags();
    TakeBack();
}

// After a suspension or a stop by another signal: the terminal is ours again
// only in the foreground; from the background it stays untouched.
void LinuxPlatform::TakeBack() {
    if (!TerminalInForeground()) {
        away_ = true;
        return;
    }
    away_ = false;
    TerminalRaw();
    WriteModes();
    shown_ = ShownScreen{};
    Resize();
}

// Takes the terminal's size again; the picture is drawn anew for it at once
// (the last frame, shown as far as it fits, until the editor draws one for
// the new size), or, below the smallest size, the notice.
void LinuxPlatform::Resize() {
    int cols = ScreenCols, rows = ScreenRows;
    if (!::TerminalSize(cols, rows)) cols = ScreenCols, rows = ScreenRows;
    if (cols != termCols_ || rows != termRows_) resized_ = true;
    termCols_ = cols;
    termRows_ = rows;
    shown_.valid = false;
    if (cols < MinScreenCols || rows < MinScreenRows) {
        tooSmall_ = true;
        char notice[96];
        int n = std::snprintf(notice, sizeof notice,
                              "The editor needs %d x %d; this terminal is %d x %d.", MinScreenCols,
                              MinScreenRows, cols, rows);
        if (n < 0) n = 0;
        if (n > cols) n = cols;
        std::string out = "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
        out.append(notice, static_cast<size_t>(n));
        Write(out.data(), out.size());
        shown_ = ShownScreen{};
        return;
    }
    tooSmall_ = false;
    Repaint();
}

void LinuxPlatform::Repaint() {
    if (!havePicture_) return;
    shown_.valid = false;
    if (!tooSmall_ && !away_ && !gone_) DrawFrame();
}

void LinuxPlatform::Present(const ScreenFrame& frame) {
    const size_t count = static_cast<size_t>(frame.cols) * static_cast<size_t>(frame.rows);
    // Allocated once per size: the same size is copied into the same storage,
    // only the rows that changed (most frames change one or two), of those
    // the editor says may have changed.
    const size_t rows = static_cast<size_t>(frame.rows);
    if (last_.size() != count || lastFrame_.cols != frame.cols || lastFrame_.rows != frame.rows) {
        last_.resize(count);
        std::copy_n(frame.cells, count, last_.data());
        lastChanged_.assign(rows, 1);
    } else {
        const size_t cols = static_cast<size_t>(frame.cols);
        const size_t rowBytes = sizeof(Cell) * cols;
        for (size_t r = 0; r < rows; ++r) {
            Cell* kept = last_.data() + r * cols;
            const Cell* cells = frame.cells + r * cols;
            if (frame.rowsChanged != nullptr && frame.rowsChanged[r] == 0) {
                assert(std::memcmp(kept, cells, rowBytes) == 0);
                continue;
            }
            if (std::memcmp(kept, cells, rowBytes) != 0) {
                // A cell at a time: a memcpy of a row's bytes is a byte-wise
                // string move at -Os, an instruction a byte.
                for (size_t c = 0; c < cols; ++c)
                    __builtin_memcpy(kept + c, cells + c, sizeof(Cell));
                lastChanged_[r] = 1;
            }
        }
    }
    lastFrame_ = frame;
    lastFrame_.cells = last_.data();
    havePicture_ = true;
    if (tooSmall_ || away_ || gone_) return;
    // A frame is held back only while more input is certainly waiting: keys
    // decoded and not yet run, or a last read that filled the read buffer, in
    // which case one more read, without waiting, tells. Those keys bring
    // another frame before the next wait, and drawing this one as well would
    // only send bytes that one replaces. The answer to a keystroke and the
    // first screen go out at once, the end of a burst after a short wait for
    // more of it in ReadInput; a frame still held when the editor stops is
    // drawn then, at once.
    if (ringCount_ == 0 && lastReadFull_ && ReadAvailable(0)) DecodePending();
    frameHeld_ = ringCount_ > 0;
    if (!frameHeld_ && keysOfRead_ > 1) {
        // The keys of a burst are run: its frame waits for more of it, in
        // the next wait for input (ReadInput), each burst once.
        keysOfRead_ = 0;
        frameHeld_ = true;
        burstUntil_ = MonotonicMs() + BurstWaitMs;
        return;
    }
    if (!frameHeld_) DrawFrame();
}

void LinuxPlatform::DrawFrame() {
    frameHeld_ = false;
    burstUntil_ = 0;
    frame_.clear();
    const ScreenFrame& f = lastFrame_;
    GridPlacement at{f.cols, f.rows, f.left, f.top, termCols_, termRows_};
    // A grid that no longer fits where it was to stand (the terminal became
    // smaller while a pop-up kept the layout) stands at the top-left.
    if (at.left < 1 || at.top < 1 || at.left + at.cols - 1 > termCols_ ||
        at.top + at.rows - 1 > termRows_)
        at.left = at.top = 1;
    gridLeft_ = at.left, gridTop_ = at.top;
    PresentFrame(shown_, last_.data(), at, f.cursorCol, f.cursorRow, f.cursorMode, caps_, frame_,
                 lastChanged_.data());
    std::fill(lastChanged_.begin(), lastChanged_.end(), 0);
    // A copy for the desktop's clipboard goes out in the same write as the frame.
    frame_ += clipboard_;
    clipboard_.clear();
    if (!frame_.empty()) Write(frame_.data(), frame_.size());
}

void LinuxPlatform::SetClipboard(const std::string& utf8) {
    clipboard_.clear();
    if (!AppendClipboardSequence(clipboard_, utf8, screenPassthrough_)) clipboard_.clear();
}

void LinuxPlatform::SetMouseReports(bool on) {
    if (modes_.mouse == on) return;
    modes_.mouse = on;
    // Before the start the modes written then include it.
    if (!started_) return;
    SetRestoreModes(modes_);
    if (on) Write(MouseReportsOn, sizeof MouseReportsOn - 1);
    else Write(MouseReportsOff, sizeof MouseReportsOff - 1);
}

bool LinuxPlatform::KeyWaiting() {
    if (ringCount_ > 0) return true;
    if (gone_ || HangupPending()) return true;  // the reader then reports the hang-up
    if (!away_) {
        if (!ReadAvailable(0)) return true;
        DecodePending();
    }
    return ringCount_ > 0 || !input_.empty();
}

InputEvent LinuxPlatform::ReadInput(int timeoutMs) {
    // Keys already decoded go out as they are; the signal flags and the clock
    // are looked at once the ring is empty, before each wait.
    if (ringCount_ > 0) return TakeKey();
    nowMs_ = MonotonicMs();
    const uint64_t start = nowMs_;
    for (;;) {
        if (HandleSignals() || gone_) return InputEvent{InputKind::Hangup, 0};
        DecodePending();
        if (ringCount_ > 0) return TakeKey();
        // Keys typed before the resize went out first; those after it wait.
        if (resized_) {
            resized_ = false;
            return InputEvent{InputKind::Resize, 0};
        }
        if (terminalNews_) {
            // A late answer: the screen is drawn again in stand-ins at once,
            // and the editor is told, whatever it waits for.
            terminalNews_ = false;
            Repaint();
            return InputEvent{InputKind::TerminalNews, 0};
        }
        int wait = -1;
        const uint64_t now = nowMs_;
        if (timeoutMs >= 0) {
            const uint64_t elapsed = now - start;
            if (elapsed >= static_cast<uint64_t>(timeoutMs)) return InputEvent{};
            wait = timeoutMs - static_cast<int>(elapsed);
        }
        if (burstUntil_ != 0) {
            // The frame of the burst just run waits for the rest of the burst,
            // which a terminal or tmux hands over in pieces: until the
            // terminal has been quiet for BurstQuietMs, never past
            // BurstWaitMs; keys that come meanwhile are run first.
            const uint64_t quietAt = lastByteMs_ + BurstQuietMs;
            const uint64_t until = quietAt < burstUntil_ ? quietAt : burstUntil_;
            if (now >= until) {
                if (tooSmall_ || away_) burstUntil_ = 0;  // the picture waits for its repaint
                else DrawFrame();
            } else {
                const int hold = static_cast<int>(until - now);
                wait = wait < 0 || hold < wait ? hold : wait;
            }
        }
        if (!input_.empty()) {
            // An unfinished form settles at the decoder's next time limit.
            const uint64_t idle = now - lastByteMs_;
            uint64_t limit = EscTimeoutMs;
            if (idle >= EscTimeoutMs) limit = SequenceTimeoutMs;
            if (idle >= SequenceTimeoutMs) limit = PasteTimeoutMs;
            const int untilLimit = idle >= limit ? 1 : static_cast<int>(limit - idle);
            wait = wait < 0 ? untilLimit : (untilLimit < wait ? untilLimit : wait);
        }
        if (away_) {
            // In the background: look again now and then, read nothing.
            if (wait < 0 || wait > 1000) wait = 1000;
            poll(nullptr, 0, wait);
            if (TerminalInForeground()) TakeBack();
        } else if (!ReadAvailable(wait)) {
            return InputEvent{InputKind::Hangup, 0};
        }
        nowMs_ = MonotonicMs();
    }
}

// The keys before the first KeyPaste in the ring, at most max.
size_t LinuxPlatform::PeekKeys(KeyCode* out, size_t max) {
    size_t n = max < ringCount_ ? max : ringCount_;
    const size_t first = KeyRingSize - ringHead_ < n ? KeyRingSize - ringHead_ : n;
    std::memcpy(out, ring_ + ringHead_, first * sizeof *out);
    std::memcpy(out + first, ring_, (n - first) * sizeof *out);
    if (pasteHeld_) {
        for (size_t i = 0; i < n; ++i)
            if (out[i] == KeyPaste) return i;
    }
    return n;
}

// Straight from the ring: no paste (KeyPaste is no character) and nothing
// else is copied.
size_t LinuxPlatform::PeekCharacters(uint8_t* out, size_t max, KeyCode first, KeyCode last) {
    const size_t limit = max < ringCount_ ? max : ringCount_;
    const KeyCode range = last - first;  // a key below first wraps round to a larger value
    // Four keys at a time, two to a 64-bit word, while the characters are
    // bytes: each key's three high bytes are 0, and its low byte is at least
    // `first` (adding 100h - first carries into bit 8 of its 32 bits) and at
    // most `last` (adding FFh - last does not).
    constexpr uint64_t HighBytes = 0xFFFFFF00FFFFFF00ull, Bit8 = 0x0000010000000100ull;
    const uint64_t low = (0x100ull - first) * 0x100000001ull,
                   high = (0xFFull - last) * 0x100000001ull;
    const bool bytes = first >= 1 && last <= 0xFF;
    size_t n = 0, at = ringHead_;
    // The ring's keys in at most two spans: to its end, then from its start.
    while (n < limit) {
        const KeyCode* keys = ring_ + at;
        const size_t span = KeyRingSize - at < limit - n ? KeyRingSize - at : limit - n;
        size_t i = 0;
        for (; bytes && i + 4 <= span; i += 4) {
            uint64_t two, next;
            std::memcpy(&two, keys + i, sizeof two);
            std::memcpy(&next, keys + i + 2, sizeof next);
            if (((two | next) & HighBytes) != 0 || ((two + low) & (next + low) & Bit8) != Bit8 ||
                (((two + high) | (next + high)) & Bit8) != 0)
                break;
            out[n + i] = static_cast<uint8_t>(two);
            out[n + i + 1] = static_cast<uint8_t>(two >> 32);
            out[n + i + 2] = static_cast<uint8_t>(next);
            out[n + i + 3] = static_cast<uint8_t>(next >> 32);
        }
        for (; i < span; ++i) {
            if (keys[i] - first > range) return n + i;
            out[n + i] = static_cast<uint8_t>(keys[i]);
        }
        n += span;
        at = 0;
    }
    return n;
}

void LinuxPlatform::DropKeys(size_t n) {
    if (pasteHeld_) {
        // Never past the paste: its bytes are taken with it, through ReadInput.
        for (size_t i = 0; i < n && i < ringCount_; ++i) {
            if (ring_[(ringHead_ + i) % KeyRingSize] == KeyPaste) {
                n = i;
                break;
            }
        }
    }
    if (n > ringCount_) n = ringCount_;
    ringHead_ = (ringHead_ + n) % KeyRingSize;
    ringCount_ -= n;
}

bool LinuxPlatform::TakePaste(std::string& into) {
    into.swap(paste_);
    paste_.clear();
    return false;  // the bytes as sent: nothing was replaced yet
}

TimeOfDay LinuxPlatform::Now() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    TimeOfDay t;
    t.hour = static_cast<uint16_t>(local.tm_hour);
    t.minute = static_cast<uint16_t>(local.tm_min);
    t.second = static_cast<uint16_t>(local.tm_sec);
    t.hundredths = static_cast<uint16_t>(ts.tv_nsec / 10000000);
    return t;
}

int LinuxPlatform::RunShell(const std::string& program, const std::string& banner) {
    // The terminal goes back exactly as it was found: normal screen, its own
    // cursor, cooked mode, no key protocols.
    if (!gone_ && !away_) TerminalRestore();
    Write(banner.data(), banner.size());
    Write("\r\n", 2);
    PassKeySignals(true);
    const int result = SpawnAndWait(program);
    PassKeySignals(false);
    // A resize meanwhile is covered by the repaint; a hang-up flag stays set.
    TakeSignalFlags();
    TakeBack();
    return result;
}

}  // namespace

bool StartLinuxPlatform() { return Instance.Start(); }
Platform* LinuxPlatformInstance() { return &Instance; }
void StopLinuxPlatform() { Instance.Stop(); }
