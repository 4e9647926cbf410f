// The key reader: macro playback and recording, click, timed save, F1 and Alt+I.
#pragma once

#include <cstdint>

#include <string>
#include "platform/KeyCodes.h"
#include "platform/Platform.h"

struct KeyInputState {
    std::string PastedText;      // bytes of the terminal paste delivered as KeyPaste
    bool PasteReplaced = false;  // some of its characters had no code page byte and became "?"
};

extern KeyInputState Input;

KeyCode ReadKeyCode();
KeyCode ReadBiosKey();
void FlushKeyboard();
bool KeyWaiting();
// Minutes since (H,M,S) at (h,m,s) in 16-bit unsigned arithmetic.
uint16_t ElapsedMinutes(uint16_t h, uint16_t m, uint16_t s, uint16_t H, uint16_t M, uint16_t S);
// One pass of the timed auto-save at the given time.
void AutoSaveCheck(const TimeOfDay& now);
