// Terminal input bytes to PC key codes: a pure parser. It is handed the bytes
// read so far and how long the input has been quiet, and answers with one
// key, "need more", a paste, a terminal reply or a swallowed sequence. It
// never reads a file descriptor and keeps no state between calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/KeyCodes.h"

// Key forms that differ between terminal families, chosen once from TERM.
enum class KeyFamily { Xterm, LinuxConsole, Rxvt };

KeyFamily KeyFamilyForTerm(const char* term);

enum class DecodeKind {
    NeedMore,  // the bytes are the start of a longer form: wait for more
    Key,       // `key` holds a KeyCode
    Paste,     // bytes [pasteStart, pasteStart + pasteLength) were pasted
    Bell,      // a typed character that code page 437 lacks
    Reply,     // the terminal's answer to a query: `reply`, `value`, `value2`
    Ignored,   // a form with no key code (F11, unknown or broken sequences)
};

enum class ReplyKind { None, KeyboardFlags, DeviceAttributes, ModeReport, CursorPosition };

struct Decoded {
    DecodeKind kind = DecodeKind::NeedMore;
    size_t used = 0;  // bytes consumed (0 with NeedMore)
    KeyCode key = 0;  // KeyCode when kind is Key
    ReplyKind reply = ReplyKind::None;
    int value =
        0;  // KeyboardFlags: the flags; ModeReport: the mode number; CursorPosition: the row
    int value2 =
        0;  // ModeReport: the mode's state (1, 2 set; 0, 3, 4 not); CursorPosition: the column
    size_t pasteStart = 0, pasteLength = 0;
};

// A lone ESC is the Esc key once the input has been quiet this long.
constexpr uint32_t EscTimeoutMs = 50;
// An unfinished escape sequence is dropped once the input has been quiet this long.
constexpr uint32_t SequenceTimeoutMs = 500;
// A paste whose end marker never came is delivered after this much quiet.
constexpr uint32_t PasteTimeoutMs = 1000;

// The key a typed character gives: its ASCII code, the code page byte of a
// character of the code page's upper half (é is 82h), else KeyUnicode | the
// code point (also for the characters that only look like the glyph of a
// control byte, such as a heart or an arrow).
KeyCode CharacterKeyCode(uint32_t codePoint);

// The plain printable bytes 20h-7Eh at the start, decoded in one pass: each is
// the key of its own code, which DecodeKey would give one by one. Writes the
// keys to keys[0..] and returns how many bytes (and keys) that was.
size_t DecodePrintableRun(const uint8_t* bytes, size_t length, KeyCode* keys);

// Decodes the first input form in bytes[0..length). idleMs is the time since
// the last of these bytes arrived; it settles a lone ESC and broken forms.
Decoded DecodeKey(const uint8_t* bytes, size_t length, KeyFamily family, uint32_t idleMs);
