// The position stack, the bracket command and going to a line.
#pragma once

void CmdSavePosition();
void CmdGetPosition();
void CmdMatchBracket();
// Alt+L: asks for a line number and puts the cursor on that line's first column.
void CmdGoToLine();
