#include "buffer/Buffer.h"

#include "buffer/Characters.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "platform/Platform.h"
#include "screen/Messages.h"

namespace {
// Each window's text store: TextBufferBytes from the start, which a text of
// up to 65,534 bytes never leaves (so it never moves); with large-files = on
// it grows, by half again each time, as far as the text needs. Large stores
// come from the C library's mapped pages, which realloc moves by remapping
// them, not by copying the text.
struct TextStore {
    uint8_t* bytes = nullptr;  // [0] unused, [1..length] the text, [length + 1] a readable spare
    size_t capacity = 0;       // bytes allocated
};
TextStore Stores[MaxWindows + 1];

// Gives window `index` a store of `capacity` bytes, keeping what it holds.
bool ResizeStore(int index, size_t capacity) {
    TextStore& store = Stores[index];
    void* bytes = std::realloc(store.bytes, capacity);
    if (bytes == nullptr) return false;
    store.bytes = static_cast<uint8_t*>(bytes);
    store.capacity = capacity;
    Windows.windows[index].text = store.bytes;
    return true;
}

// Room in window `index`'s store for a text of `length` bytes (final 26 included).
bool StoreFits(int index, size_t length) {
    const size_t need = length + 2;
    TextStore& store = Stores[index];
    if (need <= store.capacity) return true;
    if (need > Windows.storeLimit) return false;
    size_t grown = store.capacity + store.capacity / 2;
    if (grown < need) grown = need;
    grown = (grown + 4095) & ~size_t{4095};  // whole pages
    if (grown > Windows.storeLimit) grown = Windows.storeLimit;
    return ResizeStore(index, grown) || ResizeStore(index, need);
}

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
    std::memmove(w.text + at + n, w.text + at, static_cast<size_t>(w.length) - at + 1);
    w.gapAt = at;
    w.gapLength = n;
    w.length = static_cast<uint32_t>(w.length + n);
    w.text[w.length + 1] = 0;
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
    std::memmove(w.text + end + n, w.text + end, static_cast<size_t>(w.length) - end + 1);
    w.gapLength += n;
    w.length += n;
    w.text[w.length + 1] = 0;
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
        e.removed.assign(reinterpret_cast<const char*>(w.text + at), n);
        Record(w, std::move(e));
    }
    std::memmove(w.text + at, w.text + at + n, static_cast<size_t>(w.length) - at - n + 1);
    w.length = static_cast<uint32_t>(w.length - n);
    w.text[w.length + 1] = 0;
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

bool ReserveText(size_t length) {
    return length <= MaxTextLength() && StoreFits(Windows.currentWindow, length);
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
