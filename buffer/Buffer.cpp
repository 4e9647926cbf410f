#include "buffer/Buffer.h"

#include <cassert>
#include <cstring>

#include "buffer/Window.h"
#include "platform/Platform.h"
#include "screen/Messages.h"

namespace {
// The window buffers: allocated once for the whole run and never moved.
uint8_t TextBuffers[MaxWindows + 1][TextBufferBytes];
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
    if (MaxTextLength - w.length < n) {
        ShowError(ErrNotEnoughMemory);
        return false;
    }
    std::memmove(w.text + at + n, w.text + at, static_cast<size_t>(w.length - at + 1));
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
    std::memmove(w.text + at, w.text + at + n, static_cast<size_t>(w.length - at - n + 1));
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

void ClearWindow(int index) {
    VaviWindow& w = Windows.windows[index];
    w.fileName.clear();
    w.modified = false;
    w.partiallyRead = false;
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
}
