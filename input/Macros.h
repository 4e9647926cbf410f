// Keyboard macros: Alt+D records, Alt+1..Alt+0 play.
#pragma once

#include <cstdint>

void CmdDefineMacro();
void CmdPlayMacro(uint16_t key);
