// The journal's life in this process: made on a window's first change,
// appended after commands, synced when the keyboard rests, rewritten as a
// snapshot past its limit, removed when the window no longer needs it.
#include "files/Journal.h"

#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "files/JournalCodec.h"
#include "platform/Platform.h"
#include "screen/Messages.h"

namespace {

std::string ReasonText(int result) {
    if (result == 2 || result == 3) return "Path not found";
    if (result == 5) return "Access denied";
    return ErrorText(ErrIO, result);
}

void RemoveJournal(JournalWindow& jw) {
    if (jw.fd >= 0) {
        // Removed while still locked, so no other editor can take it for abandoned.
        (void)Plat().RemoveJournalFile(jw.path);
        Plat().CloseFile(jw.fd);
    }
    jw.fd = -1;
    jw.path.clear();
    jw.bytes = 0;
    jw.unsynced = false;
}

// The journal is off for the rest of the run; the one message says why.
// Always false, so that a failing step ends with `return Disable(reason);`.
bool Disable(const std::string& reason) {
    if (Journal.disabled) return false;
    Journal.disabled = true;
    Journal.due = false;
    for (int i = 1; i <= MaxWindows; ++i) {
        JournalWindow& jw = Journal.windows[i];
        jw.pending.clear();
        jw.snapshotDue = false;
        RemoveJournal(jw);
    }
    Journal.notice = "Unsaved changes cannot be journaled: " + reason;
    ShowMessage(Journal.notice);
    return false;
}

void DropPredecessor(JournalWindow& jw, bool remove) {
    if (jw.predecessorFd < 0) return;
    if (remove) (void)Plat().RemoveJournalFile(jw.predecessor);
    Plat().CloseFile(jw.predecessorFd);
    jw.predecessorFd = -1;
    jw.predecessor.clear();
}

JournalHeader HeaderFor(int i) {
    const VaviWindow& w = Windows.windows[i];
    const JournalWindow& jw = Journal.windows[i];
    JournalHeader h;
    h.fileName = w.fileName;
    h.file = jw.base;
    h.textChecksum = w.readChecksum;
    h.textLength = w.readLength;
    h.format = JournalFormatBits(w.format);
    h.window = static_cast<uint8_t>(i);
    h.pid = static_cast<uint32_t>(Plat().ProcessId());
    h.started = Plat().EpochSeconds();
    return h;
}

// A new journal for window i holding the header and `records`, under the
// first free name for its file.
bool StartJournal(int i, const std::string& records) {
    if (!JournalDirectoryReady(true)) return false;
    const VaviWindow& w = Windows.windows[i];
    JournalWindow& jw = Journal.windows[i];
    std::string data = EncodeJournalStart(HeaderFor(i));
    const size_t headerBytes = data.size();
    data += records;
    const int pid = Plat().ProcessId();
    for (int n = 0; n < 100; ++n) {
        std::string name;
        if (w.fileName.empty()) name = UnnamedJournalName(i, pid);
        else if (n == 0) name = JournalNameFor(w.fileName);
        else name = JournalOtherNameFor(w.fileName, i, pid);
        if (n > 1) name = NumberedJournalName(name, n);
        int fd = -1;
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        const int r = Plat().CreateLockedFile(name, bytes, data.size(), false, fd);
        if (r == 17) continue;  // taken: another editor's, or one left for the user
        if (r != 0) return Disable(ReasonText(r));
        jw.fd = fd;
        jw.path = name;
        jw.bytes = data.size();
        jw.headerBytes = headerBytes;
        jw.unsynced = true;
        DropPredecessor(jw, true);
        return true;
    }
    return Disable("no free journal name");
}

// The journal rewritten as the header and one snapshot of the current text.
bool RewriteAsSnapshot(int i) {
    const VaviWindow& w = Windows.windows[i];
    JournalWindow& jw = Journal.windows[i];
    std::string data = EncodeJournalStart(HeaderFor(i));
    jw.headerBytes = data.size();
    AppendSnapshotRecord(data, Flat(w) + 1, w.length - 1u);
    int fd = -1;
    const int r = Plat().CreateLockedFile(jw.path, reinterpret_cast<const uint8_t*>(data.data()),
                                          data.size(), true, fd);
    if (r != 0) return Disable(ReasonText(r));
    Plat().CloseFile(jw.fd);
    jw.fd = fd;
    jw.bytes = data.size();
    jw.unsynced = false;  // the rewrite was synced before it took the name
    return true;
}

void Append(int i, const std::string& record) {
    JournalWindow& jw = Journal.windows[i];
    const VaviWindow& w = Windows.windows[i];
    // The records may outgrow a snapshot by the limit, or by the text's own
    // size when that is larger: a large text is rewritten whole no more often
    // than its records have grown by as much.
    const uint64_t text = w.length - 1u;
    const uint64_t limit = text > JournalRecordLimit ? text : JournalRecordLimit;
    if (jw.bytes + record.size() > jw.headerBytes + limit + text) {
        (void)RewriteAsSnapshot(i);
        return;
    }
    const int r =
        Plat().AppendToFile(jw.fd, reinterpret_cast<const uint8_t*>(record.data()), record.size());
    if (r != 0) {
        (void)Disable(ReasonText(r));
        return;
    }
    jw.bytes += record.size();
    jw.unsynced = true;
}

// JournalWrite's work: the records of the commands finished since, one
// write per window.
void WriteRecords() {
    if (!Journal.due) return;
    Journal.due = false;
    for (int i = 1; i <= MaxWindows && !Journal.disabled; ++i) {
        JournalWindow& jw = Journal.windows[i];
        const VaviWindow& w = Windows.windows[i];
        std::string& record = Journal.record;
        record.clear();
        if (jw.snapshotDue) {
            jw.snapshotDue = false;
            jw.pending.clear();
            if (!w.modified) continue;
            RemoveJournal(jw);
            AppendSnapshotRecord(record, Flat(w) + 1, w.length - 1u);
            (void)StartJournal(i, record);
            continue;
        }
        if (jw.pending.empty()) continue;
        AppendEditsRecord(record, jw.pending);
        jw.pending.clear();
        if (jw.fd < 0) (void)StartJournal(i, record);
        else Append(i, record);
    }
}

// JournalSync's work: what waits written, then every record put on the disk
// but those of window `except` (0: none), whose save is about to remove them.
void SyncRecords(int except = 0) {
    WriteRecords();
    for (int i = 1; i <= MaxWindows; ++i) {
        JournalWindow& jw = Journal.windows[i];
        if (i == except || jw.fd < 0 || !jw.unsynced) continue;
        jw.unsynced = false;
        // Records that may not be on the disk are as good as not written.
        if (const int r = Plat().SyncFileData(jw.fd); r != 0) {
            (void)Disable(ReasonText(r));
            return;
        }
    }
}

}  // namespace

bool JournalDirectoryReady(bool make) {
    if (Journal.dirReady) return true;
    const std::string dir = JournalDirectory();
    if (dir.empty()) return make && Disable("no home directory");
    const int r = Plat().OpenJournalDir(dir, make);
    // Journals in a directory others may write could be anyone's, and the
    // changes written there could be read or removed by anyone.
    if (r == NotPrivateDir) {
        (void)Disable(StateDirNotPrivate);
        // Found as a file is read, outside the writes of a command: the
        // message stands until a key, and is not repeated after it.
        if (!make) Journal.notice.clear();
        return false;
    }
    if (r != 0) return make && Disable(ReasonText(r));
    Journal.dirReady = true;
    return true;
}

std::string JournalDirectory() {
    const std::string state = Plat().GetEnv("XDG_STATE_HOME");
    // A relative XDG directory is to be ignored.
    if (!state.empty() && state[0] == '/') return state + "/wyn";
    const std::string home = Plat().GetEnv("HOME");
    // The empty string means that there is no place for journals, and each caller tests for it.
    if (home.empty()) return {};
    return home + "/.local/state/wyn";
}

// Gathers a command's edits in pending without touching the disk; JournalWrite does the writing.
// The edits may be moved from, so the caller must not count on their contents afterwards.
void KeepCommandEdits(int i, std::vector<Edit>& edits) {
    JournalWindow& jw = Journal.windows[i];
    if (Journal.disabled) return;
    const VaviWindow& w = Windows.windows[i];
    if (!w.modified) {
        // Saved, or back at the saved text (an undo): no journal is needed.
        jw.snapshotDue = false;
        jw.pending.clear();
        RemoveJournal(jw);
        return;
    }
    // Set before the return below, so that JournalWrite comes round to write the snapshot.
    Journal.due = true;
    // Saved during the command: a snapshot of the text will say it all.
    if (jw.snapshotDue) return;
    for (Edit& e : edits) {
        if (!jw.pending.empty()) {
            // Typing on: one edit, as the text primitives join it.
            Edit& last = jw.pending.back();
            // The new edit must begin right where the last insertion ended, and neither may remove
            // anything: "ab" at 10 followed by "c" at 12 becomes "abc" at 10.
            if (e.removed.empty() && last.removed.empty() &&
                e.offset == last.offset + last.inserted.size()) {
                if (e.inserted.size() == 1) last.inserted.push_back(e.inserted[0]);
                else last.inserted += e.inserted;
                continue;
            }
        }
        jw.pending.push_back(std::move(e));
    }
}

void JournalFileRead(int i) {
    VaviWindow& w = Windows.windows[i];
    JournalWindow& jw = Journal.windows[i];
    w.readChecksum = TextChecksum(w);
    w.readLength = static_cast<uint32_t>(w.length - 1);
    jw.base = FileStamp{};
    if (!w.fileName.empty()) (void)Plat().StatFile(w.fileName, jw.base);
    // The text was read afresh (its edits dropped): what follows is relative to it.
    jw.snapshotDue = false;
    jw.pending.clear();
}

void JournalSaved(int i, const uint32_t* textChecksum) {
    JournalWindow& jw = Journal.windows[i];
    VaviWindow& w = Windows.windows[i];
    RemoveJournal(jw);
    DropPredecessor(jw, true);
    w.readChecksum = textChecksum != nullptr ? *textChecksum : TextChecksum(w);
    w.readLength = static_cast<uint32_t>(w.length - 1);
    (void)Plat().StatFile(w.fileName, jw.base);
    // Edits not yet taken are in the saved text: the command's record must not repeat them.
    jw.snapshotDue = !w.edits.empty() || w.gapLength != 0;
    jw.pending.clear();
}

void JournalCleared(int i) {
    JournalWindow& jw = Journal.windows[i];
    RemoveJournal(jw);
    DropPredecessor(jw, true);
    jw.base = FileStamp{};
    VaviWindow& w = Windows.windows[i];
    w.readChecksum = TextChecksum(w);
    w.readLength = static_cast<uint32_t>(w.length - 1);
    jw.snapshotDue = false;
    jw.pending.clear();
}

void JournalWrite() {
    const bool wasOn = !Journal.disabled;
    WriteRecords();
    // The key reader is about to wait: the message stays in view until a key.
    if (wasOn && Journal.disabled) Journal.notice.clear();
}

void JournalSync() { SyncRecords(); }

void JournalSyncBeforeSave(int i) { SyncRecords(i); }

// How long the keyboard must rest before JournalIdle is due, or -1 when nothing waits to be
// written or synced.
int JournalWaitMs() {
    if (Journal.due) return JournalIdleSyncMs;
    for (int i = 1; i <= MaxWindows; ++i)
        if (Journal.windows[i].unsynced) return JournalIdleSyncMs;
    return -1;
}

void JournalIdle() {
    const bool wasOn = !Journal.disabled;
    SyncRecords();
    if (wasOn && Journal.disabled) Journal.notice.clear();
}

void ShowJournalNotice() {
    if (Journal.notice.empty()) return;
    ShowMessage(Journal.notice);
    Journal.notice.clear();
}

// Deletes all journals, recovered ones included, so no change can be recovered afterwards.
// ReleaseJournals is the way to leave them on disk.
void EndJournals() {
    Journal.due = false;
    for (int i = 1; i <= MaxWindows; ++i) {
        Journal.windows[i].pending.clear();
        RemoveJournal(Journal.windows[i]);
        DropPredecessor(Journal.windows[i], true);
    }
}

// Brings the journals up to date and gives up their locks but leaves the files, so that a later
// run finds them free and can offer them.
void ReleaseJournals() {
    JournalSync();
    for (int i = 1; i <= MaxWindows; ++i) {
        JournalWindow& jw = Journal.windows[i];
        if (jw.fd >= 0) Plat().CloseFile(jw.fd);
        jw.fd = -1;
        DropPredecessor(jw, false);
    }
}
