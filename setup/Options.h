// The options of the user's own: one table of every option (its name, its
// values, its default and the default `profile = linux` gives it, a line
// that says what it does) and the record of the values in use, each with where
// it came from. The file reader, `-o`, `wyn --options`, the Alt+K pop-up and
// the README's table all work from the table; the editor reads a value
// through OptionIs / OptionValue, which are an array look-up.
//
// Adding an option is one row here plus the code that reads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t MaxOptionValues = 4;

// An option is a choice of named values, or a number of a range (its values
// then none, lowest..highest given instead). A value in use is an index in
// either kind: into the names, or the number less lowest.
struct OptionSpec {
    const char* name;         // as written in wyn.conf, lower case
    const char* description;  // one line, for --help, the README and the pop-up's row 25
    std::array<const char*, MaxOptionValues> values;  // in the order Enter steps through
    uint8_t defaultValue;                             // index of a value
    uint8_t linuxValue;   // index of a value: the default under profile = linux
    uint8_t lowest = 0;   // a range's smallest number
    uint8_t highest = 0;  // a range's largest number
    // A number of a range rather than a choice of names.
    constexpr bool IsRange() const { return values[0] == nullptr; }
    // The values given: 2..MaxOptionValues names, or the numbers of the range.
    constexpr uint8_t ValueCount() const {
        if (IsRange()) return static_cast<uint8_t>(highest - lowest + 1);
        uint8_t n = 0;
        while (n < MaxOptionValues && values[n] != nullptr) ++n;
        return n;
    }
};

// The table. The first row is the profile, whose value chooses the defaults
// of all the others.
// clang-format off
inline constexpr OptionSpec OptionTable[] = {
    {"profile", "the defaults of the others: the editor's own, or Linux ones",
     {"dos", "linux"}, 0, 1},
    {"keys", "the editor's own keys, or Ctrl+S, Ctrl+C, Shift+arrows...",
     {"dos", "common"}, 0, 1},
    {"clipboard", "copies and cuts also reach the desktop's clipboard",
     {"off", "osc52"}, 0, 1},
    {"new-files", "a new file: CR LF and a byte 26, or LF and UTF-8",
     {"dos", "linux"}, 0, 1},
    {"eof-byte", "the final byte 26: always in a byte window, or where the file had one",
     {"always", "as-read"}, 0, 1},
    {"final-newline", "a Linux file that ended with a line end keeps one",
     {"as-typed", "keep"}, 0, 1},
    {"screen", "the text takes the whole terminal, or the 80 x 25 screen in its middle",
     {"terminal", "80x25"}, 0, 0},
    {"line-numbers", "each text line's number in a column left of the text",
     {"off", "on"}, 0, 0},
    {"hints", "the row above the status line shows the main keys",
     {"off", "on"}, 0, 0},
    {"tabs", "the Tab key in a Linux file: a tab if tabs indent it, spaces, or a tab",
     {"auto", "spaces", "tab"}, 0, 0},
    {"tab-width", "cells to a tab stop in a Linux file; 0 shows a tab as one glyph",
     {}, 8, 8, 0, 16},
    {"large-files", "a window holds 65,534 bytes, or any file up to 4 GiB as memory allows",
     {"off", "on"}, 0, 1},
    {"regex", "the texts of find and replace are regular expressions (PCRE2's syntax)",
     {"off", "on"}, 0, 0},
    {"highlight-matches", "after a find, every match on the screen is drawn in the match colour",
     {"off", "on"}, 0, 1},
    {"mouse", "clicks, drags and the wheel reach the editor (Shift keeps the terminal's selection)",
     {"off", "on"}, 0, 0},
};
// clang-format on

constexpr size_t OptionCount = std::size(OptionTable);
constexpr size_t ProfileOption = 0;  // the row of `profile`
constexpr uint8_t ProfileLinux = 1;  // its value `linux`

// Where a value in use came from.
enum class OptionSource : uint8_t {
    Default,      // the table's default
    Profile,      // the default `profile = linux` gives
    File,         // a line of wyn.conf (its number in OptionState::line)
    CommandLine,  // -o / --option
    Menu,         // changed in the Alt+K pop-up
};

struct OptionState {
    std::array<uint8_t, OptionCount> value{};  // index into the row's values
    std::array<OptionSource, OptionCount> source{};
    std::array<uint32_t, OptionCount> line{};  // 1-based wyn.conf line of a File value, else 0
    std::string
        note;  // shown once at start-up: the bad lines of wyn.conf, or why it was passed over
};

extern OptionState Options;

// An option and one of its values, both found by name while compiling:
// Opt("keys", "common"). A name that is not in the table does not compile.
struct OptionChoice {
    uint8_t option;  // row of the table
    uint8_t value;   // index into its values
};

consteval OptionChoice Opt(std::string_view name, std::string_view value) {
    for (size_t i = 0; i < OptionCount; ++i) {
        if (name != OptionTable[i].name || OptionTable[i].IsRange()) continue;
        for (uint8_t v = 0; v < OptionTable[i].ValueCount(); ++v)
            if (value == OptionTable[i].values[v]) return {static_cast<uint8_t>(i), v};
    }
    throw "no such option or value";  // not a constant expression: the call does not compile
}

inline bool OptionIs(OptionChoice c) { return Options.value[c.option] == c.value; }

// The row of an option of numbers, found by name while compiling.
consteval uint8_t OptNumber(std::string_view name) {
    for (size_t i = 0; i < OptionCount; ++i)
        if (name == OptionTable[i].name && OptionTable[i].IsRange()) return static_cast<uint8_t>(i);
    throw "no such option of numbers";  // not a constant expression: the call does not compile
}

// The number in use of the option of numbers in row `option`.
inline int OptionNumber(uint8_t option) {
    return OptionTable[option].lowest + Options.value[option];
}

// Value v of a row as wyn.conf writes it: its name, or its number.
std::string OptionValueText(const OptionSpec& spec, uint8_t v);

// The table's defaults, every one from its Default.
OptionState DefaultOptions();

// Every option that takes its value from the profile (a Default or Profile
// value) gets the default the profile in `state` gives it.
void ApplyProfile(OptionState& state);

// The option's next value, the last one followed by the first, as a value
// the user chose; after the profile the options it decides follow it.
void StepOption(OptionState& state, size_t option);

// One value given for an option, by a line of wyn.conf or on the command line.
struct OptionAssignment {
    uint8_t option = 0;
    uint8_t value = 0;
    OptionSource source = OptionSource::File;
    uint32_t line = 0;  // the wyn.conf line, 0 on the command line
};

// "name = value" (or "name=value") read against the table: true with `out` set,
// else false with `problem` saying what is wrong ("unknown option 'keyz'").
// Names and values are compared without regard to case; blanks around them go.
bool ParseOptionAssignment(std::string_view text, OptionAssignment& out, std::string& problem);

// The values in use: the profile as given (the command line over the file,
// a later line over an earlier one), then every other option as given, else
// the profile's default for it. A line for a single option wins over the
// profile wherever it stands.
void ResolveOptions(const std::vector<OptionAssignment>& assignments, OptionState& out);

// Takes every -o NAME=VALUE (also -oNAME=VALUE, --option NAME=VALUE and
// --option=NAME=VALUE) out of the arguments before "--", leaving the others
// in their order, and adds them to `out` as command-line values. False, with
// `refused` saying which and why, for one that is not right.
bool TakeOptionArguments(int& argc, char** argv, std::vector<OptionAssignment>& out,
                         std::string& refused);

// Where a value came from, as `wyn --options` says it: "default",
// "profile linux", "wyn.conf line 3", "command line", "changed".
std::string OptionSourceText(const OptionState& state, size_t option);

// The lines `wyn --options` prints: each option, its value and where it came
// from, as lines of wyn.conf ("keys          = common    # profile linux").
std::vector<std::string> OptionListing(const OptionState& state);
