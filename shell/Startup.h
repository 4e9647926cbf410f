// Start-up and shutdown.
#pragma once

#include <string>

extern const char* const AboutLine;
extern const char* const CreditLine;
extern const char* const TitleMessage;

// argument: the first command-line argument, empty when none; keepBytes: files
// are read and written without converting their format (--bytes).
void Startup(const std::string& argument, bool keepBytes = false);
void Shutdown();
