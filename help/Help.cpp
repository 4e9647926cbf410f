// Placeholder bodies; replaced by the real implementation.
#include "help/Help.h"

void ShowHelp() {}
