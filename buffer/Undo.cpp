// The undo history: steps of edit records in one log per window, bounded by
// MaxHistoryBytes, and the undo and redo that play a step's records back
// through the text primitives.
#include "buffer/Undo.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"

namespace {

constexpr uint32_t RecordHeader = 6;          // offset, removed count, inserted count
constexpr uint32_t NoRecord = 0xFFFFFFFFu;    // lastRecord when no record can be joined
constexpr uint32_t CompactBytes = 64 * 1024;  // dropped bytes that are given back at once

struct Record {
    uint16_t offset = 1;    // 1-based offset of the first byte changed
    uint16_t removed = 0;   // bytes removed there
    uint16_t inserted = 0;  // bytes inserted instead
    const uint8_t* removedBytes = nullptr;
    const uint8_t* insertedBytes = nullptr;
    uint32_t size = 0;  // bytes of the whole record
};

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>(v >> 8);
}

Record ReadRecord(const UndoHistory& h, uint32_t at) {
    const uint8_t* p = h.log.data() + at;
    Record r;
    r.offset = Get16(p);
    r.removed = Get16(p + 2);
    r.inserted = Get16(p + 4);
    r.removedBytes = p + RecordHeader;
    r.insertedBytes = r.removedBytes + r.removed;
    r.size = RecordHeader + r.removed + r.inserted;
    return r;
}

uint32_t StepEnd(const UndoHistory& h, size_t i) {
    return i + 1 < h.steps.size() ? h.steps[i + 1].start : static_cast<uint32_t>(h.log.size());
}

uint32_t LiveBytes(const UndoHistory& h) {
    return static_cast<uint32_t>(h.log.size() - h.logHead + h.steps.size() * sizeof(UndoStep));
}

// Gives the log's dropped front back, once it is worth the move.
void Compact(UndoHistory& h) {
    if (h.logHead == 0) return;
    if (h.logHead < CompactBytes && h.logHead * 2 < h.log.size()) return;
    h.log.erase(h.log.begin(), h.log.begin() + h.logHead);
    for (UndoStep& s : h.steps) s.start -= h.logHead;
    if (h.lastRecord != NoRecord) h.lastRecord -= h.logHead;
    h.logHead = 0;
}

void DropOldest(UndoHistory& h) {
    h.steps.pop_front();
    --h.done;
    // Position 0 was the text before the dropped step: no undo reaches it now.
    if (h.savedAt != NoPosition) h.savedAt = h.savedAt >= 1 ? h.savedAt - 1 : NoPosition;
    h.logHead = h.steps.empty() ? static_cast<uint32_t>(h.log.size()) : h.steps.front().start;
    Compact(h);
}

// Everything goes: the step being made outgrew the bound on its own.
void LoseAll(UndoHistory& h) {
    h.log.clear();
    h.log.shrink_to_fit();
    h.steps.clear();
    h.logHead = 0;
    h.lastRecord = NoRecord;
    h.done = 0;
    h.savedAt = NoPosition;
    h.openExists = false;
    h.lost = h.open != OpenStep::None;
}

void KeepWithinBound(UndoHistory& h) {
    while (LiveBytes(h) > MaxHistoryBytes && h.steps.size() > 1) DropOldest(h);
    if (LiveBytes(h) > MaxHistoryBytes) LoseAll(h);
}

// A new step at the history's position; the steps that could have been redone go.
void StartStep(UndoHistory& h, uint16_t cursorBefore, uint16_t markBefore) {
    const auto done = static_cast<size_t>(h.done);
    if (done < h.steps.size()) {
        if (h.savedAt > h.done) h.savedAt = NoPosition;
        h.log.resize(h.steps[done].start);
        h.steps.erase(h.steps.begin() + h.done, h.steps.end());
    }
    UndoStep s;
    s.start = static_cast<uint32_t>(h.log.size());
    s.cursorBefore = cursorBefore;
    s.markBefore = markBefore;
    h.steps.push_back(s);
    ++h.done;
    h.lastRecord = NoRecord;
}

// Appends edits to the newest step. An insertion that goes on where the
// step's last record inserted (typing) lengthens that record.
void AppendEdits(UndoHistory& h, const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
        assert(e.removed.size() < 0x10000 && e.inserted.size() < 0x10000);
        if (h.lastRecord != NoRecord && e.removed.empty()) {
            Record last = ReadRecord(h, h.lastRecord);
            if (last.offset + last.inserted == e.offset &&
                last.inserted + e.inserted.size() < 0x10000) {
                h.log.insert(h.log.end(), e.inserted.begin(), e.inserted.end());
                Put16(h.log.data() + h.lastRecord + 4,
                      static_cast<uint16_t>(last.inserted + e.inserted.size()));
                continue;
            }
        }
        h.lastRecord = static_cast<uint32_t>(h.log.size());
        uint8_t header[RecordHeader];
        Put16(header, e.offset);
        Put16(header + 2, static_cast<uint16_t>(e.removed.size()));
        Put16(header + 4, static_cast<uint16_t>(e.inserted.size()));
        h.log.insert(h.log.end(), header, header + RecordHeader);
        h.log.insert(h.log.end(), e.removed.begin(), e.removed.end());
        h.log.insert(h.log.end(), e.inserted.begin(), e.inserted.end());
    }
}

// Line and column of offset in the current text, counted from the start.
TextPos PositionOf(uint16_t offset) {
    const VaviWindow& w = Cur();
    TextPos p{offset, 1, 1};
    uint16_t lastCr = 0;
    const uint8_t* from = w.text + 1;
    const uint8_t* end = w.text + offset;
    while (from < end) {
        const void* cr = std::memchr(from, Cr, static_cast<size_t>(end - from));
        if (cr == nullptr) break;
        ++p.line;
        lastCr = static_cast<uint16_t>(static_cast<const uint8_t*>(cr) - w.text);
        from = static_cast<const uint8_t*>(cr) + 1;
    }
    if (lastCr == 0) {
        p.column = offset;
    } else {
        p.column = static_cast<uint16_t>(offset - lastCr);
        if (w.text[lastCr + 1] == Lf) --p.column;
    }
    return p;
}

// The oldCount bytes at `at` of the current text become newBytes.
void Change(uint16_t at, uint16_t oldCount, const uint8_t* newBytes, uint16_t newCount) {
    VaviWindow& w = Cur();
    const uint16_t common = std::min(oldCount, newCount);
    if (common > 0) ReplaceBytes(at, newBytes, common);
    const auto rest = static_cast<uint16_t>(at + common);
    if (newCount > oldCount) {
        const auto n = static_cast<uint16_t>(newCount - oldCount);
        if (!OpenGap(rest, n)) return;  // the step was measured to fit: cannot happen
        std::memcpy(w.text + rest, newBytes + common, n);
    } else if (oldCount > newCount) {
        DeleteBytes(rest, static_cast<uint16_t>(oldCount - newCount));
    }
}

// The cursor, the mark and the top line after a step was played back.
void Place(uint16_t cursor, uint16_t mark) {
    VaviWindow& w = Cur();
    w.cursor = PositionOf(std::clamp<uint16_t>(cursor, 1, w.length));
    w.mark = mark <= w.length ? mark : 0;
    // The top line keeps its offset; its line and column are counted afresh,
    // as the text before it may have changed.
    w.screenTop = PositionOf(std::clamp<uint16_t>(w.screenTop.offset, 1, w.length));
    LineStart(w.screenTop);
    WalkToColumn(w, w.screenTop, w.firstColumn);
}

std::vector<uint32_t> RecordsOf(const UndoHistory& h, size_t step) {
    std::vector<uint32_t> at;
    const uint32_t end = StepEnd(h, step);
    for (uint32_t i = h.steps[step].start; i < end; i += ReadRecord(h, i).size) at.push_back(i);
    return at;
}

}  // namespace

void ResetHistory(int index) {
    UndoHistory& h = Histories.windows[index];
    h = UndoHistory{};
    h.lastRecord = NoRecord;
    h.savedAt = Windows.windows[index].modified ? NoPosition : 0;
    h.startCursor = Windows.windows[index].cursor.offset;
    h.startMark = Windows.windows[index].mark;
}

void NoteCommandStart() {
    for (int i = 1; i <= Windows.windowCount; ++i) {
        Histories.windows[i].startCursor = Windows.windows[i].cursor.offset;
        Histories.windows[i].startMark = Windows.windows[i].mark;
    }
}

void AddToHistory(int index, const std::vector<Edit>& edits, const CommandFacts& facts) {
    UndoHistory& h = Histories.windows[index];
    const VaviWindow& w = Windows.windows[index];
    if (h.replaying) {
        h.replaying = false;
        return;
    }
    const bool typed = facts.typed >= 0 && !facts.fromPlayback;
    bool extend = false;
    if (h.open == OpenStep::Macro) {
        extend = facts.fromPlayback;
    } else if (h.open == OpenStep::Typing && typed) {
        extend = edits.empty() || !EndsTypedRun(h.lastTyped, static_cast<uint8_t>(facts.typed));
    }
    if (!extend) {
        h.open = OpenStep::None;
        h.openExists = false;
        h.lost = false;
    }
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
    if (stepTouched && !h.lost && !h.steps.empty()) {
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
        h.open = OpenStep::None;
        h.openExists = false;
        h.lost = false;
    } else if (typed && stepTouched) {
        h.open = OpenStep::Typing;
        if (!edits.empty()) h.lastTyped = static_cast<uint8_t>(facts.typed);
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
    if (h.open == OpenStep::Typing) {
        h.open = OpenStep::None;
        h.openExists = false;
    }
}

UndoResult UndoStepBack(int index) {
    UndoHistory& h = Histories.windows[index];
    VaviWindow& w = Windows.windows[index];
    assert(&w == &Cur());
    h.open = OpenStep::None;
    h.openExists = false;
    h.lost = false;
    if (h.done == 0) return UndoResult::Nothing;
    const auto i = static_cast<size_t>(h.done - 1);
    const UndoStep step = h.steps[i];
    const std::vector<uint32_t> records = RecordsOf(h, i);
    // Measured first, so that a step that cannot fit changes nothing.
    uint32_t length = w.length;
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        const Record e = ReadRecord(h, *r);
        if (e.offset < 1 || e.offset + e.inserted > length) return UndoResult::NoRoom;
        length = length - e.inserted + e.removed;
        if (length > MaxTextLength) return UndoResult::NoRoom;
    }
    h.replaying = true;
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        const Record e = ReadRecord(h, *r);
        Change(e.offset, e.inserted, e.removedBytes, e.removed);
    }
    --h.done;
    Place(step.cursorBefore, step.markBefore);
    w.modified = h.done != h.savedAt;
    return UndoResult::Done;
}

UndoResult RedoStepForward(int index) {
    UndoHistory& h = Histories.windows[index];
    VaviWindow& w = Windows.windows[index];
    assert(&w == &Cur());
    h.open = OpenStep::None;
    h.openExists = false;
    h.lost = false;
    if (static_cast<size_t>(h.done) >= h.steps.size()) return UndoResult::Nothing;
    const auto i = static_cast<size_t>(h.done);
    const UndoStep step = h.steps[i];
    const std::vector<uint32_t> records = RecordsOf(h, i);
    uint32_t length = w.length;
    for (uint32_t r : records) {
        const Record e = ReadRecord(h, r);
        if (e.offset < 1 || e.offset + e.removed > length) return UndoResult::NoRoom;
        length = length - e.removed + e.inserted;
        if (length > MaxTextLength) return UndoResult::NoRoom;
    }
    h.replaying = true;
    for (uint32_t r : records) {
        const Record e = ReadRecord(h, r);
        Change(e.offset, e.removed, e.insertedBytes, e.inserted);
    }
    ++h.done;
    Place(step.cursorAfter, step.markAfter);
    w.modified = h.done != h.savedAt;
    return UndoResult::Done;
}

uint32_t HistoryBytes(int index) { return LiveBytes(Histories.windows[index]); }
