// Find (F4), find and replace (Shift+F4), repeat (Alt+R).
#pragma once

void CmdFind();
void CmdReplace();
void CmdRepeatFind();
