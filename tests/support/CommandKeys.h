// The command keys the random-key tests draw from.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/KeyCodes.h"

// Every command key except those that leave the editor or reach the file
// system, the printer, the shell or the setup file; with undo, also Alt+U,
// Alt+O and Alt+Backspace.
const std::vector<KeyCode>& EditorCommandKeys(bool withUndo = true);
// The same for keys = common: those keys, the common keys whose commands are
// among them (Ctrl+F, Ctrl+C, F3, Ctrl+A, ...; Ctrl+Z and Ctrl+Y with undo)
// and the selecting Shift keys.
const std::vector<KeyCode>& CommonCommandKeys(bool withUndo = true);
// A random byte to type as a key: itself, unless keys = common reads it as a
// command that is not among the keys above (Ctrl+S, Ctrl+Q, ...): then 'x'.
KeyCode TypedKey(uint8_t byte, bool commonKeys, bool withUndo = true);
// How many random keys a property test plays: WYN_PROPERTY_KEYS when it is a
// positive number, else byDefault.
long PropertyKeyCount(long byDefault);
