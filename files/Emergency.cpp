// Placeholder bodies; replaced by the real implementation.
#include "files/Emergency.h"

std::vector<std::string> EmergencySave() { return {}; }
