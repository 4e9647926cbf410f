// Line, word, paragraph and case commands.
#pragma once

void CmdDeleteLine();
void CmdDeleteWord();
void CmdCentreLine();
void CmdJustifyRight();
// Alt+F: in one pass where it can (vavi/Paragraph.h), else by edits.
void CmdFormatParagraph();
// Alt+F's walk done on the window itself, one edit at a time: each word
// pulled up onto the line of the one before while it fits the wrap length,
// else a line break (with auto-indent) before it. The one pass's reference,
// and the way taken where it cannot go (a text that would pass its room on
// the way, a UTF-8 window with characters beyond ASCII). The wrap length is
// not 0.
void FormatParagraphByEdits();
void CmdToggleCase();
