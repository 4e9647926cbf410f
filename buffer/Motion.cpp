// Placeholder bodies; replaced by the real implementation.
#include "buffer/Motion.h"

bool IsWordSeparator(uint8_t) { return false; }
void LineStart(TextPos&) {}
void LineEnd(TextPos&) {}
void ComputeColumn(TextPos&) {}
void CharsRight(TextPos&, uint16_t) {}
void CharsLeft(TextPos&, uint16_t) {}
void NextLineStart(TextPos&) {}
void PrevLineStart(TextPos&) {}
void WordRight(TextPos&) {}
void WordLeft(TextPos&) {}
void CmdCharLeft() {}
void CmdCharRight() {}
void CmdLineUp() {}
void CmdLineDown() {}
void CmdPageUp() {}
void CmdPageDown() {}
void CmdLineHome() {}
void CmdLineEnd() {}
void CmdScreenTop() {}
void CmdScreenBottom() {}
void CmdTextStart() {}
void CmdTextEnd() {}
void CmdWordLeft() {}
void CmdWordRight() {}
void ApplyWantedColumn(VaviWindow&, uint16_t) {}
