// The key reader: macro playback and recording, click, timed save, F1 and Alt+I.
#pragma once

#include <cstdint>

#include <string>
#include "platform/KeyCodes.h"
#include "platform/Platform.h"

struct KeyInputState {
    std::string PastedText;        // bytes of the terminal paste delivered as KeyPaste
    bool PasteReplaced = false;    // some of its characters had no code page byte and became "?"
    bool keyFromKeyboard = false;  // the key ReadKeyCode gave last came straight from the
                                   // keyboard: not played, read ahead or picked from a table
    bool keyPicked = false;        // the key ReadKeyCode gave last was picked from the
                                   // character table (Alt+I)
    bool keyRecorded = false;      // the key ReadKeyCode gave last went into the macro
                                   // being recorded, as its last key
    bool resizePending = false;    // the terminal's size changed during a wait outside the
                                   // main loop's: the main loop's next read gives KeyResize
    bool toldNoUtf8 = false;       // row 25 has said that the terminal shows no UTF-8
};

// Said once where the terminal has shown that it misreads UTF-8.
inline constexpr const char* NoUtf8Message =
    "This terminal does not show UTF-8: set a UTF-8 locale for it";

extern KeyInputState Input;

KeyCode ReadKeyCode();
// ReadKeyCode for the main loop, which reads the keys of commands: there the
// selecting Shift keys stay themselves with keys = common, and in either
// keymap when a macro plays them. Every other reader gets the keys without
// Shift, as it always has.
KeyCode ReadCommandKey();
KeyCode ReadBiosKey();
// ReadKeyCode and ReadBiosKey for the readers that act on the mouse (the
// menus, the file picker, the character table): these also give the mouse
// keys (KeyMouse), which every other reader never sees. The main loop's
// ReadCommandKey gives them too. With mouse = off there are none.
KeyCode ReadKeyCodeOrMouse();
KeyCode ReadBiosKeyOrMouse();
// The keys already decoded behind the one ReadKeyCode gave last, for typing a
// run of characters as one insertion: those that are the characters
// first..last, as bytes, up to max of them, oldest first, ending before any
// other key; takes none. Nothing while a macro is recorded or played, while
// keys read ahead wait, or once the terminal has gone: each of those keys must
// be read through ReadKeyCode.
size_t PeekTypedCharacters(uint8_t* out, size_t max, KeyCode first, KeyCode last);
// Takes the first n keys PeekTypedCharacters gave, exactly as n calls of
// ReadKeyCode would have read them.
void TakeTypedKeys(size_t n);
void FlushKeyboard();
bool KeyWaiting();
// Minutes since (H,M,S) at (h,m,s) in 16-bit unsigned arithmetic.
uint16_t ElapsedMinutes(uint16_t h, uint16_t m, uint16_t s, uint16_t H, uint16_t M, uint16_t S);
// One pass of the timed auto-save at the given time.
void AutoSaveCheck(const TimeOfDay& now);
// Milliseconds from `now` until the timed save comes due for a window, -1
// when none will without a further change (a change comes with a key, after
// which the wait is worked out again).
int AutoSaveDueInMs(const TimeOfDay& now);
// The nearer of two waits in ms, -1 standing for "no limit".
int NearerWait(int a, int b);
// How long the key reader may wait for input, in ms (-1: without limit): until
// the next thing due while no key comes. Today that is the timed save alone;
// `now` is the time of day it was checked at, null when it was not read. Any
// other thing that must run after a spell without keys joins with NearerWait.
int KeyWaitLimitMs(const TimeOfDay* now);
