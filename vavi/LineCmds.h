// Line, word, paragraph and case commands.
#pragma once

void CmdDeleteLine();
void CmdDeleteWord();
void CmdCentreLine();
void CmdJustifyRight();
void CmdFormatParagraph();
void CmdToggleCase();
