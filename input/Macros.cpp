// Placeholder bodies; replaced by the real implementation.
#include "input/Macros.h"

void CmdDefineMacro() {}
void CmdPlayMacro(uint16_t) {}
