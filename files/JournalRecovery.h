// Recovery from the journal of unsaved changes: a journal left behind for a
// file just read is offered back (or replayed without asking from the command
// line), an unnamed window's journal is replayed by its name, and
// `wyn --recover` lists them all.
#pragma once

#include <string>
#include <vector>

#include "files/JournalCodec.h"

// Window i's file was just read (after JournalFileRead): a journal left
// behind for it is offered back when the text read is the one it started
// from, else kept and named; one held by a running editor is named and left
// alone.
void RecoverJournalOfFile(int i);
// Applies records to the current window through the text primitives, as one
// undo step, and hands the changes to the window's own journal. False at the
// first record that does not fit the text; the records before it stay applied.
[[nodiscard]] bool ApplyJournalRecords(const std::vector<JournalRecord>& records);
// `wyn --recover NAME` with the name of an unnamed window's journal (as the
// list shows it): its changes go into the current, empty window, which takes
// the format the journal recorded. False when NAME is no such journal.
bool RecoverUnnamedJournal(const std::string& name);
// The user's journals for `wyn --recover`, one line each.
std::vector<std::string> ListJournals();
