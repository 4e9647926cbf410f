// Recovery from the journal of unsaved changes: the records replayed onto a
// window through the text primitives, the question when a file with a journal
// left behind is read, an unnamed window's journal by its name, and the list
// of `wyn --recover`.
#include "files/JournalRecovery.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/ProgramState.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Journal.h"
#include "input/Prompts.h"
#include "platform/Cell.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "screen/Messages.h"
#include "screen/Video.h"

namespace {

// How old a damaged journal is when `wyn --recover` removes it, in seconds.
constexpr int64_t DamagedJournalAge = int64_t{7} * 24 * 60 * 60;

// The name `name` in the directory `dir`.
std::string InDir(const std::string& dir, const std::string& name) {
    std::string path = dir;
    path += '/';
    path += name;
    return path;
}

// What a journal made by killing the editor while it replaced one is named:
// the temporary file, ".journal.XXXXXX".
bool IsJournalTemporary(const std::string& name) {
    return name.size() == 15 && name.compare(0, 9, ".journal.") == 0;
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
    const auto removed = static_cast<uint32_t>(e.removed.size());
    const auto inserted = static_cast<uint32_t>(e.inserted.size());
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
    return textBytes - e.removed.size() + e.inserted.size() <= MaxTextLength() - 1u;
}

// A record applied to the current window through the primitives, all or none.
bool ApplyRecordToWindow(const JournalRecord& rec) {
    if (rec.snapshot) {
        if (rec.text.size() > MaxTextLength() - 1u) return false;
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
    uint32_t offset = 1;
    for (auto r = records.rend() - static_cast<std::ptrdiff_t>(count); r != records.rend(); ++r) {
        if (r->snapshot) {
            offset = static_cast<uint32_t>(r->text.size() + 1);
            break;
        }
        if (!r->edits.empty()) {
            const Edit& e = r->edits.back();
            offset = static_cast<uint32_t>(e.offset + e.inserted.size());
            break;
        }
    }
    if (offset > w.length) offset = w.length;
    TextPos p{offset, 1, 1};
    for (uint32_t k = 1; k < offset; ++k)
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
        ShowMessage("Not all unsaved changes could be recovered: kept in " + path);
        return;
    }
    if (!Windows.windows[i].modified) {
        (void)Plat().RemoveJournalFile(path);  // nothing in it but its header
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
    // A journal of an older version holds the text's Checksum: the text just
    // read is summed that way too, only for it.
    const bool sameText =
        j.header.textLength == w.readLength &&
        j.header.textChecksum ==
            (j.version >= 3 ? w.readChecksum : Checksum(w.text + 1, w.length - 1u));
    if (!sameText) {
        ShowMessage("File changed since: unsaved changes kept in " + path);
        return true;
    }
    if (!Journal.recoverWithoutAsking) {
        const std::string when = Plat().LocalDateTime(Plat().ModifiedSeconds(fd));
        // The window the question is about stands behind it, as it was read.
        RefreshDisplay();
        const bool yes = AskYesNo(RecoveryQuestion(BaseName(w.fileName), when));
        if (Prog.CancelFlag) {
            Prog.CancelFlag = false;
            return true;  // Esc decides nothing: the journal stays for the next time
        }
        if (!yes) {
            (void)Plat().RemoveJournalFile(path);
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

std::string RecoveryQuestion(const std::string& name, const std::string& when) {
    const std::string before = "Unsaved changes of ";
    const std::string after = " were found (" + when + "). Recover them?";
    // The question and AskYesNo's " (Y/N) " fill at most the row; on a row
    // too narrow for any of the name, "~" stands for it.
    const long room = long(ScreenWidth()) - 7 - long(before.size() + after.size());
    std::string shown = name;
    if (long(shown.size()) > room) shown = room > 1 ? shown.substr(0, size_t(room) - 1) + "~" : "~";
    return before + shown + after;
}

void RecoverJournalOfFile(int i) {
    const VaviWindow& w = Windows.windows[i];
    const JournalWindow& jw = Journal.windows[i];
    if (w.fileName.empty() || !JournalDirectoryReady(false)) return;
    std::vector<std::string> names;
    if (Plat().ListJournalNames(names) != 0) return;
    const std::string prefix = JournalPrefixFor(w.fileName);
    std::sort(names.begin(), names.end());
    std::vector<std::string> candidates;
    bool ignored = false;
    for (const std::string& name : names) {
        if (name.compare(0, prefix.size(), prefix) != 0 || !IsJournalName(name)) continue;
        bool ours = false;
        for (int k = 1; k <= MaxWindows; ++k)
            ours =
                ours || Journal.windows[k].path == name || Journal.windows[k].predecessor == name;
        if (ours) continue;
        // Said before anything else about the file's journals, which may ask
        // or say more on the same row.
        int fd = -1;
        bool locked = false;
        const int r = Plat().OpenLockedFile(name, fd, locked);
        if (r == NotOwnFile) ignored = true;
        if (r != 0) continue;
        Plat().CloseFile(fd);
        candidates.push_back(name);
    }
    if (ignored) ShowMessage(JournalIgnored);
    bool heldShown = false;
    bool offered = false;
    for (const std::string& name : candidates) {
        int fd = -1;
        bool locked = false;
        if (Plat().OpenLockedFile(name, fd, locked) != 0) continue;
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
        offered = OfferJournal(i, name, fd);
        if (jw.predecessorFd != fd) Plat().CloseFile(fd);
    }
}

bool RecoverUnnamedJournal(const std::string& name) {
    if (name.find('/') != std::string::npos || !IsJournalName(name)) return false;
    if (!JournalDirectoryReady(false)) return false;
    int fd = -1;
    bool locked = false;
    const int r = Plat().OpenLockedFile(name, fd, locked);
    if (r == NotOwnFile) {
        // The name was a journal's: it is not opened as a file instead.
        ShowMessage(JournalIgnored);
        return true;
    }
    if (r != 0) return false;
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
    PutBack(Windows.currentWindow, j, name, fd);
    // An unnamed window has no text as read: the recovered one stands for it.
    SetTabRule(w, TabsAsRead(w.fileName, w.text, w.length));
    if (Journal.windows[Windows.currentWindow].predecessorFd != fd) Plat().CloseFile(fd);
    return true;
}

JournalListing ListJournals() {
    JournalListing listing;
    const std::string dir = JournalDirectory();
    if (dir.empty()) return listing;
    const int opened = Plat().OpenJournalDir(dir, false);
    if (opened == NotPrivateDir) {
        listing.notes.push_back(std::string("Unsaved changes cannot be journaled: ") +
                                StateDirNotPrivate);
        return listing;
    }
    std::vector<std::string> names;
    if (opened != 0 || Plat().ListJournalNames(names) != 0) return listing;
    std::sort(names.begin(), names.end());
    const int64_t now = Plat().EpochSeconds();
    bool ignored = false;
    for (const std::string& name : names) {
        const bool temporary = IsJournalTemporary(name);
        if (!temporary && (!IsJournalName(name) || name[0] == '.')) continue;
        int fd = -1;
        bool locked = false;
        const int r = Plat().OpenLockedFile(name, fd, locked);
        if (r == NotOwnFile) ignored = true;
        if (r != 0) continue;
        std::string bytes;
        const int read = Plat().ReadOpenFile(fd, bytes);
        const int64_t modified = Plat().ModifiedSeconds(fd);
        const DecodedJournal j = read == 0 ? DecodeJournal(bytes) : DecodedJournal{};
        if (read == 0 && (temporary || !j.valid)) {
            // Nothing can ever come back from it: a header that does not
            // decode, or the half-made replacement of a journal that kept its
            // name. Removed while this process holds its lock.
            if (locked && now - modified > DamagedJournalAge && Plat().RemoveJournalFile(name) == 0)
                ++listing.removed;
            Plat().CloseFile(fd);
            continue;
        }
        Plat().CloseFile(fd);
        if (read != 0) continue;
        std::string what = j.header.fileName.empty()
                               ? std::string("(unnamed window ") +
                                     static_cast<char>('A' + j.header.window - 1) + ")"
                               : j.header.fileName;
        std::string line = what;
        line += "  " + Plat().LocalDateTime(modified);
        line += "  " + std::to_string(bytes.size());
        line += " bytes  " + InDir(dir, name);
        if (!locked) line += "  (in use by process " + std::to_string(j.header.pid) + ")";
        listing.lines.push_back(line);
    }
    if (ignored) listing.notes.emplace_back(JournalIgnored);
    if (listing.removed == 1)
        listing.notes.emplace_back("Removed 1 damaged journal older than a week");
    if (listing.removed > 1)
        listing.notes.push_back("Removed " + std::to_string(listing.removed) +
                                " damaged journals older than a week");
    return listing;
}

bool EarliestRunningEditor(int64_t& since) {
    since = INT64_MAX;
    if (!JournalDirectoryReady(false)) {
        // No directory yet: no editor has a journal. One not private (or
        // none at all) tells nothing.
        const std::string dir = JournalDirectory();
        return !dir.empty() && !Journal.disabled && Plat().OpenJournalDir(dir, false) == 2;
    }
    std::vector<std::string> names;
    if (Plat().ListJournalNames(names) != 0) return false;
    for (const std::string& name : names) {
        if (!IsJournalName(name) || name[0] == '.') continue;
        int fd = -1;
        bool locked = false;
        if (Plat().OpenLockedFile(name, fd, locked) != 0) continue;
        std::string bytes;
        // A lock held elsewhere is a running editor, this one included.
        if (!locked && Plat().ReadOpenFile(fd, bytes) == 0) {
            const DecodedJournal j = DecodeJournal(bytes);
            // One whose header cannot be read could have started at any time.
            since = std::min(since, j.valid ? j.header.started : INT64_MIN);
        }
        Plat().CloseFile(fd);
    }
    return true;
}
