// The options' table and the values in use: one assignment read (every name
// and value of the table, and what is wrong with the others), the lines of a
// wyn.conf, the profile against single options, -o on the command line,
// `wyn --options`, the pop-up's step, and the README's table, which must be
// the table's own.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "setup/OptionFile.h"
#include "setup/Options.h"

namespace {

// Works on ASCII letters alone, whatever the locale, so bytes beyond ASCII pass through as they
// are. The tests need it to show that names and values are matched without regard to case.
std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Walks the table by value index and feeds the text that OptionValueText gives for an index back
// to the parser, so printing and parsing must be inverses. For keys and dos the three spellings
// are "keys = dos", "keys=dos" and "\tKEYS\t=  DOS ": blanks around the name and value don't
// count, and neither does case.
TEST(Options, EveryNameAndValueOfTheTableIsRead) {
    for (size_t i = 0; i < OptionCount; ++i) {
        const OptionSpec& spec = OptionTable[i];
        for (uint8_t v = 0; v < spec.ValueCount(); ++v) {
            const std::string name = spec.name, value = OptionValueText(spec, v);
            for (const std::string& text : {name + " = " + value, name + "=" + value,
                                            "\t" + Upper(name) + "\t=  " + Upper(value) + " "}) {
                SCOPED_TRACE(text);
                OptionAssignment a;
                std::string problem;
                ASSERT_TRUE(ParseOptionAssignment(text, a, problem)) << problem;
                EXPECT_EQ(a.option, i);
                // What the parser stores is the index of the value within its option, not its text
                // or number; for an option with a range the index counts from the lowest number.
                EXPECT_EQ(a.value, v);
            }
        }
    }
}

// The messages are compared whole, since they are what the user gets to read. The rows show how a
// text is cut: the first '=' splits name from value, so "keys = dos = common" has the value 'dos =
// common'. They also show how a quoted piece is made printable: byte 01h becomes '?', and the
// 36-odd characters of the overlong name are cut to 24 with "..." after them.
TEST(Options, WhatIsWrongWithAnAssignmentIsSaid) {
    const struct {
        const char* text;
        const char* problem;
    } rows[] = {
        {"keyz = common", "unknown option 'keyz'"},
        {"keys = comon", "bad value 'comon' for keys (dos or common)"},
        {"keys =", "bad value '' for keys (dos or common)"},
        {"keys = dos = common", "bad value 'dos = common' for keys (dos or common)"},
        {"keys common", "no '=' in 'keys common'"},
        {"= dos", "no option name before '='"},
        {"ke ys = dos", "unknown option 'ke ys'"},
        {"keys\x01 = dos", "unknown option 'keys?'"},
        {"a-name-far-longer-than-any-option = 1", "unknown option 'a-name-far-longer-than-a...'"},
        {"tab-width = 17", "bad value '17' for tab-width (a number 0 to 16)"},
        {"tab-width = -1", "bad value '-1' for tab-width (a number 0 to 16)"},
        {"tab-width = 4.5", "bad value '4.5' for tab-width (a number 0 to 16)"},
        {"tab-width = 0004", "bad value '0004' for tab-width (a number 0 to 16)"},
        {"tab-width =", "bad value '' for tab-width (a number 0 to 16)"},
        {"tabs = 4", "bad value '4' for tabs (auto, spaces or tab)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        OptionAssignment a;
        std::string problem;
        // The contents of the assignment are not looked at after a refusal; callers have the
        // return value and the problem text to go by.
        EXPECT_FALSE(ParseOptionAssignment(row.text, a, problem));
        EXPECT_EQ(problem, row.problem);
    }
}

// Line numbers start at 1 and count blank, comment and bad lines too, so they agree with what an
// editor shows. A bad line is reported and the reading goes on with the next one.
TEST(Options, TheLinesOfAFileGoodBadAndOdd) {
    const std::string text =
        "\xEF\xBB\xBF# the user's options\n"  // 1: a byte-order mark and a comment
        "keys = common   # as elsewhere\r\n"  // 2: a comment after the value, CR LF
        "\n"                                  // 3
        "   \t  \n"                           // 4: blanks only
        "keyz = common\n"                     // 5: unknown
        "clipboard=OSC52\n"                   // 6
        "profile linux\n"                     // 7: no '='
        "eof-byte = sometimes\n"              // 8: bad value
        "# keys = dos\n"                      // 9: a comment only
        "Keys = DOS\n"                        // 10: the last word for keys
        "new-files = linux";                  // 11: no line end at the end
    const OptionText read = ReadOptionText(text);
    struct Expected {
        const char* option;
        const char* value;
        uint32_t line;
    };
    const Expected expected[] = {
        {"keys", "common", 2},
        {"clipboard", "osc52", 6},
        {"keys", "dos", 10},
        {"new-files", "linux", 11},
    };
    // Has to be an ASSERT: the loop below indexes read.assignments by the rows of expected and
    // would run past its end if fewer had been read.
    ASSERT_EQ(read.assignments.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].line);
        const OptionAssignment& a = read.assignments[i];
        EXPECT_STREQ(OptionTable[a.option].name, expected[i].option);
        EXPECT_EQ(OptionValueText(OptionTable[a.option], a.value), expected[i].value);
        EXPECT_EQ(a.line, expected[i].line);
        EXPECT_EQ(a.source, OptionSource::File);
    }
    EXPECT_EQ(read.problems, (std::vector<std::string>{
                                 "wyn.conf line 5: unknown option 'keyz'",
                                 "wyn.conf line 7: no '=' in 'profile linux'",
                                 "wyn.conf line 8: bad value 'sometimes' for eof-byte (always or "
                                 "as-read)",
                             }));
    // The note has room for one problem, so it shows the first and counts the rest: three problems
    // give "(2 more bad lines)". A single problem comes without a count, and an empty list gives
    // an empty note.
    EXPECT_EQ(OptionProblemsNote(read.problems),
              "wyn.conf line 5: unknown option 'keyz' (2 more bad lines)");
    EXPECT_EQ(OptionProblemsNote({"one"}), "one");
    EXPECT_EQ(OptionProblemsNote({}), "");
    // Nothing at all, and a file of nothing but comments, say nothing.
    EXPECT_TRUE(ReadOptionText("").assignments.empty());
    // The second line holds an '=', but after '#' it is a comment and must not be taken for an
    // unknown option 'x'.
    EXPECT_TRUE(ReadOptionText("#\n# x = y\n").problems.empty());
}

OptionAssignment Given(const char* text, OptionSource source, uint32_t line = 0) {
    OptionAssignment a;
    std::string problem;
    EXPECT_TRUE(ParseOptionAssignment(text, a, problem)) << text;
    a.source = source;
    a.line = line;
    return a;
}

TEST(Options, TheProfileGivesTheDefaultsAndASingleOptionWins) {
    constexpr auto File = OptionSource::File, Line = OptionSource::CommandLine;
    const struct {
        const char* name;
        std::vector<OptionAssignment> given;
        const char* keys;    // the value of keys in use
        const char* source;  // where it came from
        const char* newFiles;
    } rows[] = {
        {"nothing", {}, "dos", "default", "dos"},
        {"the profile", {Given("profile = linux", File, 4)}, "common", "profile linux", "linux"},
        {"a line before the profile",
         {Given("keys = dos", File, 1), Given("profile = linux", File, 2)},
         "dos",
         "wyn.conf line 1",
         "linux"},
        {"a line after the profile",
         {Given("profile = linux", File, 1), Given("keys = dos", File, 2)},
         "dos",
         "wyn.conf line 2",
         "linux"},
        {"the profile on the command line",
         {Given("keys = dos", File, 3), Given("profile = linux", Line)},
         "dos",
         "wyn.conf line 3",
         "linux"},
        {"the command line over the file, whatever the order",
         {Given("keys = common", Line), Given("keys = dos", File, 7)},
         "common",
         "command line",
         "dos"},
        {"the last of the file",
         {Given("keys = common", File, 1), Given("keys = dos", File, 2)},
         "dos",
         "wyn.conf line 2",
         "dos"},
        {"the profile undone on the command line",
         {Given("profile = linux", File, 1), Given("profile = dos", Line)},
         "dos",
         "default",
         "dos"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The state starts out as a plain OptionState, not DefaultOptions(), so ResolveOptions
        // itself has to fill in the values that no assignment gives.
        OptionState state;
        ResolveOptions(row.given, state);
        // Opt is used here to find the rows of the two options; the value "dos" in the calls takes
        // no part in the checks.
        const OptionChoice keys = Opt("keys", "dos"), newFiles = Opt("new-files", "dos");
        EXPECT_EQ(OptionValueText(OptionTable[keys.option], state.value[keys.option]), row.keys);
        EXPECT_EQ(OptionSourceText(state, keys.option), row.source);
        EXPECT_EQ(OptionValueText(OptionTable[newFiles.option], state.value[newFiles.option]),
                  row.newFiles);
    }
}

TEST(Options, EveryOptionFollowsTheLinuxProfile) {
    OptionState state;
    ResolveOptions({Given("profile = linux", OptionSource::CommandLine)}, state);
    // Starts at 1 to pass over the first row, the profile itself, whose value comes from the
    // assignment and not from the profile's column.
    for (size_t i = 1; i < OptionCount; ++i) {
        SCOPED_TRACE(OptionTable[i].name);
        EXPECT_EQ(state.value[i], OptionTable[i].linuxValue);
    }
    // The loop compares the resolver with the table's own linuxValue, so a wrong entry in the
    // table would pass it. These two name the expected values outright.
    EXPECT_TRUE(state.value[Opt("keys", "common").option] == Opt("keys", "common").value);
    EXPECT_TRUE(state.value[Opt("eof-byte", "as-read").option] == Opt("eof-byte", "as-read").value);
}

TEST(Options, ThePopUpStepsThroughTheValuesAndTheProfileTakesItsOptionsAlong) {
    OptionState state = DefaultOptions();
    const OptionChoice keys = Opt("keys", "common");
    StepOption(state, keys.option);
    // keys has two values, dos at index 0 and common at 1, so one step from the default lands on
    // common and the next goes round to dos.
    EXPECT_EQ(state.value[keys.option], keys.value);
    EXPECT_EQ(OptionSourceText(state, keys.option), "changed");
    StepOption(state, keys.option);
    EXPECT_EQ(state.value[keys.option], 0);  // after the last value the first
    // The profile changes the options still at their defaults, not the one chosen.
    StepOption(state, ProfileOption);
    // keys is back at its default value, yet it counts as changed because it was stepped. Were the
    // value alone compared with the default, the linux profile would have moved it to common here.
    EXPECT_EQ(state.value[keys.option], 0);
    const OptionChoice clipboard = Opt("clipboard", "osc52");
    EXPECT_EQ(state.value[clipboard.option], clipboard.value);
    EXPECT_EQ(OptionSourceText(state, clipboard.option), "profile linux");
    StepOption(state, ProfileOption);
    EXPECT_EQ(state.value[clipboard.option], 0);
    // clipboard was moved by the profile and not stepped itself, so stepping the profile back to
    // dos returns both its value and its source to the default.
    EXPECT_EQ(OptionSourceText(state, clipboard.option), "default");
}

TEST(Options, AnOptionOfNumbersTakesEveryNumberOfItsRangeAndStepsRound) {
    const uint8_t row = OptNumber("tab-width");
    const OptionSpec& spec = OptionTable[row];
    // Both ends belong to the range: 16 - 0 + 1 = 17 values.
    EXPECT_EQ(spec.ValueCount(), 17);
    const struct {
        const char* text;
        int number;
    } good[] = {
        {"tab-width = 0", 0}, {"tab-width=16", 16}, {"TAB-WIDTH = 08", 8}, {"tab-width = 1", 1}};
    for (const auto& g : good) {
        SCOPED_TRACE(g.text);
        OptionAssignment a;
        std::string problem;
        ASSERT_TRUE(ParseOptionAssignment(g.text, a, problem)) << problem;
        EXPECT_EQ(a.option, row);
        // The number is the lowest of the range plus the stored index. "08" is read as 8 and
        // printed back as "8", so a leading zero is accepted in two digits, though "0004" is
        // refused in the table of bad assignments above.
        EXPECT_EQ(spec.lowest + a.value, g.number);
        EXPECT_EQ(OptionValueText(spec, a.value), std::to_string(g.number));
    }
    OptionState state = DefaultOptions();
    EXPECT_EQ(OptionValueText(spec, state.value[row]), "8");
    // Enter steps to the next number, after the largest back to the smallest.
    for (int i = 0; i < 8; ++i) StepOption(state, row);
    // Eight steps from the default 8 reach 16, the top of the range; the ninth goes round to 0.
    EXPECT_EQ(OptionValueText(spec, state.value[row]), "16");
    StepOption(state, row);
    EXPECT_EQ(OptionValueText(spec, state.value[row]), "0");
    EXPECT_EQ(OptionSourceText(state, row), "changed");
    // --options lists the number as a line of wyn.conf would.
    bool listed = false;
    // rfind with position 0 can match at the start of the line alone, which makes it a test for a
    // prefix. The blanks after the name are part of the match, so the column padding is checked as
    // well.
    for (const std::string& line : OptionListing(state))
        listed = listed || line.rfind("tab-width     = 0 ", 0) == 0;
    EXPECT_TRUE(listed);
}

// TakeOptionArguments edits argc and argv in place: what it takes is removed and the rest moves up
// in order. In "every form" nine arguments go in; two options use two arguments and two use one,
// so six go and three stay. In "--option=eof-byte=as-read" the first '=' ends the switch and the
// second splits the assignment. After "--" the arguments are left alone.
TEST(Options, MinusOTakesItsValuesOutOfTheCommandLine) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> left;  // the arguments left, the program's name first
        size_t taken;                   // assignments taken
        const char* refused;            // empty: accepted
    } rows[] = {
        {"none", {"wyn", "a.txt"}, {"wyn", "a.txt"}, 0, ""},
        {"every form",
         {"wyn", "-o", "keys=common", "a.txt", "--option", "clipboard = osc52", "-oprofile=linux",
          "--option=eof-byte=as-read", "b.txt"},
         {"wyn", "a.txt", "b.txt"},
         4,
         ""},
        {"after --", {"wyn", "--", "-o", "keys=common"}, {"wyn", "--", "-o", "keys=common"}, 0, ""},
        {"with --bytes", {"wyn", "--bytes", "-o", "keys=common"}, {"wyn", "--bytes"}, 1, ""},
        {"no value", {"wyn", "a.txt", "-o"}, {}, 0, "-o needs NAME=VALUE"},
        {"no value either", {"wyn", "--option"}, {}, 0, "--option needs NAME=VALUE"},
        {"unknown", {"wyn", "-o", "keyz=dos"}, {}, 0, "-o keyz=dos: unknown option 'keyz'"},
        {"bad value",
         {"wyn", "-okeys=emacs"},
         {},
         0,
         "-o keys=emacs: bad value 'emacs' for keys (dos or common)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // argv needs writable char pointers, so the row's arguments are copied first. The pointers
        // lead into these strings, which must therefore outlive argv and not be changed in number
        // while it is in use.
        std::vector<std::string> storage = row.args;
        std::vector<char*> argv;
        // No null pointer is put after the last argument, unlike in main's argv, so the function
        // has to stop by argc; the rows ending in "-o" or "--option" depend on that.
        for (std::string& a : storage) argv.push_back(a.data());
        int argc = static_cast<int>(argv.size());
        std::vector<OptionAssignment> taken;
        std::string refused;
        const bool accepted = TakeOptionArguments(argc, argv.data(), taken, refused);
        EXPECT_EQ(accepted, std::string(row.refused).empty());
        EXPECT_EQ(refused, row.refused);
        // After a refusal the remaining arguments and the assignments taken are not specified
        // here, which is why those rows give {} and 0.
        if (!accepted) continue;
        // argc has been lowered by the call, while the vector keeps its old length, so the
        // comparison stops at argc and not at argv.end().
        EXPECT_EQ(std::vector<std::string>(argv.begin(), argv.begin() + argc), row.left);
        ASSERT_EQ(taken.size(), row.taken);
        // ResolveOptions ranks assignments by source; without this mark an -o would not win over
        // the file.
        for (const OptionAssignment& a : taken) EXPECT_EQ(a.source, OptionSource::CommandLine);
    }
}

TEST(Options, TheListingSaysEachValueAndWhereItCameFrom) {
    OptionState state;
    ResolveOptions({Given("profile = linux", OptionSource::File, 2),
                    Given("new-files = dos", OptionSource::File, 5),
                    Given("keys = dos", OptionSource::CommandLine)},
                   state);
    // An option is put down to the profile where the profile makes a difference: tab-width is 8
    // either way and is listed as default. A name longer than its column, highlight-matches,
    // pushes its '=' to the right and is not cut.
    EXPECT_EQ(OptionListing(state), (std::vector<std::string>{
                                        "profile       = linux     # wyn.conf line 2",
                                        "keys          = dos       # command line",
                                        "clipboard     = osc52     # profile linux",
                                        "new-files     = dos       # wyn.conf line 5",
                                        "eof-byte      = as-read   # profile linux",
                                        "final-newline = keep      # profile linux",
                                        "screen        = terminal  # default",
                                        "line-numbers  = off       # default",
                                        "hints         = off       # default",
                                        "tabs          = auto      # default",
                                        "tab-width     = 8         # default",
                                        "large-files   = on        # profile linux",
                                        "regex         = off       # default",
                                        "highlight-matches = on        # profile linux",
                                        "mouse         = off       # default",
                                    }));
    // The listing is a wyn.conf of its own: read back, it gives the same values.
    std::string text;
    for (const std::string& line : OptionListing(state)) text += line + "\n";
    const OptionText read = ReadOptionText(text);
    EXPECT_TRUE(read.problems.empty());
    OptionState again;
    // Values are compared and sources are not: read back, the options all come from lines of a
    // file. The profile's line does no harm to the others, as a single option beats the profile
    // wherever it stands.
    ResolveOptions(read.assignments, again);
    EXPECT_EQ(again.value, state.value);
}

// The README's table of options, as the table gives it.
std::string ReadmeTable() {
    // The text must equal the README's table byte for byte, header and spacing included, because
    // the test looks for it as one piece. A change to a name, value, default or description in
    // OptionTable therefore calls for the same change in the README.
    std::string out =
        "| Option | Values | Default | With `profile = linux` | What it does |\n"
        "|---|---|---|---|---|\n";
    for (size_t i = 0; i < OptionCount; ++i) {
        const OptionSpec& spec = OptionTable[i];
        std::string values;
        // A range is written by its two ends, `0` .. `16` for tab-width, in place of its 17
        // numbers. The loop below is kept from running for a range, so spec.values is read for
        // options with named values alone.
        if (spec.IsRange())
            values =
                "`" + std::to_string(spec.lowest) + "` .. `" + std::to_string(spec.highest) + "`";
        for (uint8_t v = 0; v < spec.ValueCount() && !spec.IsRange(); ++v)
            values += (v > 0 ? ", `" : "`") + std::string(spec.values[v]) + "`";
        out += std::string("| `") + spec.name + "` | " + values + " | `" +
               OptionValueText(spec, spec.defaultValue) + "` | `" +
               OptionValueText(spec, spec.linuxValue) + "` | " + spec.description + " |\n";
    }
    return out;
}

TEST(Options, TheReadmeListsTheOptionsOfTheTable) {
    // The README is found from the path the compiler was given for this source: the known tail is
    // cut off and the rest is the root of the tree. If the path is just the tail, the root is
    // empty and README.md is opened in the working directory.
    std::string here = __FILE__;
    const std::string tail = "tests/unit/Options_test.cpp";
    ASSERT_EQ(here.compare(here.size() - tail.size(), tail.size(), tail), 0);
    std::ifstream f(here.substr(0, here.size() - tail.size()) + "README.md");
    ASSERT_TRUE(f) << "README.md not found beside the tests";
    std::stringstream readme;
    readme << f.rdbuf();
    const std::string text = readme.str();
    const size_t table = text.find(ReadmeTable());
    EXPECT_NE(table, std::string::npos) << "the README's table of options should read:\n"
                                        << ReadmeTable();
    // Near the top: the profile in the first section, the table before the
    // command line's section.
    EXPECT_LT(text.find("`profile = linux` in `~/.config/wyn/wyn.conf`"), text.find("\n## "));
    // A table that wasn't found has position npos, the largest size_t, so this check fails along
    // with the one above.
    EXPECT_LT(table, text.find("\n## Starting\n"));
}

}  // namespace
