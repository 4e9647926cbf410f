// The platform of a Linux terminal. Only main() includes this header.
#pragma once

#include "platform/Platform.h"

// Sets up the terminal (raw mode, alternate screen, key protocols, signals)
// and returns the platform; false when standard input is not a terminal.
[[nodiscard]] bool StartLinuxPlatform();
Platform* LinuxPlatformInstance();
// Gives the terminal back exactly as it was found.
void StopLinuxPlatform();
