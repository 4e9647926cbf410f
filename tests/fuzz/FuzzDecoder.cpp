// The key decoder from raw terminal bytes: every key it gives is a code of the
// key table, every answer but "need more" consumes input, and once the input
// has been quiet long enough nothing is left waiting for more.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/KeyCodes.h"
#include "platform/KeyDecoder.h"

namespace {

// Characters, the five dedicated keys, Alt+Backspace (256 + its scan code 14),
// 256 + the scan code of a PC key without a character (Shift+Tab 15 up to the
// last extended code 139), the selecting Shift keys, a character beyond the
// code page as KeyUnicode with a code point a character can have (no C1
// control, no surrogate), and a mouse key of one of its events in a cell.
bool IsTableKey(KeyCode k) {
    if (k < 256 || IsShiftMotionKey(k)) return true;
    if (IsMouseKey(k)) {
        const auto e = static_cast<int>(MouseEventOf(k));
        return k == MouseKey(MouseEventOf(k), MouseColumn(k), MouseRow(k)) &&
               e >= static_cast<int>(MouseEvent::Press) &&
               e <= static_cast<int>(MouseEvent::WheelDown) && MouseColumn(k) >= 1 &&
               MouseRow(k) >= 1;
    }
    if (IsUnicodeKey(k)) {
        const uint32_t cp = KeyCodePoint(k);
        return cp >= 0xA0 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF) &&
               CharacterKeyCode(cp) == k;
    }
    switch (k) {
        case 264:
        case 265:
        case 266:
        case 269:
        case 270:
        case 283: return true;
        default: break;
    }
    return k >= 256 + 15 && k <= 256 + 139;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const KeyFamily families[] = {KeyFamily::Xterm, KeyFamily::LinuxConsole, KeyFamily::Rxvt};
    KeyFamily family = families[data[0] % 3];
    const uint8_t* bytes = data + 1;
    size_t length = size - 1;
    size_t at = 0;
    while (at < length) {
        // First as if more input might follow, then as after a long quiet.
        Decoded d = DecodeKey(bytes + at, length - at, family, 0);
        if (d.kind == DecodeKind::NeedMore) d = DecodeKey(bytes + at, length - at, family, 60000);
        FUZZ_CHECK(d.kind != DecodeKind::NeedMore);
        FUZZ_CHECK(d.used > 0 && d.used <= length - at);
        if (d.kind == DecodeKind::Key) FUZZ_CHECK(IsTableKey(d.key));
        if (d.kind == DecodeKind::Paste) FUZZ_CHECK(d.pasteStart + d.pasteLength <= d.used);
        at += d.used;
    }
    return 0;
}
