// The journal of unsaved changes: while a window holds changes its file does
// not, every command's edits are appended to a file in the user's state
// directory, so that they survive the editor being killed. Reading the file
// again offers them back.
//
// A journal is the magic "WYNJ", a version byte, then records. Each record is
// its payload's length (4 bytes), the checksum of the payload (4 bytes) and the
// payload, whose first byte says what it is: the header, one command's edits,
// or a snapshot of the whole text. Numbers are little-endian. A record that
// is cut short or fails its checksum ends the journal: what follows is dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "buffer/Window.h"
#include "platform/Platform.h"

constexpr uint8_t JournalVersion = 1;
// Bytes of records a journal may hold beyond one copy of its window's text:
// the window's undo history limit. Past it the journal is rewritten as one snapshot.
constexpr uint32_t JournalRecordLimit = 1u << 20;
// How long the keyboard must be idle before written records are synced, in ms.
constexpr int JournalIdleSyncMs = 1000;

enum JournalRecordKind : uint8_t {
    RecordHeader = 1,    // the file and the process the journal belongs to
    RecordEdits = 2,     // one command's edits: {offset, removed, inserted} ...
    RecordSnapshot = 3,  // the whole text, which replaces the text before it
};

struct JournalHeader {
    std::string fileName;       // full name; empty for an unnamed window
    FileStamp file;             // the file when its text was read or last saved
    uint32_t textChecksum = 0;  // Checksum of that text as it stood in the window
    uint16_t textLength = 0;    // its bytes, the final 26 not counted
    uint8_t format = 0;         // the window's format: bit 0 Linux lines, 1 UTF-8 window, 2 BOM,
                                // 3 a final 26 read; 0 = the editor's own
    uint8_t window = 1;         // window number 1..3
    uint32_t pid = 0;           // the process that wrote the journal
    int64_t started = 0;        // when it was started, seconds since the epoch
};

struct JournalRecord {
    bool snapshot = false;
    std::string text;         // a snapshot's text, without the final 26
    std::vector<Edit> edits;  // otherwise one command's edits, oldest first
};

struct DecodedJournal {
    bool valid = false;  // magic, version and header were read
    JournalHeader header;
    std::vector<JournalRecord> records;  // the whole records after the header
    size_t goodBytes = 0;                // bytes up to the end of the last whole record
};

// One window's journal as this process writes it.
struct JournalWindow {
    int fd = -1;                // open journal, locked; -1 = none
    std::string path;           // its full name
    uint64_t bytes = 0;         // its size
    uint64_t headerBytes = 0;   // bytes of its magic, version and header
    bool unsynced = false;      // records written since the last sync
    bool snapshotDue = false;   // saved amid a command's edits: the next record is the whole text
    std::vector<Edit> pending;  // edits of finished commands not yet written, joined
    FileStamp base;             // the file when the window's text last equalled it
    int predecessorFd = -1;     // a recovered journal, kept until this one is written
    std::string predecessor;    // its full name
};

// clang-tidy 14 reads the loop index of the implicit copy of an array member
// (a compiler-made __i0) as a reserved name declared here.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct JournalState {
    JournalWindow windows[MaxWindows + 1];  // [1..3]
    bool disabled = false;              // no journal for the rest of the run (the reason was shown)
    bool dirReady = false;              // the state directory exists
    bool recoverWithoutAsking = false;  // from the command line: replay what is found
    bool due = false;                   // commands finished whose records wait to be written
    std::string record;                 // the record being encoded, kept for its storage
};

extern JournalState Journal;

// ---- encoding
// The checksum of records and texts: 32 bits, eight bytes a step.
uint32_t Checksum(const uint8_t* data, size_t n);
// The checksum of the window's text without its final 26.
uint32_t TextChecksum(const VaviWindow& w);
// Magic, version and the header record.
std::string EncodeJournalStart(const JournalHeader& h);
void AppendEditsRecord(std::string& out, const std::vector<Edit>& edits);
void AppendSnapshotRecord(std::string& out, const uint8_t* text, size_t n);
DecodedJournal DecodeJournal(const std::string& bytes);
// Applies records to the current window through the text primitives. False
// at the first that does not fit the text; the records before it stay applied.
[[nodiscard]] bool ApplyJournalRecords(const std::vector<JournalRecord>& records);
// Applies records to a text held in a string (the same rules, no window).
[[nodiscard]] bool ApplyJournalRecordsTo(std::string& text,
                                         const std::vector<JournalRecord>& records);

// ---- names
// $XDG_STATE_HOME/wyn, else $HOME/.local/state/wyn; empty when neither is set.
std::string JournalDirectory();
// A named window's journal: a hash of the full name and a readable tail of it.
std::string JournalNameFor(const std::string& fileName);
// Every journal of fileName starts with this.
std::string JournalPrefixFor(const std::string& fileName);
// The name for when the first is taken: the process id and the window letter added.
std::string JournalOtherNameFor(const std::string& fileName, int window, int pid);
std::string UnnamedJournalName(int window, int pid);

// ---- the editor's calls
// After every command: the edits window i received during it. They are kept
// until JournalWrite, which the key reader calls before it waits for a key:
// once the editor has caught up with the keyboard, what the screen shows is
// in the journal, and a burst of type-ahead costs one write.
// The edits are the caller's to drop afterwards: an edit kept as it stands
// is moved out of them, not copied.
void KeepCommandEdits(int i, std::vector<Edit>& edits);
// True when window i's journal must hear of a command that changed nothing
// (the window may have become unmodified, or a save may want a snapshot).
inline bool JournalWatches(int i) {
    const JournalWindow& jw = Journal.windows[i];
    return jw.fd >= 0 || jw.snapshotDue;
}
inline void JournalCommand(int i, std::vector<Edit>& edits) {
    if (edits.empty() && !JournalWatches(i)) return;
    KeepCommandEdits(i, edits);
}
// Writes the records of the commands finished since the last call (one
// write per window).
void JournalWrite();
// Window i's text was just read from its file: remember the file, and offer
// a journal left behind for it.
void JournalFileRead(int i);
// Window i's text is now on the disk under its name.
void JournalSaved(int i);
// Window i was emptied or is about to be read anew: its journal goes.
void JournalCleared(int i);
// Writes what waits and puts every record on the disk.
void JournalSync();
// How long the key wait may last for the journal: JournalIdleSyncMs while
// records wait to be synced, else -1 (no limit).
int JournalWaitMs();
// The keyboard has been idle for the wait above.
void JournalIdle();
// The editor ends normally: every journal is removed.
void EndJournals();
// Closes every journal and keeps the files (the editor is going away abnormally).
void ReleaseJournals();
// `wyn --recover NAME` with the name of an unnamed window's journal (as the
// list shows it): its changes go into the current, empty window. False when
// NAME is no such journal.
bool RecoverUnnamedJournal(const std::string& name);
// The user's journals for `wyn --recover`, one line each.
std::vector<std::string> ListJournals();
