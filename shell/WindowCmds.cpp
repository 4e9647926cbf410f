// Placeholder bodies; replaced by the real implementation.
#include "shell/WindowCmds.h"

void CmdNextWindow() {}
void CmdPrevWindow() {}
void CmdWindow1() {}
void CmdExit(uint16_t&) {}
