#include "buffer/Buffer.h"

#include "buffer/Characters.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "buffer/ByteCount.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "platform/Platform.h"
#include "screen/Messages.h"

namespace {
// Each window's text store: TextBufferBytes from the start, which a text of
// up to 65,534 bytes never leaves (so it never moves); with large-files = on
// it grows as far as the text needs, with room for a gap of max(64 KiB, a
// sixteenth of the text) after it. Large stores come from the C library's
// mapped pages, which realloc moves by remapping them, not by copying the
// text; pages of the gap that nothing wrote to take no memory.
struct TextStore {
    uint8_t* bytes = nullptr;  // [0] unused, then the text with its gap (VaviWindow::text)
    size_t capacity = 0;       // bytes allocated
};
TextStore Stores[MaxWindows + 1];

constexpr size_t LeastGapBytes = 65536;  // the gap a grown store leaves at least

// Gives window `index` a store of `capacity` bytes (no less than it has),
// keeping what it holds: the bytes after a gap go to the new end.
bool ResizeStore(int index, size_t capacity) {
    TextStore& store = Stores[index];
    const size_t old = store.capacity;
    void* bytes = std::realloc(store.bytes, capacity);
    if (bytes == nullptr) return false;
    store.bytes = static_cast<uint8_t*>(bytes);
    store.capacity = capacity;
    VaviWindow& w = Windows.windows[index];
    w.text = store.bytes;
    if (w.freeAt != FlatText && capacity > old) {
        const size_t after = size_t{w.freeAt} + w.freeBytes;
        std::memmove(store.bytes + after + (capacity - old), store.bytes + after, old - after);
        w.freeBytes = static_cast<uint32_t>(w.freeBytes + (capacity - old));
    }
    return true;
}

// Room in window `index`'s store for a text of `length` bytes (final 26 included).
bool StoreFits(int index, size_t length) {
    const size_t need = length + 2;
    TextStore& store = Stores[index];
    if (need <= store.capacity) return true;
    if (need > Windows.storeLimit) return false;
    const size_t gap = length / 16 > LeastGapBytes ? length / 16 : LeastGapBytes;
    size_t grown = (need + gap + 4095) & ~size_t{4095};  // whole pages
    if (grown > Windows.storeLimit) grown = Windows.storeLimit;
    return ResizeStore(index, grown) || ResizeStore(index, need);
}

// The index of window w in the table.
int IndexOf(const VaviWindow& w) { return static_cast<int>(&w - Windows.windows); }

// Window w's gap to stand before offset `at` (1..length + 2), moving the
// bytes between; at length + 2 the text is flat again.
void MoveGap(const VaviWindow& w, uint32_t at) {
    if (w.freeAt == FlatText) {
        if (at >= w.length + 2u) return;
        w.freeAt = w.length + 2u;
        w.freeBytes = static_cast<uint32_t>(Stores[IndexOf(w)].capacity - w.length - 2u);
    }
    uint8_t* t = w.text;
    if (at < w.freeAt) std::memmove(t + at + w.freeBytes, t + at, w.freeAt - at);
    else std::memmove(t + w.freeAt, t + w.freeAt + w.freeBytes, at - w.freeAt);
    w.freeAt = at;
    if (at >= w.length + 2u) {
        w.freeAt = FlatText;
        w.freeBytes = 0;
    }
}

// Appends e to w's edits, joined to the last one where the two read as one
// change: typing on, Backspace or Del again, overwriting on.
void Record(VaviWindow& w, Edit&& e) {
    if (!w.edits.empty()) {
        Edit& last = w.edits.back();
        const size_t lastEnd = last.offset + last.inserted.size();
        // Typing on: after "ab" inserted at 5, lastEnd is 7, so an insertion at 7 extends the same
        // edit.
        if (e.removed.empty() && last.removed.empty() && e.offset == lastEnd) {
            last.inserted += e.inserted;
            return;
        }
        if (e.inserted.empty() && last.inserted.empty()) {
            // Del again: the text closed up, so the next byte removed has the same offset and goes
            // behind the earlier ones.
            if (e.offset == last.offset) {
                last.removed += e.removed;
                return;
            }
            // Backspace again: removing 1 byte at 8 after a removal at 9 puts the byte in front
            // and moves the edit's offset to 8.
            if (e.offset + e.removed.size() == last.offset) {
                last.offset = e.offset;
                last.removed.insert(0, e.removed);
                return;
            }
        }
        // Only replacements of equal length join here, since the offsets after them have not
        // shifted.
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
    const uint8_t* text = TextSpan(w, w.gapAt, w.gapAt + w.gapLength);
    e.inserted.assign(reinterpret_cast<const char*>(text + w.gapAt), w.gapLength);
    w.gapLength = 0;
    Record(w, std::move(e));
}

// n bytes of room at `at`, its bytes then standing at w.text + at: the gap
// moved to `at` and shortened at its start, or, with the text flat, the
// bytes from `at` on moved up.
void MakeRoom(VaviWindow& w, uint32_t at, uint32_t n) {
    if (Windows.keepGap) {
        MoveGap(w, at);  // at <= length: the gap stands inside the text
        w.freeAt += n;
        w.freeBytes -= n;
        w.length = static_cast<uint32_t>(w.length + n);
        return;
    }
    Flat(w);
    std::memmove(w.text + at + n, w.text + at, static_cast<size_t>(w.length) - at + 1);
    w.length = static_cast<uint32_t>(w.length + n);
    w.text[w.length + 1] = 0;
}
}  // namespace

const uint8_t* TextSpan(const VaviWindow& w, uint32_t from, uint32_t to) {
    if (to <= w.freeAt) return w.text;
    if (from >= w.freeAt) return w.text + w.freeBytes;
    // A span to the text's end always leaves the gap before it: a pointer
    // taken for a scan from the gap on stays good while the scan asks for
    // spans of its own.
    if (to > w.length || w.freeAt - from <= to - w.freeAt) {
        MoveGap(w, from);
        return w.text + w.freeBytes;
    }
    MoveGap(w, to);
    return w.text;
}

uint8_t* WritableSpan(const VaviWindow& w, uint32_t from, uint32_t to) {
    const uint8_t* p = TextSpan(w, from, to);
    return w.text + (p - w.text);
}

uint8_t* Flat(const VaviWindow& w) {
    if (w.freeAt != FlatText) MoveGap(w, w.length + 2u);
    return w.text;
}

void FlattenWindows() {
    for (int i = 1; i <= MaxWindows; ++i)
        if (Windows.windows[i].text != nullptr) Flat(Windows.windows[i]);
}

std::string TextCopy(const VaviWindow& w, uint32_t from, uint32_t to) {
    const uint32_t split = from < w.freeAt ? (to < w.freeAt ? to : w.freeAt) : from;
    std::string s(reinterpret_cast<const char*>(w.text + from), split - from);
    if (split < to)
        s.append(reinterpret_cast<const char*>(w.text + split + w.freeBytes), to - split);
    return s;
}

uint32_t CountCrs(const VaviWindow& w, uint32_t from, uint32_t to) {
    // The two pieces around the gap, each counted sixty-four bytes a step.
    const uint32_t split = from < w.freeAt ? (to < w.freeAt ? to : w.freeAt) : from;
    size_t crs = split > from ? CountByte(w.text + from, split - from, Cr) : 0;
    if (split < to) crs += CountByte(w.text + split + w.freeBytes, to - split, Cr);
    return static_cast<uint32_t>(crs);
}

void AllocateWindowBuffers() {
    for (int w = 1; w <= MaxWindows; ++w) {
        Windows.windows[w].freeAt = FlatText;
        Windows.windows[w].freeBytes = 0;
        // A store grown for a large text goes back to the small one.
        if (Stores[w].capacity != TextBufferBytes) {
            std::free(Stores[w].bytes);
            Stores[w] = TextStore{};
            if (!ResizeStore(w, TextBufferBytes)) std::abort();  // the start-up's own 64 KB
        }
        Windows.windows[w].text = Stores[w].bytes;
        ClearWindow(w);
    }
    Windows.windowCount = MaxWindows;
    Windows.currentWindow = 1;
}

bool OpenGap(uint32_t at, uint32_t n) {
    VaviWindow& w = Cur();
    // A gap can open in front of any byte, the final 26 included, but nowhere else.
    assert(at >= 1 && at <= w.length);
    if (at < 1 || at > w.length) return false;
    if (TextRoom(w) < n || !StoreFits(Windows.currentWindow, size_t{w.length} + n))
        return ShowError(ErrNotEnoughMemory);
    RecordGap(w);
    MakeRoom(w, at, n);
    w.gapAt = at;
    w.gapLength = n;
    if (w.mark >= at && w.mark != 0) w.mark = static_cast<uint32_t>(w.mark + n);
    for (int i = 1; i <= w.savedCount; ++i)
        if (w.savedPositions[i] >= at)
            w.savedPositions[i] = static_cast<uint32_t>(w.savedPositions[i] + n);
    w.modified = true;
    return true;
}

bool WidenGap(uint32_t n) {
    VaviWindow& w = Cur();
    assert(w.gapLength != 0);
    if (w.gapLength == 0) return false;
    if (TextRoom(w) < n || !StoreFits(Windows.currentWindow, size_t{w.length} + n)) return false;
    const uint32_t end = w.gapAt + w.gapLength;
    MakeRoom(w, end, n);
    w.gapLength += n;
    if (w.mark >= end && w.mark != 0) w.mark += n;
    for (int i = 1; i <= w.savedCount; ++i)
        if (w.savedPositions[i] >= end) w.savedPositions[i] += n;
    return true;
}

void DeleteBytes(uint32_t at, uint32_t n) {
    VaviWindow& w = Cur();
    // The final 26 is never removed: at + n <= length.
    assert(at >= 1 && at + n <= w.length);
    if (at < 1 || at > w.length) return;
    if (at + n > w.length) n = static_cast<uint32_t>(w.length - at);
    if (w.gapLength != 0 && at >= w.gapAt && at + n <= w.gapAt + w.gapLength) {
        // Bytes of the gap not yet recorded: the gap only shrinks.
        w.gapLength = static_cast<uint32_t>(w.gapLength - n);
    } else if (n != 0) {
        RecordGap(w);
        Edit e;
        e.offset = at;
        e.removed = TextCopy(w, at, at + n);
        Record(w, std::move(e));
    }
    if (Windows.keepGap) {
        // The bytes join the gap: it moves to touch them first.
        if (w.freeAt == FlatText || w.freeAt > at + n) MoveGap(w, at + n);
        else if (w.freeAt < at) MoveGap(w, at);
        if (w.freeAt != FlatText) {
            w.freeAt = at;
            w.freeBytes += n;
        }
        w.length = static_cast<uint32_t>(w.length - n);
    } else {
        Flat(w);
        std::memmove(w.text + at, w.text + at + n, static_cast<size_t>(w.length) - at - n + 1);
        w.length = static_cast<uint32_t>(w.length - n);
        w.text[w.length + 1] = 0;
    }
    if (w.mark >= at && w.mark != 0) {
        if (w.mark < at + n) w.mark = 0;
        else w.mark = static_cast<uint32_t>(w.mark - n);
    }
    for (int i = 1; i <= w.savedCount; ++i) {
        uint32_t& p = w.savedPositions[i];
        if (p >= at) p = p < at + n ? at : static_cast<uint32_t>(p - n);
    }
    w.modified = true;
}

void ReplaceBytes(uint32_t at, const uint8_t* bytes, uint32_t n) {
    VaviWindow& w = Cur();
    assert(at >= 1 && at + n <= w.length);
    if (at < 1 || at + n > w.length || n == 0) return;
    if (!Windows.keepGap) Flat(w);
    if (!(w.gapLength != 0 && at >= w.gapAt && at + n <= w.gapAt + w.gapLength)) {
        RecordGap(w);
        const uint8_t* text = TextSpan(w, at, at + n);
        if (std::memcmp(text + at, bytes, n) != 0) {
            Edit e;
            e.offset = at;
            e.removed.assign(reinterpret_cast<const char*>(text + at), n);
            e.inserted.assign(reinterpret_cast<const char*>(bytes), n);
            Record(w, std::move(e));
        }
    }
    std::memmove(WritableSpan(w, at, at + n) + at, bytes, n);
    w.modified = true;
}

bool ReserveText(size_t length) {
    return length <= MaxTextLength() && StoreFits(Windows.currentWindow, length);
}

std::vector<Edit> TakeEdits(VaviWindow& w) {
    if (w.gapLength == 0 && w.edits.empty()) return {};
    // A gap still pending belongs to this batch, and its bytes are final by now.
    RecordGap(w);
    std::vector<Edit> taken;
    taken.swap(w.edits);
    return taken;
}

void ReturnEdits(VaviWindow& w, std::vector<Edit>&& taken) {
    // Edits recorded in the meantime win over the returned storage.
    if (!w.edits.empty()) return;
    // Clearing keeps the vector's capacity, which the swap then hands to the window.
    taken.clear();
    w.edits.swap(taken);
}

void DropEdits(VaviWindow& w) {
    w.edits.clear();
    // A gap left pending would later be recorded from the bytes of a different text.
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
    w.freeAt = FlatText;
    w.freeBytes = 0;
    w.text[1] = EndOfTextByte;
    w.text[2] = 0;
    w.length = 1;
    w.savedCount = 0;
    DropEdits(w);
    ResetHistory(index);
}
