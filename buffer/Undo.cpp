// The undo history: steps of edit records in one log per window, bounded by
// MaxHistoryBytes, and the undo and redo that play a step's records back
// through the text primitives.
#include "buffer/Undo.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>
#include <string>

#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"

namespace {

// The next change starts a step of its own.
void CloseOpenStep(UndoHistory& h) {
    h.open = OpenStep::None;
    h.openExists = false;
    h.lost = false;
}

constexpr uint32_t RecordHeader = 12;         // offset, removed count, inserted count: 32 bits each
constexpr uint32_t CompactBytes = 64 * 1024;  // dropped bytes that are given back at once

struct Record {
    uint32_t offset = 1;    // 1-based offset of the first byte changed
    uint32_t removed = 0;   // bytes removed there
    uint32_t inserted = 0;  // bytes inserted instead
    const uint8_t* removedBytes = nullptr;
    const uint8_t* insertedBytes = nullptr;
    uint32_t size = 0;  // bytes of the whole record
};

uint32_t Get32(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

Record ReadRecord(const UndoHistory& h, uint32_t at) {
    const uint8_t* p = h.log.data() + at;
    Record r;
    r.offset = Get32(p);
    r.removed = Get32(p + 4);
    r.inserted = Get32(p + 8);
    r.removedBytes = p + RecordHeader;
    r.insertedBytes = r.removedBytes + r.removed;
    r.size = RecordHeader + r.removed + r.inserted;
    return r;
}

constexpr uint32_t CompactSteps = 4096;  // dropped steps that are given back at once

size_t StepCount(const UndoHistory& h) { return h.steps.size() - h.stepHead; }

UndoStep& StepAt(UndoHistory& h, size_t i) { return h.steps[h.stepHead + i]; }

uint32_t StepEnd(UndoHistory& h, size_t i) {
    return i + 1 < StepCount(h) ? StepAt(h, i + 1).start : static_cast<uint32_t>(h.log.size());
}

uint32_t LiveBytes(const UndoHistory& h) {
    return static_cast<uint32_t>(h.log.size() - h.logHead + StepCount(h) * sizeof(UndoStep));
}

// Gives the dropped fronts of the log and of the steps back, once it is worth the move.
void Compact(UndoHistory& h) {
    if (h.logHead >= CompactBytes || size_t{h.logHead} * 2 >= h.log.size()) {
        if (h.logHead != 0) {
            std::memmove(h.log.data(), h.log.data() + h.logHead, h.log.used - h.logHead);
            h.log.used -= h.logHead;
        }
        for (size_t i = h.stepHead; i < h.steps.size(); ++i) h.steps[i].start -= h.logHead;
        if (h.lastRecord != NoRecord) h.lastRecord -= h.logHead;
        h.logHead = 0;
    }
    if (h.stepHead >= CompactSteps || size_t{h.stepHead} * 2 >= h.steps.size()) {
        h.steps.erase(h.steps.begin(), h.steps.begin() + h.stepHead);
        h.stepHead = 0;
    }
}

void DropOldest(UndoHistory& h) {
    ++h.stepHead;
    --h.done;
    // Position 0 was the text before the dropped step: no undo reaches it now.
    if (h.savedAt != NoPosition) h.savedAt = h.savedAt >= 1 ? h.savedAt - 1 : NoPosition;
    h.logHead = StepCount(h) == 0 ? static_cast<uint32_t>(h.log.size()) : StepAt(h, 0).start;
    Compact(h);
}

// Everything goes: the step being made outgrew the bound on its own.
void LoseAll(UndoHistory& h) {
    h.log = HistoryLog{};
    h.steps.clear();
    h.steps.shrink_to_fit();
    h.stepHead = 0;
    h.logHead = 0;
    h.lastRecord = NoRecord;
    h.done = 0;
    h.savedAt = NoPosition;
    h.openExists = false;
    h.lost = h.open != OpenStep::None;
}

void KeepWithinBound(UndoHistory& h) {
    if (LiveBytes(h) <= h.bound) return;
    while (LiveBytes(h) > h.bound && StepCount(h) > 1) DropOldest(h);
    if (LiveBytes(h) > h.bound) LoseAll(h);
}

// A new step at the history's position; the steps that could have been redone go.
void StartStep(UndoHistory& h, uint32_t cursorBefore, uint32_t markBefore) {
    const auto done = static_cast<size_t>(h.done);
    if (done < StepCount(h)) {
        if (h.savedAt > h.done) h.savedAt = NoPosition;
        h.log.used = StepAt(h, done).start;
        h.steps.resize(h.stepHead + done);
    }
    UndoStep s;
    s.start = static_cast<uint32_t>(h.log.size());
    s.cursorBefore = cursorBefore;
    s.markBefore = markBefore;
    h.steps.push_back(s);
    ++h.done;
    h.lastRecord = NoRecord;
}

// Makes room for n more bytes at the log's end and gives where they go.
uint8_t* Extend(HistoryLog& log, size_t n) {
    if (log.used + n > log.capacity) {
        size_t capacity = log.capacity < 256 ? 256 : size_t{log.capacity} * 2;
        while (capacity < log.used + n) capacity *= 2;
        auto bigger = std::make_unique_for_overwrite<uint8_t[]>(capacity);
        if (log.used != 0) std::memcpy(bigger.get(), log.data(), log.used);
        log.bytes = std::move(bigger);
        log.capacity = static_cast<uint32_t>(capacity);
    }
    uint8_t* at = log.data() + log.used;
    log.used += static_cast<uint32_t>(n);
    return at;
}

void AppendBytes(HistoryLog& log, const uint8_t* bytes, size_t n) {
    if (n != 0) std::memcpy(Extend(log, n), bytes, n);
}

void AppendBytes(HistoryLog& log, const std::string& bytes) {
    AppendBytes(log, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// Appends the inserted bytes at offset to the newest step: they lengthen its
// last record where they go on from what it inserted, else start a record.
void AppendInsertion(UndoHistory& h, uint32_t offset, const uint8_t* bytes, size_t n) {
    if (h.lastRecord != NoRecord) {
        uint8_t* last = h.log.data() + h.lastRecord;
        const uint32_t inserted = Get32(last + 8);
        if (Get32(last) + inserted == offset && inserted + n <= UINT32_MAX) {
            Put32(last + 8, static_cast<uint32_t>(inserted + n));
            AppendBytes(h.log, bytes, n);
            return;
        }
    }
    h.lastRecord = static_cast<uint32_t>(h.log.size());
    uint8_t* header = Extend(h.log, RecordHeader + n);
    Put32(header, offset);
    Put32(header + 4, 0);
    Put32(header + 8, static_cast<uint32_t>(n));
    std::memcpy(header + RecordHeader, bytes, n);
}

// Appends edits to the newest step. An insertion that goes on where the
// step's last record inserted (typing) lengthens that record.
void AppendEdits(UndoHistory& h, const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
        if (h.lastRecord != NoRecord && e.removed.empty()) {
            uint8_t* last = h.log.data() + h.lastRecord;
            const uint32_t inserted = Get32(last + 8);
            if (Get32(last) + inserted == e.offset && inserted + e.inserted.size() <= UINT32_MAX) {
                Put32(last + 8, static_cast<uint32_t>(inserted + e.inserted.size()));
                AppendBytes(h.log, e.inserted);
                continue;
            }
        }
        h.lastRecord = static_cast<uint32_t>(h.log.size());
        uint8_t* header = Extend(h.log, RecordHeader);
        Put32(header, e.offset);
        Put32(header + 4, static_cast<uint32_t>(e.removed.size()));
        Put32(header + 8, static_cast<uint32_t>(e.inserted.size()));
        AppendBytes(h.log, e.removed);
        AppendBytes(h.log, e.inserted);
    }
}

// Line and column of offset in the current text, counted from the start.
TextPos PositionOf(uint32_t offset) {
    const VaviWindow& w = Cur();
    TextPos p{offset, 1, 1};
    uint32_t lastCr = 0;
    const uint8_t* from = w.text + 1;
    const uint8_t* end = w.text + offset;
    while (from < end) {
        const void* cr = std::memchr(from, Cr, static_cast<size_t>(end - from));
        if (cr == nullptr) break;
        ++p.line;
        lastCr = static_cast<uint32_t>(static_cast<const uint8_t*>(cr) - w.text);
        from = static_cast<const uint8_t*>(cr) + 1;
    }
    if (lastCr == 0) {
        p.column = offset;
    } else {
        p.column = static_cast<uint32_t>(offset - lastCr);
        if (w.text[lastCr + 1] == Lf) --p.column;
    }
    return p;
}

// The oldCount bytes at `at` of the current text become newBytes.
void Change(uint32_t at, uint32_t oldCount, const uint8_t* newBytes, uint32_t newCount) {
    VaviWindow& w = Cur();
    const uint32_t common = std::min(oldCount, newCount);
    if (common > 0) ReplaceBytes(at, newBytes, common);
    const auto rest = static_cast<uint32_t>(at + common);
    if (newCount > oldCount) {
        const auto n = static_cast<uint32_t>(newCount - oldCount);
        if (!OpenGap(rest, n)) return;  // the step was measured to fit: cannot happen
        std::memcpy(w.text + rest, newBytes + common, n);
    } else if (oldCount > newCount) {
        DeleteBytes(rest, static_cast<uint32_t>(oldCount - newCount));
    }
}

// The cursor, the mark and the top line after a step was played back;
// firstChanged is the lowest offset the step changed.
void Place(uint32_t cursor, uint32_t mark, uint32_t firstChanged) {
    VaviWindow& w = Cur();
    w.cursor = PositionOf(std::clamp<uint32_t>(cursor, 1, w.length));
    w.mark = mark <= w.length ? mark : 0;
    // The top line keeps its offset; its line and column are counted afresh
    // when the text before it changed.
    if (firstChanged > w.screenTop.offset) return;
    w.screenTop = PositionOf(std::clamp<uint32_t>(w.screenTop.offset, 1, w.length));
    LineStart(w.screenTop);
    WalkToColumn(w, w.screenTop, w.firstColumn);
}

std::vector<uint32_t> RecordsOf(UndoHistory& h, size_t step) {
    std::vector<uint32_t> at;
    const uint32_t end = StepEnd(h, step);
    for (uint32_t i = StepAt(h, step).start; i < end; i += ReadRecord(h, i).size) at.push_back(i);
    return at;
}

}  // namespace

void ResetHistory(int index) {
    UndoHistory& h = Histories.windows[index];
    h = UndoHistory{};
    h.savedAt = Windows.windows[index].modified ? NoPosition : 0;
    h.startCursor = Windows.windows[index].cursor.offset;
    h.startMark = Windows.windows[index].mark;
}

namespace {

// One more character typed on at the end of an open run, the commonest
// case by far: its byte lengthens the run's record. False when the general
// rules must decide.
bool TypedOn(UndoHistory& h, const VaviWindow& w, const std::vector<Edit>& edits,
             const CommandFacts& facts) {
    if (h.open != OpenStep::Typing || facts.typed < 0 || facts.fromPlayback ||
        facts.playbackGoesOn || h.lost || edits.size() != 1 || h.lastRecord == NoRecord ||
        h.savedAt == h.done)
        return false;
    const Edit& e = edits[0];
    const auto c = static_cast<uint8_t>(facts.typed);
    // One character, or a typed run (which never spans two steps of typing).
    const size_t n = e.inserted.size();
    if (!e.removed.empty() || n == 0 || EndsTypedRun(h.lastTyped, c)) return false;
    uint8_t* last = h.log.data() + h.lastRecord;
    const uint32_t inserted = Get32(last + 8);
    if (Get32(last) + inserted != e.offset || inserted + n > UINT32_MAX ||
        LiveBytes(h) + n > h.bound)
        return false;
    Put32(last + 8, static_cast<uint32_t>(inserted + n));
    AppendBytes(h.log, e.inserted);
    h.steps.back().cursorAfter = w.cursor.offset;
    h.steps.back().markAfter = w.mark;
    h.lastTyped = static_cast<uint8_t>(facts.lastTyped);
    return true;
}

// Keys of a typed run that typed one by one would all go into one step:
// inserted at offset, the cursor and the mark before and after them.
struct TypedPiece {
    uint32_t offset;
    const uint8_t* bytes;
    size_t n;
    uint32_t cursorBefore, markBefore, cursorAfter, markAfter;
};

// What AddToHistory does with the keys of one piece typed one after
// another: the first decides whether they join the open step or start one,
// the others lengthen its record.
void AddTypedPiece(UndoHistory& h, const TypedPiece& p) {
    const bool extend = h.open == OpenStep::Typing && !EndsTypedRun(h.lastTyped, p.bytes[0]);
    if (!extend) { CloseOpenStep(h); }
    bool stepTouched = extend && h.openExists;
    if (!h.lost) {
        if (extend && h.openExists) {
            if (h.savedAt == h.done) h.savedAt = NoPosition;
        } else {
            StartStep(h, p.cursorBefore, p.markBefore);
        }
        AppendInsertion(h, p.offset, p.bytes, p.n);
        h.openExists = true;
        stepTouched = true;
        KeepWithinBound(h);
    }
    if (stepTouched && !h.lost && StepCount(h) != 0) {
        h.steps.back().cursorAfter = p.cursorAfter;
        h.steps.back().markAfter = p.markAfter;
    }
    if (stepTouched) {
        h.open = OpenStep::Typing;
        h.lastTyped = p.bytes[p.n - 1];
    }
}

// A typed run, inserted at the cursor as one edit, split where the same keys
// typed one by one would end a step. Near the bound (where a step may be
// dropped or lost part way) each key goes on its own, as it would have.
void AddTypedRun(UndoHistory& h, const Edit& e, bool utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(e.inserted.data());
    const size_t n = e.inserted.size();
    const bool markMoves = h.startMark != 0 && h.startMark >= e.offset;
    const bool keyByKey =
        h.lost || LiveBytes(h) + n * (1 + RecordHeader + sizeof(UndoStep)) > h.bound;
    TypedPiece p{};
    p.cursorAfter = e.offset;
    p.markAfter = h.startMark;
    // A run holds no line break: a step of its keys ends only before the
    // first character after a space, so a piece runs to its first space and
    // on over the spaces after it.
    for (size_t from = 0; from < n;) {
        size_t to = from + 1;
        // A key of a UTF-8 window may have typed several bytes: its character's.
        if (utf8)
            while (to < n && (bytes[to] & 0xC0) == 0x80) ++to;
        if (!keyByKey && bytes[from] != Space) {
            const void* space = std::memchr(bytes + to, Space, n - to);
            to = space == nullptr ? n
                                  : static_cast<size_t>(static_cast<const uint8_t*>(space) - bytes);
        }
        if (!keyByKey)
            while (to < n && bytes[to] == Space) ++to;
        p.offset = static_cast<uint32_t>(e.offset + from);
        p.bytes = bytes + from;
        p.n = to - from;
        p.cursorBefore = p.cursorAfter;
        p.markBefore = p.markAfter;
        p.cursorAfter = static_cast<uint32_t>(e.offset + to);
        if (markMoves) p.markAfter = static_cast<uint32_t>(h.startMark + to);
        AddTypedPiece(h, p);
        from = to;
    }
}

}  // namespace

void AddToHistory(int index, const std::vector<Edit>& edits, const CommandFacts& facts) {
    UndoHistory& h = Histories.windows[index];
    const VaviWindow& w = Windows.windows[index];
    h.bound = HistoryBound(w.length);
    if (h.replaying) {
        h.replaying = false;
        return;
    }
    if (facts.typedRun && !facts.fromPlayback && !facts.playbackGoesOn && edits.size() == 1 &&
        edits[0].removed.empty() && !edits[0].inserted.empty()) {
        AddTypedRun(h, edits[0], w.format.utf8);
        return;
    }
    if (TypedOn(h, w, edits, facts)) return;
    const bool typed = facts.typed >= 0 && !facts.fromPlayback;
    bool extend = false;
    if (h.open == OpenStep::Macro) {
        extend = facts.fromPlayback;
    } else if (h.open == OpenStep::Typing && typed) {
        extend = edits.empty() || !EndsTypedRun(h.lastTyped, static_cast<uint8_t>(facts.typed));
    }
    if (!extend) { CloseOpenStep(h); }
    bool stepTouched = extend && h.openExists;
    if (!edits.empty() && !h.lost) {
        if (extend && h.openExists) {
            // The text at the history's position changes: it is no longer the saved one.
            if (h.savedAt == h.done) h.savedAt = NoPosition;
        } else {
            // A playback's step starts where the playback began.
            const bool playback = extend && h.open == OpenStep::Macro;
            StartStep(h, playback ? h.macroCursor : h.startCursor,
                      playback ? h.macroMark : h.startMark);
        }
        AppendEdits(h, edits);
        h.openExists = true;
        stepTouched = true;
        KeepWithinBound(h);
    }
    if (stepTouched && !h.lost && StepCount(h) != 0) {
        h.steps.back().cursorAfter = w.cursor.offset;
        h.steps.back().markAfter = w.mark;
    }
    // What the next command may join.
    if (facts.playbackGoesOn) {
        if (h.open != OpenStep::Macro) {
            h.open = OpenStep::Macro;
            h.macroCursor = h.startCursor;
            h.macroMark = h.startMark;
        }
    } else if (h.open == OpenStep::Macro) {
        CloseOpenStep(h);
    } else if (typed && stepTouched) {
        h.open = OpenStep::Typing;
        if (!edits.empty()) h.lastTyped = static_cast<uint8_t>(facts.lastTyped);
    }
}

void NoteSaved(int index) {
    UndoHistory& h = Histories.windows[index];
    const VaviWindow& w = Windows.windows[index];
    // A save in the middle of a command that is changing the text (a timed
    // save in one of its prompts) saved a text between two positions.
    h.savedAt = w.edits.empty() && w.gapLength == 0 ? h.done : NoPosition;
    // Typing after a save starts a step of its own, so that undo comes back
    // to the saved text.
    if (h.open == OpenStep::Typing) CloseOpenStep(h);
}

UndoResult UndoStepBack(int index) {
    UndoHistory& h = Histories.windows[index];
    VaviWindow& w = Windows.windows[index];
    assert(&w == &Cur());
    CloseOpenStep(h);
    if (h.done == 0) return UndoResult::Nothing;
    const auto i = static_cast<size_t>(h.done - 1);
    const UndoStep step = StepAt(h, i);
    const std::vector<uint32_t> records = RecordsOf(h, i);
    // Measured first, so that a step that cannot fit changes nothing.
    uint32_t length = w.length;
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        const Record e = ReadRecord(h, *r);
        if (e.offset < 1 || e.offset + e.inserted > length) return UndoResult::NoRoom;
        length = length - e.inserted + e.removed;
        if (length > MaxTextLength()) return UndoResult::NoRoom;
    }
    h.replaying = true;
    uint32_t firstChanged = UINT32_MAX;
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        const Record e = ReadRecord(h, *r);
        Change(e.offset, e.inserted, e.removedBytes, e.removed);
        firstChanged = std::min(firstChanged, e.offset);
    }
    --h.done;
    Place(step.cursorBefore, step.markBefore, firstChanged);
    w.modified = h.done != h.savedAt;
    return UndoResult::Done;
}

UndoResult RedoStepForward(int index) {
    UndoHistory& h = Histories.windows[index];
    VaviWindow& w = Windows.windows[index];
    assert(&w == &Cur());
    CloseOpenStep(h);
    if (static_cast<size_t>(h.done) >= StepCount(h)) return UndoResult::Nothing;
    const auto i = static_cast<size_t>(h.done);
    const UndoStep step = StepAt(h, i);
    const std::vector<uint32_t> records = RecordsOf(h, i);
    uint32_t length = w.length;
    for (uint32_t r : records) {
        const Record e = ReadRecord(h, r);
        if (e.offset < 1 || e.offset + e.removed > length) return UndoResult::NoRoom;
        length = length - e.removed + e.inserted;
        if (length > MaxTextLength()) return UndoResult::NoRoom;
    }
    h.replaying = true;
    uint32_t firstChanged = UINT32_MAX;
    for (uint32_t r : records) {
        const Record e = ReadRecord(h, r);
        Change(e.offset, e.removed, e.insertedBytes, e.inserted);
        firstChanged = std::min(firstChanged, e.offset);
    }
    ++h.done;
    Place(step.cursorAfter, step.markAfter, firstChanged);
    w.modified = h.done != h.savedAt;
    return UndoResult::Done;
}

bool HasHistory(int index) { return StepCount(Histories.windows[index]) > 0; }

uint32_t HistoryBytes(int index) { return LiveBytes(Histories.windows[index]); }
