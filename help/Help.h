// F1 help pages and the Alt+I character table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/KeyCodes.h"

// The original's three pages and the keys added on Linux.
constexpr int HelpPageCount = 4;

// Shows the help pages in turn; CancelFlag tells whether one was left with Esc.
void ShowHelp();
// The lines of help page 1..HelpPageCount, code page 437 bytes, top row first.
std::vector<std::string> HelpPage(int page);
// The page of the common keys, which comes first with keys = common: made
// from the common keys' table (input/CommonKeys.h).
std::vector<std::string> CommonKeysPage();
// The chosen character 0..255, or 279 (Alt+I) when the table was left with Esc.
KeyCode PickCharacter();
