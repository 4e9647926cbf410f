// Motion over the current window's text, keeping line and column exact.
#pragma once

#include <cstdint>

#include "buffer/Window.h"
#include "platform/KeyCodes.h"

bool IsWordSeparator(uint8_t b);
void LineStart(TextPos& pos);
void LineEnd(TextPos& pos);
void ComputeColumn(TextPos& pos);
void CharsRight(TextPos& pos, uint32_t n);
void CharsLeft(TextPos& pos, uint32_t n);
// pos at offset of the current text, its line counted by the CRs passed and
// its column afresh: a jump of any length at the cost of one byte scan.
void MoveToOffset(TextPos& pos, uint32_t offset);
void NextLineStart(TextPos& pos);
void PrevLineStart(TextPos& pos);
void WordRight(TextPos& pos);
void WordLeft(TextPos& pos);
// Moves pos right along its line in w until `column`, stopping at the line's end.
void WalkToColumn(const VaviWindow& w, TextPos& pos, uint32_t column);

// Motion commands on the current window's cursor.
void CmdCharLeft();
void CmdCharRight();
void CmdLineUp();
void CmdLineDown();
// A page is `lines` lines: the screen's text rows less one.
void CmdPageUp(int lines);
void CmdPageDown(int lines);
void CmdLineHome();
void CmdLineEnd();
void CmdScreenTop();
// The last text row: `lines` is a page, the text rows less one.
void CmdScreenBottom(int lines);
void CmdTextStart();
void CmdTextEnd();
void CmdWordLeft();
void CmdWordRight();

// After every dispatch: vertical keys walk out to wantedColumn, others set it.
void ApplyWantedColumn(VaviWindow& w, KeyCode key);
