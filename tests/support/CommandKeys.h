// The command keys the random-key tests draw from.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/KeyCodes.h"

// Every command key except those that leave the editor or reach the file
// system, the printer, the shell or the setup file; with undo, also Alt+U,
// Alt+O and Alt+Backspace.
const std::vector<KeyCode>& EditorCommandKeys(bool withUndo = true);
// How many random keys a property test plays: WYN_PROPERTY_KEYS when it is a
// positive number, else byDefault.
long PropertyKeyCount(long byDefault);
