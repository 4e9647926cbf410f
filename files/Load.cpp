// Loading a file into a window (F3, the command line) and inserting one at the
// cursor (Shift+F3). A file is read, its format told from its bytes, and its
// text converted into a gap of the window's text: a load makes the window of
// the file's kind, an insertion converts the file into the window's kind.
#include "files/Load.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/ProgramState.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Journal.h"
#include "files/JournalRecovery.h"
#include "files/Picker.h"
#include "files/Save.h"
#include "input/Prompts.h"
#include "platform/Cell.h"
#include "platform/Platform.h"
#include "screen/Messages.h"
#include "screen/Video.h"

namespace {

// A file to be converted that does not fit the room as it stands (too large,
// or its CR LF line ends would not fit), or one of the other kind of text than
// the window's, is read here, whole when it can be, and converted into the
// text from here. Each text byte takes at most three bytes of the file (a
// UTF-8 character become one code page byte) besides a byte-order mark, so a
// file that does not fit this cannot fit any window. The buffer is only
// touched as far as such a file reaches; every other file never comes here.
constexpr size_t FileScratchBytes = 3 * static_cast<size_t>(SmallTextLength) + 8;
uint8_t FileScratch[FileScratchBytes];

// The got bytes of a file with Linux lines at `gap` become its text in place:
// every LF a CR LF, the text's `total` bytes (got and one per LF) filling the
// gap. Each line moves once, from the last to the first.
void ExpandLineEnds(uint8_t* gap, size_t got, size_t total) {
    size_t src = got, dst = total;  // ends of what is still to move, and of where it goes
    while (src > 0) {
        const void* lf = memrchr(gap, Lf, src);
        const size_t start =
            lf == nullptr ? 0 : static_cast<size_t>(static_cast<const uint8_t*>(lf) - gap) + 1;
        const size_t n = src - start;
        std::memmove(gap + dst - n, gap + start, n);
        dst -= n;
        if (lf == nullptr) break;
        gap[--dst] = Lf;
        gap[--dst] = Cr;
        src = start - 1;
    }
}

// The file read into the gap at `gap` (got of its size bytes) is converted
// when its format asks for it; returns the format and sets r to what is in
// the gap now and `file` to where the got bytes of the file stand (the bytes
// after the text are left as they were read). The text is a UTF-8 window's
// when *intoUtf8, a byte window's when not, and of the file's own kind when
// intoUtf8 is null. A file larger than the gap is read again into the scratch
// buffer: its format is told from as much of it as a window could take
// converted, and converted more of it may fit. `known`, when given, is the
// format already told, and knownLfs its LFs.
FileFormat ConvertIntoGap(const std::string& name, uint8_t* gap, size_t room, size_t& got,
                          uint64_t& size, int& result, DecodeResult& r, const bool* intoUtf8,
                          const uint8_t*& file, const FileFormat* known, size_t knownLfs) {
    size_t lfs = knownLfs;  // the LFs of a file with Linux lines
    FileFormat f = known != nullptr    ? *known
                   : Loading.keepBytes ? FileFormat{}
                                       : DetectFormat(gap, got, got == size, &lfs);
    bool textUtf8 = intoUtf8 != nullptr ? *intoUtf8 : f.utf8;
    const bool asItStands = !f.linuxLines && f.utf8 == textUtf8;
    file = gap;
    if (asItStands && (Loading.keepBytes || got == size)) {
        r = DecodeFile(gap, got, f, textUtf8, gap, room);
        return f;
    }
    // Past the text as it stands only a file with Linux lines comes here whole.
    const size_t text = got == size && f.utf8 == textUtf8 ? got + lfs : 0;
    if (got == size && f.utf8 == textUtf8 && text <= room) {
        // The whole text fits: converted in place, from the file bytes moved
        // to the end of the gap towards its start. The text written never
        // overtakes the bytes still to be read, since all it gains over them
        // (a CR per LF) fits the room left.
        if (f.linuxLines && !f.byteOrderMark) {
            // Line by line from the end, each moved once to its place.
            ExpandLineEnds(gap, got, text);
            file = gap;  // its bytes are all text now: nothing of it is left to look at
            r = DecodeResult{};
            r.written = text;
            r.consumed = got;
            return f;
        }
        uint8_t* from = gap + room - got;
        std::memmove(from, gap, got);
        file = from;
        r = DecodeFile(from, got, f, textUtf8, gap, room);
        return f;
    }
    file = FileScratch;
    std::memcpy(FileScratch, gap, got);
    if (got < size) {
        const size_t want = 3 * room + 8;
        size_t again = 0;
        uint64_t sizeAgain = 0;
        const int second = Plat().ReadFile(
            name, FileScratch, want < FileScratchBytes ? want : FileScratchBytes, again, sizeAgain);
        if (again >= got) {
            got = again;
            size = sizeAgain;
            result = second;
        } else {
            std::memcpy(FileScratch, gap, got);  // the second read fell short: keep the first
        }
        if (!Loading.keepBytes) f = DetectFormat(FileScratch, got, got == size);
        if (intoUtf8 == nullptr) textUtf8 = f.utf8;
    }
    r = DecodeFile(FileScratch, got, f, textUtf8, gap, room);
    return f;
}

// A whole file read into the gap of a large window, at..at+room-1: the gap
// grows by what its conversion adds (a CR for every LF, or the longer
// characters of the other kind of text, whose file bytes are then moved into
// `other`, and room and `format` tell the gap and the file's format, lfs its
// LFs when it has Linux lines). False when the memory does not take it.
bool WidenForConversion(uint32_t at, uint32_t& room, size_t got, const bool* intoUtf8,
                        FileFormat& format, size_t& lfs, std::vector<uint8_t>& other) {
    VaviWindow& w = Cur();
    const uint8_t* bytes = w.text + at;
    format = Loading.keepBytes ? FileFormat{} : DetectFormat(bytes, got, true, &lfs);
    const bool textUtf8 = intoUtf8 != nullptr ? *intoUtf8 : format.utf8;
    size_t more = 0;
    if (format.utf8 != textUtf8) {
        // A code page byte becomes at most three bytes of UTF-8 (and a line
        // end two); UTF-8 becomes fewer code page bytes.
        more = textUtf8 ? 2 * got : 0;
        other.assign(bytes, bytes + got);
    } else if (format.linuxLines) {
        more = lfs;
    }
    if (more == 0) return true;
    if (more > TextRoom(w) || !WidenGap(static_cast<uint32_t>(more))) {
        other.clear();
        return false;
    }
    room += static_cast<uint32_t>(more);
    return true;
}

// InsertFileAt's work; true when only part of the file was taken (it did not
// fit, or a byte 26 ended it before its last byte). `format` receives the
// file's format when the file was read (with hadEofByte); the text is
// converted to the window's kind when `intoWindowKind`, else it takes the file's.
bool InsertFile(const std::string& name, const TextPos& pos, FileFormat& format,
                bool intoWindowKind) {
    VaviWindow& w = Cur();
    const uint32_t at = pos.offset;
    const bool wasModified = w.modified;
    const bool windowUtf8 = w.format.utf8;
    // The size is known only once the file is read, so the gap takes all the
    // room first and is shrunk to what arrived. A large window's room is the
    // file's size as it stands (its line ends widen the gap once it is read):
    // the whole file in memory, or none of it.
    const bool large = MaxTextLength() > SmallTextLength;
    uint32_t room = TextRoom(w);
    if (large) {
        FileStamp stamp;
        if (Plat().StatFile(name, stamp) == 0 && stamp.exists && stamp.size < room)
            room = static_cast<uint32_t>(stamp.size);
        if (!ReserveText(size_t{w.length} + room)) {
            ShowError(ErrNoMemoryForFile);
            return true;
        }
    }
    if (!OpenGap(at, room)) return false;
    // The file is opened and read in one call, so the message goes up first;
    // a file that cannot be opened must leave row R as it found it (a new
    // file shows nothing at all, not even the status line).
    SavedArea messageRow = SaveScreenArea(1, StatusRow(), ScreenWidth(), StatusRow());
    const bool statusDue = Screen.StatusLineDue;
    ShowMessage("Reading file " + name);
    size_t got = 0;
    uint64_t size = 0;
    int result = Plat().ReadFile(name, w.text + at, room, got, size);
    if (result != 0 && got == 0 && size == 0) {
        // It could not be opened: the text is as it was, flag included.
        DeleteBytes(at, room);
        w.modified = wasModified;
        RestoreScreenArea(messageRow, 1, StatusRow(), ScreenWidth(), StatusRow());
        Screen.StatusLineDue = statusDue;
        SetIOResult(result);
        CheckIO();
        return false;
    }
    DecodeResult r;
    const uint8_t* file = nullptr;
    std::vector<uint8_t> other;  // a large file of the other kind of text, converted from here
    if (large && got == size) {
        size_t lfs = 0;
        if (!WidenForConversion(at, room, got, intoWindowKind ? &windowUtf8 : nullptr, format, lfs,
                                other)) {
            // Its text does not fit the memory: the window is as it was, and
            // a save must not take the empty text for the file's.
            DeleteBytes(at, room);
            w.modified = wasModified;
            ShowError(ErrNoMemoryForFile);
            return true;
        }
        if (!other.empty()) {
            r = DecodeFile(other.data(), got, format, intoWindowKind ? windowUtf8 : format.utf8,
                           w.text + at, room);
            file = other.data();
        } else {
            format = ConvertIntoGap(name, w.text + at, room, got, size, result, r,
                                    intoWindowKind ? &windowUtf8 : nullptr, file, &format, lfs);
        }
    } else {
        format = ConvertIntoGap(name, w.text + at, room, got, size, result, r,
                                intoWindowKind ? &windowUtf8 : nullptr, file, nullptr, 0);
    }
    format.hadEofByte = r.endByte;
    // DOS programs padded a file with bytes 26 up to a whole 128-byte record:
    // a 26 followed by nothing but 26s ends a whole file. (Looked at before the
    // gap shrinks, while the file's bytes are still where they were read.)
    const bool paddedEnd =
        r.endByte && got == size &&
        std::all_of(file + r.consumed, file + got, [](uint8_t b) { return b == EndOfTextByte; });
    const auto count = static_cast<uint32_t>(r.written);
    format.endedWithLineEnd = count > 0 && w.text[at + count - 1] == Lf;
    DeleteBytes(static_cast<uint32_t>(at + count), static_cast<uint32_t>(room - count));
    SetIOResult(result);
    CheckIO();
    w.mark = static_cast<uint32_t>(at + count);
    // A cursor on the LF of a CR LF (column 0) now stands on the first
    // inserted byte, which starts its line: its column must be counted again.
    if (w.cursor.offset == at) ComputeColumn(w.cursor);
    ShowMessage(r.replaced ? "Some pasted characters are not in the character set" : "");
    // A 26 ends the text; one followed by anything but more 26s leaves the
    // rest of the file out, as a file too large for the room does.
    if (r.endByte) {
        if (paddedEnd) return false;
        ShowError(ErrEndByteInside);
        return true;
    }
    if (r.consumed < size) {
        // A read that failed on the way has shown its own error.
        if (result == 0) ShowError(ErrPartiallyRead);
        return true;
    }
    return false;
}

// Splits an absolute or relative path into its components, dropping empty ones.
std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// "." and ".." taken away by the text of the name alone.
std::string LexicalPathName(const std::string& name) {
    std::vector<std::string> resolved;
    if (name.empty() || name[0] != '/') resolved = Components(Plat().CurrentDir());
    for (const std::string& part : Components(name)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!resolved.empty()) resolved.pop_back();
            continue;
        }
        resolved.push_back(part);
    }
    std::string full;
    for (const std::string& part : resolved) full += "/" + part;
    // An empty name stands for the directory itself, as a path ending in "/".
    if (full.empty() || name.empty()) full += "/";
    return full;
}

// The directory part resolved as the kernel would resolve it (a link to a
// directory followed before its ".."), the last component kept as typed, so
// that a link to a file stays the name saves go through. False when the
// directory does not exist (yet).
bool ResolvedPathName(const std::string& name, std::string& full) {
    const size_t slash = name.rfind('/');
    std::string dirPart = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
    // A name ending in "/", "." or ".." is a directory as a whole.
    if (last == "." || last == "..") {
        dirPart = name;
        last.clear();
    }
    if (dirPart.empty() || dirPart[0] != '/') dirPart = Plat().CurrentDir() + "/" + dirPart;
    std::string dir;
    if (!Plat().ResolveDirectory(dirPart, dir)) return false;
    if (last.empty()) {
        full = name.empty() && dir != "/" ? dir + "/" : dir;
        return true;
    }
    full = dir == "/" ? "/" + last : dir + "/" + last;
    return true;
}

}  // namespace

bool FullPathName(const std::string& name, std::string& out) {
    std::string full;
    if (!ResolvedPathName(name, full)) full = LexicalPathName(name);
    if (full.size() > static_cast<size_t>(MaxPathLength)) return false;
    for (const std::string& part : Components(full))
        if (part.size() > static_cast<size_t>(MaxNameLength)) return false;
    out = full;
    return true;
}

void LoadFileIntoWindow(const std::string& name) {
    ClearWindow(Windows.currentWindow);
    JournalCleared(Windows.currentWindow);
    if (name.empty()) return;
    VaviWindow& w = Cur();
    std::string full;
    if (!FullPathName(name, full)) {
        ShowError(ErrNameTooLong);
        return;
    }
    w.fileName = full;
    // Taken before the read: a change while it reads shows as a change.
    RememberDiskFile(w);
    const bool partial = InsertFile(w.fileName, w.cursor, w.format, false);
    // Decided once, on the text as read: edits later do not change how Tab types.
    SetTabRule(w, TabsAsRead(w.fileName, w.text, w.length));
    w.mark = 0;
    w.modified = false;
    // The text read is where the window's changes start from, not a change.
    DropEdits(w);
    ResetHistory(Windows.currentWindow);
    // Only the start of the file is here: saving it unasked would cut the file short.
    w.partiallyRead = partial;
    RemoveSaveLeftovers(w);
    // The text read is what a journal left behind for this file must start from.
    JournalFileRead(Windows.currentWindow);
    RecoverJournalOfFile(Windows.currentWindow);
}

void InsertFileAt(const std::string& name, const TextPos& pos) {
    std::string full;
    if (!FullPathName(name, full)) {
        ShowError(ErrNameTooLong);
        return;
    }
    // The inserted bytes are converted by their own file's format into the
    // window's kind of text; the window keeps its own format.
    FileFormat inserted;
    (void)InsertFile(full, pos, inserted, true);
}

void CmdLoadFile() {
    VaviWindow& w = Cur();
    Loading.LoadName = w.fileName.empty() ? "*.*" : w.fileName;
    InputFileName(Loading.LoadName, "Load file: ");
    if (HasWildcard(Loading.LoadName) && !Prog.CancelFlag)
        Loading.LoadName = PickFile(Loading.LoadName);
    if (Prog.CancelFlag) return;
    std::string full;
    if (!Loading.LoadName.empty() && !FullPathName(Loading.LoadName, full)) {
        ShowError(ErrNameTooLong);
        return;
    }
    if (w.modified) {
        if (AskYesNo("File has been changed. Save?")) SaveWindow(Windows.currentWindow);
    }
    if (!Prog.CancelFlag) LoadFileIntoWindow(Loading.LoadName);
}

void CmdInsertFile() {
    Loading.LoadName = "*.*";
    InputFileName(Loading.LoadName, "Insert file: ");
    if (HasWildcard(Loading.LoadName) && !Prog.CancelFlag)
        Loading.LoadName = PickFile(Loading.LoadName);
    if (Prog.CancelFlag || Loading.LoadName.empty()) return;
    InsertFileAt(Loading.LoadName, Cur().cursor);
}
