// The options' values: the defaults, the profile's defaults, one assignment
// read from its text, and where each value in use came from.
#include "setup/Options.h"

#include <cstdio>

namespace {

// Turns option texts into values, settles which value each option has and writes values back as
// text. ParseOptionAssignment checks one "name = value" against OptionTable; the file reader and
// TakeOptionArguments both use it and then stamp the source on the result. ResolveOptions lays the
// collected assignments over the defaults and lets ApplyProfile fill what is still unassigned.
// Values are kept as indices, so a number of a range is stored less its lowest, and the source
// kept beside each value decides whether the profile may change it.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A piece of the user's text as a message quotes it: control bytes as "?",
// at most 24 characters.
std::string Quoted(std::string_view text) {
    constexpr size_t Most = 24;
    std::string out = "'";
    for (size_t i = 0; i < text.size() && i < Most; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20; the
        // cast lets them through unchanged.
        const auto c = static_cast<unsigned char>(text[i]);
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    if (text.size() > Most) out += "...";
    return out + "'";
}

// "dos or common", "always, as-read or never", "a number 0 to 16".
std::string ValueList(const OptionSpec& spec) {
    if (spec.IsRange())
        return "a number " + std::to_string(spec.lowest) + " to " + std::to_string(spec.highest);
    std::string out;
    for (uint8_t v = 0; v < spec.ValueCount(); ++v) {
        // The last value gets " or " before it and those in between a comma: for tabs this gives
        // "auto, spaces or tab".
        if (v > 0) out += v + 1 == spec.ValueCount() ? " or " : ", ";
        out += spec.values[v];
    }
    return out;
}

// The profile is read from state, so its value must be settled before this is asked.
uint8_t ProfileDefault(const OptionState& state, size_t option) {
    const OptionSpec& spec = OptionTable[option];
    return state.value[ProfileOption] == ProfileLinux ? spec.linuxValue : spec.defaultValue;
}

}  // namespace

OptionState DefaultOptions() {
    OptionState state;
    for (size_t i = 0; i < OptionCount; ++i) {
        state.value[i] = OptionTable[i].defaultValue;
        state.source[i] = OptionSource::Default;
        state.line[i] = 0;
    }
    return state;
}

void ApplyProfile(OptionState& state) {
    const bool linux = state.value[ProfileOption] == ProfileLinux;
    for (size_t i = 0; i < OptionCount; ++i) {
        if (i == ProfileOption) continue;
        // Values from the file, the command line or the menu are left alone. Profile values are
        // taken up again as well as Default ones, so that going from linux back to dos returns
        // them.
        if (state.source[i] != OptionSource::Default && state.source[i] != OptionSource::Profile)
            continue;
        state.value[i] = ProfileDefault(state, i);
        // A value the profile leaves as the table has it still reads as the default.
        state.source[i] = linux && OptionTable[i].linuxValue != OptionTable[i].defaultValue
                              ? OptionSource::Profile
                              : OptionSource::Default;
    }
}

void StepOption(OptionState& state, size_t option) {
    if (option >= OptionCount) return;
    const uint8_t count = OptionTable[option].ValueCount();
    // After the last index comes 0: tab-width has 17 values, so index 16 gives (16 + 1) % 17 = 0.
    state.value[option] = static_cast<uint8_t>((state.value[option] + 1) % count);
    state.source[option] = OptionSource::Menu;
    state.line[option] = 0;
    if (option == ProfileOption) ApplyProfile(state);
}

bool ParseOptionAssignment(std::string_view text, OptionAssignment& out, std::string& problem) {
    // The first '=' divides the text, so a later one belongs to the value. out is written only on
    // success, and its source and line are left for the caller.
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        problem = "no '=' in " + Quoted(Trimmed(text));
        return false;
    }
    const std::string name = Lower(Trimmed(text.substr(0, equals)));
    const std::string_view given = Trimmed(text.substr(equals + 1));
    const std::string value = Lower(given);
    for (size_t i = 0; i < OptionCount; ++i) {
        const OptionSpec& spec = OptionTable[i];
        if (name != spec.name) continue;
        if (spec.IsRange()) {
            // Digits alone, at most three of them (leading zeros and all).
            int number = 0;
            bool digits = !value.empty() && value.size() <= 3;
            for (const char c : value) {
                if (c < '0' || c > '9') digits = false;
                else number = number * 10 + (c - '0');
            }
            if (digits && number >= spec.lowest && number <= spec.highest) {
                out.option = static_cast<uint8_t>(i);
                out.value = static_cast<uint8_t>(number - spec.lowest);
                return true;
            }
            problem =
                "bad value " + Quoted(given) + " for " + spec.name + " (" + ValueList(spec) + ")";
            return false;
        }
        for (uint8_t v = 0; v < spec.ValueCount(); ++v) {
            if (value == spec.values[v]) {
                out.option = static_cast<uint8_t>(i);
                out.value = v;
                return true;
            }
        }
        problem = "bad value " + Quoted(given) + " for " + spec.name + " (" + ValueList(spec) + ")";
        return false;
    }
    problem = name.empty() ? "no option name before '='"
                           : "unknown option " + Quoted(Trimmed(text.substr(0, equals)));
    return false;
}

void ResolveOptions(const std::vector<OptionAssignment>& assignments, OptionState& out) {
    out = DefaultOptions();
    // The command line over the file, whatever the order they are listed in;
    // within each, the last word counts.
    for (const bool file : {true, false}) {
        for (const OptionAssignment& a : assignments) {
            // The first pass takes the file's assignments, the second the others. With "keys =
            // dos" in the file and -o keys=common, the second pass overwrites the first and common
            // stays, however the list is ordered.
            if ((a.source == OptionSource::File) != file || a.option >= OptionCount) continue;
            out.value[a.option] = a.value;
            out.source[a.option] = a.source;
            out.line[a.option] = a.source == OptionSource::File ? a.line : 0;
        }
    }
    // The profile is applied last because its own value may stand anywhere in the list. Options
    // assigned above no longer have the source Default and are passed by.
    ApplyProfile(out);
}

bool TakeOptionArguments(int& argc, char** argv, std::vector<OptionAssignment>& out,
                         std::string& refused) {
    // Arguments to keep are moved down over those taken out. kept never passes i, so an argument
    // is not overwritten before it has been read; argc changes only when every option was right.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // The "--" is moved down together with all that follows, so a later reader of the
        // arguments still sees where the options end.
        if (argument == "--") {
            while (i < argc) argv[kept++] = argv[i++];
            break;
        }
        std::string_view value;
        if (argument == "-o" || argument == "--option") {
            if (i + 1 >= argc) {
                refused = std::string(argument) + " needs NAME=VALUE";
                return false;
            }
            value = argv[++i];
        } else if (argument.substr(0, 9) == "--option=") {
            // The nine characters include the '=', so `--options` does not match and stays among
            // the other arguments.
            value = argument.substr(9);
        } else if (argument.size() > 2 && argument.substr(0, 2) == "-o") {
            value = argument.substr(2);
        } else {
            argv[kept++] = argv[i];
            continue;
        }
        OptionAssignment a;
        std::string problem;
        if (!ParseOptionAssignment(value, a, problem)) {
            refused = "-o " + std::string(value) + ": " + problem;
            return false;
        }
        a.source = OptionSource::CommandLine;
        out.push_back(a);
    }
    argc = kept;
    return true;
}

// The reverse of what parsing stores; v must be below the row's ValueCount().
std::string OptionValueText(const OptionSpec& spec, uint8_t v) {
    if (spec.IsRange()) return std::to_string(spec.lowest + v);
    return spec.values[v];
}

std::string OptionSourceText(const OptionState& state, size_t option) {
    switch (state.source[option]) {
        case OptionSource::Default: return "default";
        case OptionSource::Profile:
            return std::string("profile ") + OptionTable[ProfileOption].values[ProfileLinux];
        case OptionSource::File: return "wyn.conf line " + std::to_string(state.line[option]);
        case OptionSource::CommandLine: return "command line";
        case OptionSource::Menu: return "changed";
    }
    return {};
}

std::vector<std::string> OptionListing(const OptionState& state) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < OptionCount; ++i) {
        const OptionSpec& spec = OptionTable[i];
        char line[160];
        // A line longer than 159 characters is cut to fit the buffer. The source stands after '#',
        // so it is a comment when the line is put into wyn.conf.
        std::snprintf(line, sizeof line, "%-13s = %-8s  # %s", spec.name,
                      OptionValueText(spec, state.value[i]).c_str(),
                      OptionSourceText(state, i).c_str());
        lines.emplace_back(line);
    }
    return lines;
}
