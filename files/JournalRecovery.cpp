// Recovery from the journal of unsaved changes: the records replayed onto a
// window through the text primitives, the question when a file with a journal
// left behind is read, an unnamed window's journal by its name, and the list
// of `wyn --recover`.
#include "files/JournalRecovery.h"

#include <algorithm>
#include <cstring>

#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/ProgramState.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "input/Prompts.h"
#include "platform/Platform.h"
#include "screen/Messages.h"

namespace {

// The name `name` in the directory `dir`.
std::string InDir(const std::string& dir, const std::string& name) {
    std::string path = dir;
    path += '/';
    path += name;
    return path;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Edit Inverse(const Edit& e) {
    Edit back;
    back.offset = e.offset;
    back.removed = e.inserted;
    back.inserted = e.removed;
    return back;
}

std::string CurrentText(const VaviWindow& w) {
    return std::string(reinterpret_cast<const char*>(w.text + 1), w.length - 1u);
}

// One edit through the primitives, on the current window; the caller has
// checked that it fits.
void ApplyEditToWindow(const Edit& e) {
    const auto removed = static_cast<uint16_t>(e.removed.size());
    const auto inserted = static_cast<uint16_t>(e.inserted.size());
    if (removed == inserted) {
        if (inserted != 0)
            ReplaceBytes(e.offset, reinterpret_cast<const uint8_t*>(e.inserted.data()), inserted);
        return;
    }
    if (removed != 0) DeleteBytes(e.offset, removed);
    if (inserted != 0 && OpenGap(e.offset, inserted))
        std::memcpy(Cur().text + e.offset, e.inserted.data(), inserted);
}

// Whether e fits the current window's text as it stands.
bool FitsWindow(const Edit& e) {
    const VaviWindow& w = Cur();
    const size_t textBytes = w.length - 1u;
    if (e.offset < 1 || e.offset - 1u > textBytes) return false;
    if (e.removed.size() > textBytes - (e.offset - 1u)) return false;
    if (std::memcmp(w.text + e.offset, e.removed.data(), e.removed.size()) != 0) return false;
    return textBytes - e.removed.size() + e.inserted.size() <= MaxTextLength - 1u;
}

// A record applied to the current window through the primitives, all or none.
bool ApplyRecordToWindow(const JournalRecord& rec) {
    if (rec.snapshot) {
        if (rec.text.size() > MaxTextLength - 1u) return false;
        Edit whole;
        whole.offset = 1;
        whole.removed = CurrentText(Cur());
        whole.inserted = rec.text;
        ApplyEditToWindow(whole);
        return true;
    }
    for (size_t k = 0; k < rec.edits.size(); ++k) {
        if (!FitsWindow(rec.edits[k])) {
            while (k > 0) ApplyEditToWindow(Inverse(rec.edits[--k]));
            return false;
        }
        ApplyEditToWindow(rec.edits[k]);
    }
    return true;
}

// The cursor after the last change the first `count` records made.
void PlaceCursorAtLastChange(const std::vector<JournalRecord>& records, size_t count) {
    VaviWindow& w = Cur();
    uint16_t offset = 1;
    for (auto r = records.rend() - static_cast<std::ptrdiff_t>(count); r != records.rend(); ++r) {
        if (r->snapshot) {
            offset = static_cast<uint16_t>(r->text.size() + 1);
            break;
        }
        if (!r->edits.empty()) {
            const Edit& e = r->edits.back();
            offset = static_cast<uint16_t>(e.offset + e.inserted.size());
            break;
        }
    }
    if (offset > w.length) offset = w.length;
    TextPos p{offset, 1, 1};
    for (uint16_t k = 1; k < offset; ++k)
        if (w.text[k] == Cr) ++p.line;
    ComputeColumn(p);
    w.cursor = p;
    w.wantedColumn = p.column;
}

// The records of journal j (at path, open and locked as fd) put back into
// window i, the current one. A journal whose changes are all back stays,
// locked, until the window's own journal holds them, and one that held none
// goes. One whose records did not all fit the text (they cannot, with the
// checksums right) is kept and named: the changes it still holds are in no
// other file.
void PutBack(int i, const DecodedJournal& j, const std::string& path, int fd) {
    if (!ApplyJournalRecords(j.records)) {
        ShowMessage("Not all unsaved changes could be recovered: kept in " + BaseName(path));
        return;
    }
    if (!Windows.windows[i].modified) {
        (void)Plat().RemoveFile(path);  // nothing in it but its header
        return;
    }
    JournalWindow& jw = Journal.windows[i];
    jw.predecessorFd = fd;
    jw.predecessor = path;
}

// A journal found for the file just read into window i: what the user
// decides about it. Returns true when it was dealt with (asked about).
bool OfferJournal(int i, const std::string& path, int fd) {
    const VaviWindow& w = Windows.windows[i];
    std::string bytes;
    if (Plat().ReadOpenFile(fd, bytes) != 0) return false;
    DecodedJournal j = DecodeJournal(bytes);
    if (!j.valid || j.header.fileName != w.fileName) return false;
    const bool sameText =
        j.header.textChecksum == w.readChecksum && j.header.textLength == w.readLength;
    if (!sameText) {
        ShowMessage("File changed since: unsaved changes kept in " + BaseName(path));
        return true;
    }
    if (!Journal.recoverWithoutAsking) {
        FileStamp stamp;
        (void)Plat().StatFile(path, stamp);
        const std::string when = Plat().LocalDateTime(stamp.mtimeNs / 1000000000);
        const bool yes =
            AskYesNo("Unsaved changes of this file were found (" + when + "). Recover them?");
        if (Prog.CancelFlag) {
            Prog.CancelFlag = false;
            return true;  // Esc decides nothing: the journal stays for the next time
        }
        if (!yes) {
            (void)Plat().RemoveFile(path);
            return true;
        }
    }
    PutBack(i, j, path, fd);
    return true;
}

}  // namespace

bool ApplyJournalRecords(const std::vector<JournalRecord>& records) {
    // The recovered changes are one undo step from the text just read, and
    // go to the window's own journal at once, as a command's edits do.
    NoteCommandStart();
    size_t applied = 0;
    while (applied < records.size() && ApplyRecordToWindow(records[applied])) ++applied;
    if (applied > 0) PlaceCursorAtLastChange(records, applied);
    VaviWindow& w = Cur();
    std::vector<Edit> edits = TakeEdits(w);
    if (!edits.empty()) {
        AddToHistory(Windows.currentWindow, edits, CommandFacts{});
        KeepCommandEdits(Windows.currentWindow, edits);
    }
    ReturnEdits(w, std::move(edits));
    return applied == records.size();
}

void RecoverJournalOfFile(int i) {
    const VaviWindow& w = Windows.windows[i];
    const JournalWindow& jw = Journal.windows[i];
    if (w.fileName.empty()) return;
    const std::string dir = JournalDirectory();
    if (dir.empty()) return;
    std::vector<std::string> names;
    if (Plat().ListNames(dir, names) != 0) return;
    const std::string prefix = JournalPrefixFor(w.fileName);
    std::sort(names.begin(), names.end());
    bool heldShown = false;
    bool offered = false;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) != 0 || !IsJournalName(name)) continue;
        const std::string path = InDir(dir, name);
        bool ours = false;
        for (int k = 1; k <= MaxWindows; ++k)
            ours =
                ours || Journal.windows[k].path == path || Journal.windows[k].predecessor == path;
        if (ours) continue;
        int fd = -1;
        bool locked = false;
        if (Plat().OpenLockedFile(path, fd, locked) != 0) continue;
        if (!locked) {
            std::string bytes;
            if (!heldShown && Plat().ReadOpenFile(fd, bytes) == 0) {
                const DecodedJournal j = DecodeJournal(bytes);
                if (j.valid && j.header.fileName == w.fileName) {
                    ShowMessage("File is being edited by another wyn (process " +
                                std::to_string(j.header.pid) + ")");
                    heldShown = true;
                }
            }
            Plat().CloseFile(fd);
            continue;
        }
        if (offered) {
            Plat().CloseFile(fd);
            continue;
        }
        offered = OfferJournal(i, path, fd);
        if (jw.predecessorFd != fd) Plat().CloseFile(fd);
    }
}

bool RecoverUnnamedJournal(const std::string& name) {
    const std::string dir = JournalDirectory();
    if (dir.empty() || name.find('/') != std::string::npos || !IsJournalName(name)) return false;
    const std::string path = InDir(dir, name);
    int fd = -1;
    bool locked = false;
    if (Plat().OpenLockedFile(path, fd, locked) != 0) return false;
    std::string bytes;
    DecodedJournal j;
    if (locked && Plat().ReadOpenFile(fd, bytes) == 0) j = DecodeJournal(bytes);
    VaviWindow& w = Cur();
    if (!j.valid || !j.header.fileName.empty() || w.length != 1 || !w.fileName.empty()) {
        Plat().CloseFile(fd);
        return false;
    }
    // The window takes the format it had: its text is written in it.
    w.format = JournalFileFormat(j.header.format);
    PutBack(Windows.currentWindow, j, path, fd);
    if (Journal.windows[Windows.currentWindow].predecessorFd != fd) Plat().CloseFile(fd);
    return true;
}

std::vector<std::string> ListJournals() {
    std::vector<std::string> lines;
    const std::string dir = JournalDirectory();
    if (dir.empty()) return lines;
    std::vector<std::string> names;
    if (Plat().ListNames(dir, names) != 0) return lines;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!IsJournalName(name) || name[0] == '.') continue;
        const std::string path = InDir(dir, name);
        int fd = -1;
        bool locked = false;
        if (Plat().OpenLockedFile(path, fd, locked) != 0) continue;
        std::string bytes;
        const int r = Plat().ReadOpenFile(fd, bytes);
        Plat().CloseFile(fd);
        if (r != 0) continue;
        const DecodedJournal j = DecodeJournal(bytes);
        if (!j.valid) continue;
        FileStamp stamp;
        (void)Plat().StatFile(path, stamp);
        std::string what = j.header.fileName.empty()
                               ? std::string("(unnamed window ") +
                                     static_cast<char>('A' + j.header.window - 1) + ")"
                               : j.header.fileName;
        std::string line = what;
        line += "  " + Plat().LocalDateTime(stamp.mtimeNs / 1000000000);
        line += "  " + std::to_string(bytes.size());
        line += " bytes  " + path;
        if (!locked) line += "  (in use by process " + std::to_string(j.header.pid) + ")";
        lines.push_back(line);
    }
    return lines;
}
