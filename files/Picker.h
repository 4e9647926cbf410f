// The file picker for names with wildcards.
#pragma once

#include <string>

std::string PickFile(const std::string& pattern);
// Shell-style match of name against mask; a mask ending in ".*" also takes names without a dot.
bool MaskMatches(const std::string& mask, const std::string& name);
