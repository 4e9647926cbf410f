// Placeholder bodies; replaced by the real implementation.
#include "print/Print.h"

void PrintRange(uint16_t, uint16_t) {}
void CmdPrintFile() {}
void CmdPrintBlock() {}
void CmdEjectPage() {}
