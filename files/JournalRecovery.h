// Recovery from the journal of unsaved changes: a journal left behind for a
// file just read is offered back (or replayed without asking from the command
// line), an unnamed window's journal is replayed by its name, and
// `wyn --recover` lists them all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/JournalCodec.h"

// What a journal that is not the user's own (another user's, or one others
// may write) is passed over with.
constexpr const char* JournalIgnored = "Journal ignored: not the user's own file";

// Window i's file was just read (after JournalFileRead): a journal left
// behind for it is offered back when the text read is the one it started
// from, else kept and named; one held by a running editor is named and left
// alone; one that is not the user's own is passed over, and said so once.
void RecoverJournalOfFile(int i);
// The question about a journal found for the file `name` (its last
// component), its last change at `when`: the name cut with "~" so that the
// question and its " (Y/N) " fit the row.
std::string RecoveryQuestion(const std::string& name, const std::string& when);
// Applies records to the current window through the text primitives, as one
// undo step, and hands the changes to the window's own journal. False at the
// first record that does not fit the text; the records before it stay applied.
[[nodiscard]] bool ApplyJournalRecords(const std::vector<JournalRecord>& records);
// `wyn --recover NAME` with the name of an unnamed window's journal (as the
// list shows it): its changes go into the current, empty window, which takes
// the format the journal recorded. False when NAME is no such journal; true
// also for one passed over as not the user's own (said on the message line).
bool RecoverUnnamedJournal(const std::string& name);

// What `wyn --recover` prints.
struct JournalListing {
    std::vector<std::string> lines;  // one per journal: file, last change, size, journal
    std::vector<std::string> notes;  // journals passed over or removed, once each
    int removed = 0;                 // damaged journals removed for being older than a week
};
// The user's journals for `wyn --recover`. Damaged ones (a header that does
// not decode, the half-made copy of a journal being replaced) that no editor
// holds are removed once they are older than a week: nothing can come back
// from them.
JournalListing ListJournals();

// When the earliest journal held by a running editor (this one included)
// was started, seconds since the epoch; INT64_MAX when no editor holds one.
// Nothing a save left that is older can be part of a save still under way.
// False when it cannot be told (no state directory to look into).
[[nodiscard]] bool EarliestRunningEditor(int64_t& since);
