// The layout for the terminal: the one place where a new terminal size, or
// the options that shape the screen (screen, line-numbers, hints), take
// effect, and the hint row's keys, made from the command table and the keymap.
#pragma once

#include <vector>

#include "screen/Video.h"

// The layout for the terminal's size and the options in use, put in place:
// the grid takes its size and the hint row its keys. True when the layout
// changed; nothing is drawn.
bool SetScreenLayout();
// SetScreenLayout and, when the layout changed, a full redraw: the top line
// and the first column stay where they still show the cursor. The main loop
// runs it on KeyResize, and the options pop-up after a change.
void ApplyScreenLayout();

// The hint row's keys of the keymap in use: each main command with the key
// that runs it there (F2 Save, or Ctrl+S Save with keys = common).
std::vector<HintKey> HintKeys();
