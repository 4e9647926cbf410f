// Placeholder bodies; replaced by the real implementation.
#include "vavi/Find.h"

void CmdFind() {}
void CmdReplace() {}
void CmdRepeatFind() {}
