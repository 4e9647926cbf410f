// Placeholder bodies; replaced by the real implementation.
#include "files/DosShell.h"

void RunDosShell() {}
void CmdNewBuffer() {}
