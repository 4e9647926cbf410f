// Placeholder bodies; replaced by the real implementation.
#include "vavi/Positions.h"

void CmdSavePosition() {}
void CmdGetPosition() {}
void CmdMatchBracket() {}
