// Start-up and shutdown.
#pragma once

#include <string>

extern const char* const AboutLine;
extern const char* const CreditLine;
extern const char* const TitleMessage;

// argument: the first command-line argument, empty when none.
void Startup(const std::string& argument);
void Shutdown();
