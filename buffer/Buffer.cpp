#include "buffer/Buffer.h"

#include "buffer/Characters.h"

#include <cassert>
#include <cstring>

#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "platform/Platform.h"
#include "screen/Messages.h"

namespace {
// The window buffers: allocated once for the whole run and never moved.
uint8_t TextBuffers[MaxWindows + 1][TextBufferBytes];

// Appends e to w's edits, joined to the last one where the two read as one
// change: typing on, Backspace or Del again, overwriting on.
void Record(VaviWindow& w, Edit&& e) {
    if (!w.edits.empty()) {
        Edit& last = w.edits.back();
        const size_t lastEnd = last.offset + last.inserted.size();
        if (e.removed.empty() && last.removed.empty() && e.offset == lastEnd) {
            last.inserted += e.inserted;
            return;
        }
        if (e.inserted.empty() && last.inserted.empty()) {
            if (e.offset == last.offset) {
                last.removed += e.removed;
                return;
            }
            if (e.offset + e.removed.size() == last.offset) {
                last.offset = e.offset;
                last.removed.insert(0, e.removed);
                return;
            }
        }
        if (e.removed.size() == e.inserted.size() && last.removed.size() == last.inserted.size() &&
            e.offset == lastEnd) {
            last.removed += e.removed;
            last.inserted += e.inserted;
            return;
        }
    }
    w.edits.push_back(std::move(e));
}

// The gap opened last holds its final bytes once another primitive runs.
void RecordGap(VaviWindow& w) {
    if (w.gapLength == 0) return;
    Edit e;
    e.offset = w.gapAt;
    e.inserted.assign(reinterpret_cast<const char*>(w.text + w.gapAt), w.gapLength);
    w.gapLength = 0;
    Record(w, std::move(e));
}
}  // namespace

void AllocateWindowBuffers() {
    for (int w = 1; w <= MaxWindows; ++w) {
        Windows.windows[w].text = TextBuffers[w];
        ClearWindow(w);
    }
    Windows.windowCount = MaxWindows;
    Windows.currentWindow = 1;
}

bool OpenGap(uint16_t at, uint16_t n) {
    VaviWindow& w = Cur();
    // A gap can open in front of any byte, the final 26 included, but nowhere else.
    assert(at >= 1 && at <= w.length);
    if (at < 1 || at > w.length) return false;
    if (MaxTextLength - w.length < n) return ShowError(ErrNotEnoughMemory);
    RecordGap(w);
    std::memmove(w.text + at + n, w.text + at, static_cast<size_t>(w.length) - at + 1);
    w.gapAt = at;
    w.gapLength = n;
    w.length = static_cast<uint16_t>(w.length + n);
    w.text[w.length + 1] = 0;
    if (w.mark >= at && w.mark != 0) w.mark = static_cast<uint16_t>(w.mark + n);
    for (int i = 1; i <= w.savedCount; ++i)
        if (w.savedPositions[i] >= at)
            w.savedPositions[i] = static_cast<uint16_t>(w.savedPositions[i] + n);
    w.modified = true;
    return true;
}

void DeleteBytes(uint16_t at, uint16_t n) {
    VaviWindow& w = Cur();
    // The final 26 is never removed: at + n <= length.
    assert(at >= 1 && at + n <= w.length);
    if (at < 1 || at > w.length) return;
    if (at + n > w.length) n = static_cast<uint16_t>(w.length - at);
    if (w.gapLength != 0 && at >= w.gapAt && at + n <= w.gapAt + w.gapLength) {
        // Bytes of the gap not yet recorded: the gap only shrinks.
        w.gapLength = static_cast<uint16_t>(w.gapLength - n);
    } else if (n != 0) {
        RecordGap(w);
        Edit e;
        e.offset = at;
        e.removed.assign(reinterpret_cast<const char*>(w.text + at), n);
        Record(w, std::move(e));
    }
    std::memmove(w.text + at, w.text + at + n, static_cast<size_t>(w.length) - at - n + 1);
    w.length = static_cast<uint16_t>(w.length - n);
    w.text[w.length + 1] = 0;
    if (w.mark >= at && w.mark != 0) {
        if (w.mark < at + n) w.mark = 0;
        else w.mark = static_cast<uint16_t>(w.mark - n);
    }
    for (int i = 1; i <= w.savedCount; ++i) {
        uint16_t& p = w.savedPositions[i];
        if (p >= at) p = p < at + n ? at : static_cast<uint16_t>(p - n);
    }
    w.modified = true;
}

void ReplaceBytes(uint16_t at, const uint8_t* bytes, uint16_t n) {
    VaviWindow& w = Cur();
    assert(at >= 1 && at + n <= w.length);
    if (at < 1 || at + n > w.length || n == 0) return;
    if (!(w.gapLength != 0 && at >= w.gapAt && at + n <= w.gapAt + w.gapLength)) {
        RecordGap(w);
        if (std::memcmp(w.text + at, bytes, n) != 0) {
            Edit e;
            e.offset = at;
            e.removed.assign(reinterpret_cast<const char*>(w.text + at), n);
            e.inserted.assign(reinterpret_cast<const char*>(bytes), n);
            Record(w, std::move(e));
        }
    }
    std::memmove(w.text + at, bytes, n);
    w.modified = true;
}

std::vector<Edit> TakeEdits(VaviWindow& w) {
    if (w.gapLength == 0 && w.edits.empty()) return {};
    RecordGap(w);
    std::vector<Edit> taken;
    taken.swap(w.edits);
    return taken;
}

void ReturnEdits(VaviWindow& w, std::vector<Edit>&& taken) {
    if (!w.edits.empty()) return;
    taken.clear();
    w.edits.swap(taken);
}

void DropEdits(VaviWindow& w) {
    w.edits.clear();
    w.gapLength = 0;
}

void ClearWindow(int index) {
    VaviWindow& w = Windows.windows[index];
    w.fileName.clear();
    w.modified = false;
    w.partiallyRead = false;
    w.format = Windows.newFileFormat;
    SetTabRule(w, false);
    TimeOfDay now = Plat().Now();
    w.saveHour = now.hour;
    w.saveMinute = now.minute;
    w.saveSecond = now.second;
    w.saveHundredths = now.hundredths;
    w.cursor = TextPos{1, 1, 1};
    w.mark = 0;
    w.screenTop = TextPos{1, 1, 1};
    w.firstColumn = 1;
    w.wantedColumn = 1;
    w.text[1] = EndOfTextByte;
    w.text[2] = 0;
    w.length = 1;
    w.savedCount = 0;
    DropEdits(w);
    ResetHistory(index);
}
