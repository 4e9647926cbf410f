// Undo (Alt+U, Alt+Backspace) and redo (Alt+O) of the current window.
#pragma once

void CmdUndo();
void CmdRedo();
