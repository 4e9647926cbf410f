// Saving every changed window to a new file when the terminal goes away.
#pragma once

#include <string>
#include <vector>

// Writes each modified window to its emergency file; returns the names written.
std::vector<std::string> EmergencySave();
