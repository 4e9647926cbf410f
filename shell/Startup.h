// Start-up and shutdown.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "setup/Options.h"

extern const char* const AboutLine;
extern const char* const CreditLine;
extern const char* const TitleMessage;

constexpr size_t MaxCommandLineFiles = 3;  // windows A, B and C

// names: the files of the command line (at most three), read into windows A,
// B and C in turn; A is current afterwards. keepBytes: files are read and
// written without converting their format (--bytes). recover: a journal found
// for a file is replayed without a question (`--recover FILE`). options: the
// command line's -o values, over those of wyn.conf.
void Startup(const std::vector<std::string>& names, bool keepBytes = false, bool recover = false,
             const std::vector<OptionAssignment>& options = {});
// argument: one file name, empty when none.
void Startup(const std::string& argument, bool keepBytes = false);
void Shutdown();
