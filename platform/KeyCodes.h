// KeyCode values: 0..255 characters as typed, 256 + scan code for keys without
// a character, and the five dedicated keys Backspace, Tab, Ctrl+Enter, Enter, Esc.
#pragma once

#include <cstdint>

using KeyCode = uint16_t;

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
constexpr KeyCode KeyAlt1 = 376, KeyAlt0 = 385;  // Alt+1..Alt+9 = 376..384, Alt+0 = 385

// Not a key of the keyboard: the terminal pasted text, held in Input.PastedText.
constexpr KeyCode KeyPaste = 0xFFFF;
