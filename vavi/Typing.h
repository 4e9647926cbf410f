// Typing, line breaks, tabs and single-character deletion.
#pragma once

#include <cstdint>
#include <string>

#include "buffer/Window.h"

void NewLine(TextPos& pos);
void InsertSpaces(TextPos& pos, uint16_t n);
void CmdTypeChar(uint8_t c);
void CmdNewLine();
void CmdTab();
void CmdTabBack();
void CmdToggleInsert();
void CmdDeleteChar();
void CmdBackspace();
// Text pasted by the terminal: one insertion at the cursor, no wrap or indent.
void InsertPastedText(const std::string& bytes);
