// Printing the text or the block, and page eject.
#pragma once

#include <cstdint>

void PrintRange(uint16_t first, uint16_t last);
void CmdPrintFile();
void CmdPrintBlock();
void CmdEjectPage();
