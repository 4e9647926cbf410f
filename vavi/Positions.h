// The position stack and the bracket command.
#pragma once

void CmdSavePosition();
void CmdGetPosition();
void CmdMatchBracket();
