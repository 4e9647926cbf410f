// Keyboard macros: Alt+D records, Alt+1..Alt+0 play.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/KeyCodes.h"

constexpr int MacroCount = 10;
constexpr int MacroMaxKeys = 100;
constexpr int MaxPlayDepth = 10;

struct MacroPlayEntry {
    uint8_t macro = 0;  // 1..10
    uint8_t next = 1;   // index of the next key, 1..101
};

// A key read ahead during playback; a KeyPaste carries its bytes.
struct PendingInput {
    KeyCode key = 0;
    std::string paste;           // the pasted bytes of a KeyPaste
    bool pasteReplaced = false;  // some of them stand for characters without a code page byte
};

struct MacroTable {
    uint16_t keys[MacroCount + 1][MacroMaxKeys + 1] = {};  // keys[m][k], m 1..10, k 1..100
    uint16_t lengths[MacroCount + 1] = {};                 // 0..100, [0] unused
    uint8_t RecordingMacro = 0;                            // macro being recorded, 0 = none
    MacroPlayEntry MacroPlayStack[MaxPlayDepth + 1];       // entries [1..PlayDepth]
    uint8_t PlayDepth = 0;                                 // 0 = nothing plays
    uint32_t playedKeys = 0;                               // keys delivered since playback began
    std::vector<PendingInput> pendingInput;  // keys read ahead during playback, oldest first
};

extern MacroTable Macros;

void CmdDefineMacro();
void CmdPlayMacro(KeyCode key);
