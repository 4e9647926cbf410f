// Placeholder bodies; replaced by the real implementation.
#include "shell/Dispatch.h"

void MainLoop() {}
void Dispatch(uint16_t&) {}
bool IsAssignedKey(uint16_t) { return false; }
void CmdAbout() {}
