// Placeholder bodies; replaced by the real implementation.
#include "vavi/Typing.h"

void NewLine(TextPos&) {}
void InsertSpaces(TextPos&, uint16_t) {}
void CmdTypeChar(uint8_t) {}
void CmdNewLine() {}
void CmdTab() {}
void CmdTabBack() {}
void CmdToggleInsert() {}
void CmdDeleteChar() {}
void CmdBackspace() {}
void InsertPastedText(const std::string&) {}
