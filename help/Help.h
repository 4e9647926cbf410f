// F1 help pages and the Alt+I character table.
#pragma once

#include <cstdint>

void ShowHelp();
uint16_t PickCharacter();
