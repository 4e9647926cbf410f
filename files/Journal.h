// The journal of unsaved changes: while a window holds changes its file does
// not, every command's edits are appended to a file in the user's state
// directory, so that they survive the editor being killed. This is the
// journal's life in this process: made on a window's first change, written
// after commands, synced when the keyboard rests, removed when the window's
// text is on the disk or given up. Its bytes and names are JournalCodec.h;
// reading the file again offers it back (JournalRecovery.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "buffer/Window.h"
#include "files/JournalCodec.h"
#include "platform/Platform.h"

// Bytes of records a journal may hold beyond one copy of its window's text:
// the window's undo history limit. Past it the journal is rewritten as one snapshot.
constexpr uint32_t JournalRecordLimit = 1u << 20;
// How long the keyboard must be idle before written records are synced, in ms.
constexpr int JournalIdleSyncMs = 1000;

// One window's journal as this process writes it.
struct JournalWindow {
    int fd = -1;                // open journal, locked; -1 = none
    std::string path;           // its name in the journal directory
    uint64_t bytes = 0;         // its size
    uint64_t headerBytes = 0;   // bytes of its magic, version and header
    bool unsynced = false;      // records written since the last sync
    bool snapshotDue = false;   // saved amid a command's edits: the next record is the whole text
    std::vector<Edit> pending;  // edits of finished commands not yet written, joined
    FileStamp base;             // the file when the window's text last equalled it
    int predecessorFd = -1;     // a recovered journal, kept until this one is written
    std::string predecessor;    // its name in the journal directory
};

// clang-tidy 14 reads the loop index of the implicit copy of an array member
// (a compiler-made __i0) as a reserved name declared here.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct JournalState {
    JournalWindow windows[MaxWindows + 1];  // [1..3]
    bool disabled = false;              // no journal for the rest of the run (the reason was shown)
    bool dirReady = false;              // the state directory is open for the journal calls
    bool recoverWithoutAsking = false;  // from the command line: replay what is found
    bool due = false;                   // commands finished whose records wait to be written
    std::string record;                 // the record being encoded, kept for its storage
    // Why the journal was given up, when that happened within a command (a
    // sync before the shell, printing or a save, which may draw over the
    // message): shown again once the command is done.
    std::string notice;
};

extern JournalState Journal;

// $XDG_STATE_HOME/wyn, else $HOME/.local/state/wyn; empty when neither is set.
std::string JournalDirectory();
// Why a state directory that others may write, or that is not the user's, is not used.
constexpr const char* StateDirNotPrivate = "the state directory is not private";
// Opens the state directory for the journal calls of the platform, made
// first when `make` is set. False when there is none to use: a directory
// that is not private turns the journal off with its message (at once, even
// when it is only looked into); one that cannot be made does when `make` is
// set; a missing one is no journal when it is not.
[[nodiscard]] bool JournalDirectoryReady(bool make);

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
// Window i's text was just read from its file: the file and the text are
// what the window's journal starts from (a journal left behind for the file
// is RecoverJournalOfFile's).
void JournalFileRead(int i);
// Window i's text is now on the disk under its name; textChecksum, when
// given, is its TextChecksum (the save summed it as it wrote it).
void JournalSaved(int i, const uint32_t* textChecksum = nullptr);
// Window i was emptied or is about to be read anew: its journal goes.
void JournalCleared(int i);
// Writes what waits and puts every record on the disk. A sync that fails
// turns the journal off as a failed write does.
void JournalSync();
// Before window i is saved: as JournalSync, but window i's own records are
// only written, not synced. The save puts the text itself on the disk and
// then removes the journal; should it fail, the records are still unsynced
// and go to the disk when the keyboard rests.
void JournalSyncBeforeSave(int i);
// How long the key wait may last for the journal: JournalIdleSyncMs while
// records wait to be synced, else -1 (no limit).
int JournalWaitMs();
// The keyboard has been idle for the wait above.
void JournalIdle();
// After every command: the message of a journal given up during it, again.
void ShowJournalNotice();
// The editor ends normally: every journal is removed.
void EndJournals();
// Closes every journal and keeps the files (the editor is going away abnormally).
void ReleaseJournals();
