// Placeholder bodies; replaced by the real implementation.
#include "vavi/LineCmds.h"

void CmdDeleteLine() {}
void CmdDeleteWord() {}
void CmdCentreLine() {}
void CmdJustifyRight() {}
void CmdFormatParagraph() {}
void CmdToggleCase() {}
