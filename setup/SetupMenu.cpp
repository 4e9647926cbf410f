// Placeholder bodies; replaced by the real implementation.
#include "setup/SetupMenu.h"

void SetupMenu() {}
