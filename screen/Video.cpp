// Placeholder bodies; replaced by the real implementation.
#include "screen/Video.h"

const ColorSet ColorSetTable[9] = {};
const uint8_t FrameChars[8] = {};
const ColorSet& Colors() { return ColorSetTable[1]; }
Cell& CellAt(int col, int row) { return Screen.cells[(row - 1) * ScreenCols + (col - 1)]; }
void DetectAdapter() {}
uint8_t ReadCursorShape() { return 1; }
void SetCursorShape(uint8_t) {}
void PlaceCursor(int, int) {}
void Beep() {}
SavedArea SaveScreenArea(int, int, int, int) { return {}; }
void RestoreScreenArea(SavedArea&, int, int, int, int) {}
void DrawFrame(int, int, int, int, const uint8_t*) {}
void ClearArea(int, int, int, int) {}
void WriteAtCursor(const std::string&) {}
void WriteLineEnd() {}
void WriteCells(int, int, const std::string&, uint8_t) {}
void ClearScreen(uint8_t) {}
void FlushScreen() {}
