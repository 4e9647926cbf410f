// Start-up and shutdown.
#pragma once

#include <string>

extern const char* const AboutLine;
extern const char* const CreditLine;
extern const char* const TitleMessage;

// argument: the first command-line argument, empty when none.
// recover: a journal found for the file is replayed without a question (`--recover FILE`).
void Startup(const std::string& argument, bool recover = false);
void Shutdown();
