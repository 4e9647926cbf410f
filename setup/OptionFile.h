// wyn.conf, the user's options as lines "name = value" in the user's
// configuration directory: reading it at start-up (only when it is the user's
// own, as WYN.DAT), and writing changed options back into it with every other
// byte kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "setup/Options.h"

extern const char* const OptionFileName;  // "wyn.conf"
// Larger than this, wyn.conf is neither used nor rewritten, in bytes.
constexpr size_t MaxOptionFileBytes = size_t{256} * 1024;

// What the lines of a wyn.conf text say: "#" starts a comment, blank lines do
// not count, a line "name = value" assigns (names and values in any case).
struct OptionText {
    std::vector<OptionAssignment> assignments;  // the good lines, in order
    std::vector<std::string> problems;          // "wyn.conf line 3: unknown option 'keyz'"
};

OptionText ReadOptionText(std::string_view text);

// The text with each option of `changes` set to its value: the option's last
// line gets the new value in place of the old one and every other byte stays
// as it was; an option without a line gets "name = value" at the end.
std::string RewriteOptionText(std::string_view text, const std::vector<OptionAssignment>& changes);

// The one start-up message for the problems of a text: the first, and how
// many more there are. Empty when there are none.
std::string OptionProblemsNote(const std::vector<std::string>& problems);

// The user's wyn.conf: UserConfigDir() + "/wyn.conf"; empty when there is no
// such directory.
std::string OptionFilePath();

// Start-up: the options of wyn.conf and then those of the command line into
// Options; Options.note says what start-up is to show about the file.
void LoadOptions(const std::vector<OptionAssignment>& commandLine);

// Writes `changes` into wyn.conf (made, and its directory, when missing);
// true when written ("Options saved in ..."), else false after the message or
// the error display.
bool SaveOptions(const std::vector<OptionAssignment>& changes);
