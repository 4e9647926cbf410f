// Placeholder bodies; replaced by the real implementation.
#include "files/Picker.h"

std::string PickFile(const std::string& pattern) { return pattern; }
bool MaskMatches(const std::string&, const std::string&) { return false; }
