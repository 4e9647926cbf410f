// Typing, line breaks, tabs and single-character deletion.
#pragma once

#include <cstdint>
#include <string>

#include "buffer/Window.h"

void NewLine(TextPos& pos);
void InsertSpaces(TextPos& pos, uint32_t n);
// Types character c: a code page byte, which in a UTF-8 window is the
// character its glyph shows (a control byte stays that byte).
void CmdTypeChar(uint8_t c);
// Types a character beyond the code page as its UTF-8; a byte window takes it
// only as the byte of its glyph, and refuses it otherwise.
void CmdTypeUnicode(uint32_t codePoint);
// Types c and the plain characters already waiting behind it as one
// insertion, with the result typing them one by one through CmdTypeChar would
// have; false (nothing done, no key taken) where c must go through CmdTypeChar.
bool TypeCharRun(uint8_t c);
void CmdNewLine();
void CmdTab();
void CmdTabBack();
void CmdToggleInsert();
void CmdDeleteChar();
void CmdBackspace();
// Text pasted by the terminal: one insertion at the cursor, no wrap or indent.
void InsertPastedText(const std::string& bytes);
