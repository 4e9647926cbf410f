// Blocks and the paste buffer shared by all windows.
#pragma once

[[nodiscard]] bool CopyBlock();
void DeleteBlock();
void PasteBlock();
void CmdPutMark();
void CmdEraseMark();
void CmdCutBlock();
void CmdDeleteBlock();
void CmdCopyBlock();
void CmdCompareBlock();
void CmdPasteBlock();
