// KeyCode values: 0..255 characters as typed, 256 + scan code for keys without
// a character, the five dedicated keys Backspace, Tab, Ctrl+Enter, Enter, Esc,
// the Shift cursor keys (400-413), three pseudo keys (FFF0h, FFFEh, FFFFh),
// KeyUnicode + a code point for the other characters, and the mouse keys
// (KeyMouse with the event and the cell).
#pragma once

#include <cstdint>

using KeyCode = uint32_t;

constexpr KeyCode KeyBackspace = 264, KeyTab = 265, KeyCtrlEnter = 266, KeyEnter = 269,
                  KeyShiftTab = 271, KeyEsc = 283;
constexpr KeyCode KeyAltW = 273, KeyAltE = 274, KeyAltR = 275, KeyAltT = 276, KeyAltY = 277,
                  KeyAltI = 279, KeyAltP = 281, KeyAltA = 286, KeyAltS = 287, KeyAltD = 288,
                  KeyAltF = 289, KeyAltG = 290, KeyAltJ = 292, KeyAltZ = 300, KeyAltX = 301,
                  KeyAltC = 302, KeyAltN = 305, KeyAltM = 306;
// Undo, redo and go to a line; Alt+Backspace (256 + its scan code) is undo as well.
constexpr KeyCode KeyAltU = 278, KeyAltO = 280, KeyAltL = 294, KeyAltBackspace = 270;
constexpr KeyCode KeyF1 = 315, KeyF2 = 316, KeyF3 = 317, KeyF4 = 318, KeyF5 = 319, KeyF6 = 320,
                  KeyF7 = 321, KeyF8 = 322, KeyF9 = 323, KeyF10 = 324;
constexpr KeyCode KeyShiftF1 = 340, KeyShiftF2 = 341, KeyShiftF3 = 342, KeyShiftF4 = 343,
                  KeyShiftF5 = 344, KeyShiftF6 = 345, KeyShiftF7 = 346, KeyShiftF8 = 347,
                  KeyShiftF9 = 348, KeyShiftF10 = 349;
constexpr KeyCode KeyHome = 327, KeyUp = 328, KeyPgUp = 329, KeyLeft = 331, KeyRight = 333,
                  KeyEnd = 335, KeyDown = 336, KeyPgDn = 337, KeyIns = 338, KeyDel = 339;
constexpr KeyCode KeyCtrlLeft = 371, KeyCtrlRight = 372, KeyCtrlEnd = 373, KeyCtrlPgDn = 374,
                  KeyCtrlHome = 375, KeyCtrlPgUp = 388;
// The top row with Alt: Alt+1..Alt+9, Alt+0 are consecutive (the macro keys).
constexpr KeyCode KeyAlt1 = 376, KeyAlt2 = 377, KeyAlt3 = 378, KeyAlt4 = 379, KeyAlt5 = 380,
                  KeyAlt6 = 381, KeyAlt7 = 382, KeyAlt8 = 383, KeyAlt9 = 384, KeyAlt0 = 385,
                  KeyAltMinus = 386, KeyAltEquals = 387;
// Alt with the letters no command has (256 + the letter's scan code).
constexpr KeyCode KeyAltQ = 272, KeyAltH = 291, KeyAltK = 293, KeyAltV = 303, KeyAltB = 304;
// Ctrl and Alt with F1..F10, consecutive like the plain and Shift ones; no command has them.
constexpr KeyCode KeyCtrlF1 = 350, KeyCtrlF2 = 351, KeyCtrlF3 = 352, KeyCtrlF4 = 353,
                  KeyCtrlF5 = 354, KeyCtrlF6 = 355, KeyCtrlF7 = 356, KeyCtrlF8 = 357,
                  KeyCtrlF9 = 358, KeyCtrlF10 = 359;
constexpr KeyCode KeyAltF1 = 360, KeyAltF2 = 361, KeyAltF3 = 362, KeyAltF4 = 363, KeyAltF5 = 364,
                  KeyAltF6 = 365, KeyAltF7 = 366, KeyAltF8 = 367, KeyAltF9 = 368, KeyAltF10 = 369;

// Not a key of the keyboard: the terminal pasted text, held in Input.PastedText.
constexpr KeyCode KeyPaste = 0xFFFF;
// Not a key of the keyboard: a character was typed that the code page has no byte for.
constexpr KeyCode KeyNotInCharSet = 0xFFFE;
// Not a key of the keyboard: the terminal's size changed while the main loop
// waited for a key; the screen is laid out anew for it.
constexpr KeyCode KeyResize = 0xFFFD;

// Shift with the cursor keys, which the keys of other programs (keys = common)
// select with. The PC keyboard service has no codes of its own for them:
// they are numbered here after the others, and with the editor's own keys the
// key reader hands on the keys without Shift (KeyWithoutShift).
constexpr KeyCode KeyShiftUp = 400, KeyShiftDown = 401, KeyShiftLeft = 402, KeyShiftRight = 403,
                  KeyShiftHome = 404, KeyShiftEnd = 405, KeyShiftPgUp = 406, KeyShiftPgDn = 407,
                  KeyShiftCtrlLeft = 408, KeyShiftCtrlRight = 409, KeyShiftCtrlHome = 410,
                  KeyShiftCtrlEnd = 411, KeyShiftCtrlPgUp = 412, KeyShiftCtrlPgDn = 413;
// Not a key of the keyboard: the whole text selected (Ctrl+A of the common keys).
constexpr KeyCode KeySelectAll = 0xFFF0;

// A selecting Shift key: Shift with a cursor key, alone or with Ctrl.
constexpr bool IsShiftMotionKey(KeyCode key) {
    return key >= KeyShiftUp && key <= KeyShiftCtrlPgDn;
}

// The key without its Shift: Shift+Left is Left, Shift+Ctrl+Home is Ctrl+Home;
// any other key is itself.
constexpr KeyCode KeyWithoutShift(KeyCode key) {
    constexpr KeyCode Plain[] = {KeyUp,       KeyDown,    KeyLeft,     KeyRight,    KeyHome,
                                 KeyEnd,      KeyPgUp,    KeyPgDn,     KeyCtrlLeft, KeyCtrlRight,
                                 KeyCtrlHome, KeyCtrlEnd, KeyCtrlPgUp, KeyCtrlPgDn};
    return IsShiftMotionKey(key) ? Plain[key - KeyShiftUp] : key;
}

// A typed character that is neither ASCII nor one of the code page's upper
// half: KeyUnicode | its code point. Only a UTF-8 window takes it as it is;
// for a byte window the key reader makes it the code page byte whose glyph
// it is (a heart is 03h), or KeyNotInCharSet. Keyboard macros never hold one:
// they keep the 16-bit codes of WYN.DAT.
constexpr KeyCode KeyUnicode = 0x01000000;
constexpr uint32_t CodePointBits = 0x001FFFFF;  // the code point's part of such a key
inline bool IsUnicodeKey(KeyCode key) { return (key & ~CodePointBits) == KeyUnicode; }
inline uint32_t KeyCodePoint(KeyCode key) { return key & CodePointBits; }

// Not a key of the keyboard: a mouse report (the terminal's SGR form), with
// what happened and the cell it happened in packed into the code:
// KeyMouse | event << 20 | row << 10 | column, row and column 1-based and at
// most 1023. Keyboard macros never hold one (it is no 16-bit code).
constexpr KeyCode KeyMouse = 0x02000000;
enum class MouseEvent : uint8_t {
    Press = 1,    // the left button went down
    Drag = 2,     // the pointer moved with the left button down
    Release = 3,  // the left button came up
    WheelUp = 4,
    WheelDown = 5,
};
constexpr int MouseMaxCell = 1023;  // the largest row or column a mouse key holds
constexpr KeyCode MouseKey(MouseEvent event, int column, int row) {
    const auto clamp = [](int v) { return v < 1 ? 1 : (v > MouseMaxCell ? MouseMaxCell : v); };
    return KeyMouse | static_cast<KeyCode>(event) << 20 | static_cast<KeyCode>(clamp(row)) << 10 |
           static_cast<KeyCode>(clamp(column));
}
constexpr bool IsMouseKey(KeyCode key) { return (key & 0xFF000000) == KeyMouse; }
constexpr MouseEvent MouseEventOf(KeyCode key) { return static_cast<MouseEvent>(key >> 20 & 0xF); }
constexpr int MouseColumn(KeyCode key) { return static_cast<int>(key & 0x3FF); }
constexpr int MouseRow(KeyCode key) { return static_cast<int>(key >> 10 & 0x3FF); }
