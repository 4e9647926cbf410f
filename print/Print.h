// Printing the text or the block, and page eject.
#pragma once

#include <cstdint>

void PrintRange(uint32_t first, uint32_t last);
void CmdPrintFile();
void CmdPrintBlock();
void CmdEjectPage();
