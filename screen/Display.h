// The display refresh: text rows 1-24 and the status line.
#pragma once

#include <string>

void RefreshDisplay();
// The 80 characters of the status line for the current window.
std::string BuildStatusLine();
