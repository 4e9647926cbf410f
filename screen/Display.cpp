// Placeholder bodies; replaced by the real implementation.
#include "screen/Display.h"

void RefreshDisplay() {}
std::string BuildStatusLine() { return {}; }
