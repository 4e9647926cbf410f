// Each window's undo history: the edits every changing command made, grouped
// into steps. Only what the text primitives recorded is kept (offset, bytes
// removed, bytes inserted), never a copy of the text, so the history grows
// with the edits made and not with the size of the text.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "buffer/Window.h"

constexpr uint32_t MaxHistoryBytes = 1u << 20;  // recorded bytes per window, steps included
// The bound of a history whose text is larger: the text's own size, up to
// 1 GiB (the log's 32-bit indexes stay well inside their range).
constexpr uint32_t MaxLargeHistoryBytes = 1u << 30;
// The bound of a window's history for a text of textLength bytes: the larger
// of MaxHistoryBytes and the text's size.
constexpr uint32_t HistoryBound(uint32_t textLength) {
    return textLength <= MaxHistoryBytes        ? MaxHistoryBytes
           : textLength >= MaxLargeHistoryBytes ? MaxLargeHistoryBytes
                                                : textLength;
}
constexpr int32_t NoPosition = -1;          // a history position no undo or redo reaches
constexpr uint32_t NoRecord = 0xFFFFFFFFu;  // no record that the next edit may lengthen

// One step: the edits of one command, one typed run or one macro playback.
// Its edits lie in the history's log from `start` to the next step's start.
struct UndoStep {
    uint32_t start = 0;         // index of the step's first edit record in the log
    uint32_t cursorBefore = 1;  // cursor offset before the step
    uint32_t markBefore = 0;    // mark before the step, 0 = none
    uint32_t cursorAfter = 1;   // cursor offset after the step's last command
    uint32_t markAfter = 0;     // mark after it
};

// What the newest applied step still takes in.
enum class OpenStep : uint8_t {
    None,    // the next change starts a new step
    Typing,  // characters typed one after another
    Macro,   // a keyboard macro playing
};

// The bytes of a history's log. New bytes are written straight after the
// last, without the zero fill a std::vector's resize would give them first.
struct HistoryLog {
    std::unique_ptr<uint8_t[]> bytes;
    uint32_t used = 0;      // bytes in use, from bytes[0]
    uint32_t capacity = 0;  // bytes allocated
    uint8_t* data() { return bytes.get(); }
    const uint8_t* data() const { return bytes.get(); }
    size_t size() const { return used; }
};

// The log holds one record per edit: offset, bytes removed and bytes inserted
// as three 16-bit numbers (6 bytes), then the removed bytes, then the inserted.
struct UndoHistory {
    HistoryLog log;        // edit records from logHead on; bytes before it are dropped steps
    uint32_t logHead = 0;  // index of the first kept step's first record
    uint32_t lastRecord = NoRecord;  // index of the newest step's last record in the log
    std::vector<UndoStep> steps;  // from stepHead on, oldest first; entries before it are dropped
    uint32_t stepHead = 0;        // index of the first kept step
    int32_t done = 0;     // kept steps applied, the history's position; the rest can be redone
    int32_t savedAt = 0;  // position whose text was last loaded or saved, or NoPosition
    OpenStep open = OpenStep::None;  // whether the newest applied step takes in the next command
    bool openExists =
        false;  // the open step has been made (a playback's comes with its first change)
    uint8_t lastTyped = 0;     // the byte typed last in an open typed run
    bool lost = false;         // the open step alone outgrew the bound: its changes are not kept
    bool replaying = false;    // the edits waiting are an undo's or a redo's own, not a new step
    uint32_t startCursor = 1;  // cursor offset when the current command began
    uint32_t startMark = 0;    // mark when it began
    uint32_t macroCursor = 1;  // cursor offset when the open macro playback began
    uint32_t macroMark = 0;    // mark when it began
    uint32_t bound =
        MaxHistoryBytes;  // bytes the history may keep: HistoryBound of the text's length
};

// clang-tidy 14 reads the loop index of the implicit copy of an array member
// (a compiler-made __i0) as a reserved name declared here.
// NOLINTNEXTLINE(bugprone-reserved-identifier)
struct HistoryTable {
    UndoHistory windows[MaxWindows + 1];  // [1..3], one per window; [0] unused
};

extern HistoryTable Histories;

// What FinishCommand knows about the command that just ran.
struct CommandFacts {
    int typed = -1;               // the byte of a typed-character command, -1 for any other
    int lastTyped = -1;           // its last byte: `typed` itself, or a typed run's last
    bool fromPlayback = false;    // its key came from a macro playback
    bool playbackGoesOn = false;  // the playback has more keys to deliver
    // The edit is one insertion of characters typed straight from the
    // keyboard (a typed run): it is split into the steps the same keys typed
    // one by one would make.
    bool typedRun = false;
};

// Whether window index's history must see the command even when it made no
// change there: a step is open, or the edits waiting are an undo's own.
inline bool HistoryWatches(int index, const CommandFacts& facts) {
    const UndoHistory& h = Histories.windows[index];
    return h.open != OpenStep::None || h.replaying || facts.playbackGoesOn;
}

// Window index's history starts afresh at the window's present text.
void ResetHistory(int index);
// Before a command: notes the current window's cursor and mark, where a step
// made by the command starts from (a command changes only the current text).
inline void NoteCommandStart() {
    UndoHistory& h = Histories.windows[Windows.currentWindow];
    h.startCursor = Cur().cursor.offset;
    h.startMark = Cur().mark;
}
// After a command: the edits it made to window index become a new step or
// join the open one (a typed run, a macro playback). Called for every window
// with edits, and for the others when HistoryWatches says so.
void AddToHistory(int index, const std::vector<Edit>& edits, const CommandFacts& facts);
// Window index's text has just been written to its file.
void NoteSaved(int index);
// A typed run ends before `next` when `last` was a line break, or a space
// that `next` (no space) follows: a word and the spaces after it are one
// step, so undo takes back a word at a time.
inline bool EndsTypedRun(uint8_t last, uint8_t next) {
    return last == Cr || last == Lf || (last == Space && next != Space);
}

enum class UndoResult : uint8_t {
    Done,
    Nothing,  // no step to undo (or redo)
    NoRoom,   // the step would not fit the text: nothing changed
};

// Takes back the newest applied step of the current window (window index),
// or applies again the step undone last. The changes go through the text
// primitives and are marked as the history's own.
UndoResult UndoStepBack(int index);
UndoResult RedoStepForward(int index);
// Whether window index's history holds any step, to undo or to redo.
bool HasHistory(int index);
// Bytes window index's history holds (records and steps): the measure the
// bound MaxHistoryBytes is kept by. The editor itself never asks; it is here
// for the tests, which check the bound and stay clear of it with the very
// count the history uses rather than a copy of its rule that could drift.
uint32_t HistoryBytes(int index);
