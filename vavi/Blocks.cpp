// Placeholder bodies; replaced by the real implementation.
#include "vavi/Blocks.h"

bool CopyBlock() { return false; }
void DeleteBlock() {}
void PasteBlock() {}
void CmdPutMark() {}
void CmdEraseMark() {}
void CmdCutBlock() {}
void CmdDeleteBlock() {}
void CmdCopyBlock() {}
void CmdCompareBlock() {}
void CmdPasteBlock() {}
