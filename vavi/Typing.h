// Typing, line breaks, tabs and single-character deletion.
#pragma once

#include <cstdint>
#include <string>

#include "buffer/Window.h"

void NewLine(TextPos& pos);
void InsertSpaces(TextPos& pos, uint16_t n);
void CmdTypeChar(uint8_t c);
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
