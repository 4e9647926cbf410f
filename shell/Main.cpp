// The program: options, then start-up, the main loop and shutdown. Exit codes:
// 0 after Alt+X, 1 when the terminal went away or no terminal was there, 2 for
// a refused option (an -o value too).
#include <cstdio>
#include <string>
#include <vector>

#include "files/Emergency.h"
#include "files/Journal.h"
#include "files/JournalRecovery.h"
#include "platform/LinuxPlatform.h"
#include "setup/OptionFile.h"
#include "setup/Options.h"
#include "shell/Dispatch.h"
#include "shell/Startup.h"
#include "shell/State.h"

namespace {

constexpr const char* UsageLine =
    "usage: wyn [--help | --version | --options | --recover [FILE]] [--bytes] [-o NAME=VALUE]... "
    "[--] [FILE | PATTERN]... (up to three)";

// A file name as it may go to the terminal: control bytes, DEL and bytes
// that are not ASCII are written as \xNN, so no name can send the terminal a sequence.
std::string PrintableName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

void PrintHelp() {
    std::printf("%s\n\n", UsageLine);
    std::printf("A full-screen editor for plain text in three windows.\n\n");
    std::printf("  FILE       the file to edit; a name that does not exist starts a new file;\n");
    std::printf("             up to three names open in windows A, B and C\n");
    std::printf("  PATTERN    a name with * or ? opens the file picker\n");
    std::printf("  --help     show this text and exit\n");
    std::printf("  --version  show the version and exit\n");
    std::printf("  --bytes    read and write files as their bytes stand, unconverted (also -b)\n");
    std::printf("  --recover  list the journals of unsaved changes and exit;\n");
    std::printf("             with FILE, open it and recover its unsaved changes; with the\n");
    std::printf("             name of an unnamed window's journal, recover that\n");
    std::printf("  -o NAME=VALUE, --option NAME=VALUE\n");
    std::printf("             an option for this run, over the one of wyn.conf (repeatable)\n");
    std::printf("  --options  show every option, its value and where it came from, and exit\n");
    std::printf("  --         end of options: the next argument is a file name\n\n");
    std::printf("Options:\n");
    for (const OptionSpec& spec : OptionTable) {
        std::string values;
        if (spec.IsRange())
            values = std::to_string(spec.lowest) + " .. " + std::to_string(spec.highest);
        for (uint8_t v = 0; v < spec.ValueCount() && !spec.IsRange(); ++v)
            values += (v > 0 ? " | " : "") + std::string(spec.values[v]);
        std::printf("  %-13s %s\n  %-13s %s\n", spec.name, values.c_str(), "", spec.description);
    }
    std::printf("\nIn the editor F1 shows the keys, Shift+F1 the setup, Alt+K the options and\n");
    std::printf("Alt+X ends it. profile = linux in ~/.config/wyn/wyn.conf makes an everyday\n");
    std::printf("Linux editor of it (the keys of other programs, LF line ends, UTF-8).\n");
}

// What the command line asks for: run with a file argument, or leave at once.
struct CommandLine {
    bool run = true;
    int exitCode = 0;
    std::vector<std::string> files;  // windows A, B, C in order; empty when none
    bool recover = false;            // --recover FILE: replay its journal without a question
};

// The usage line for a refused command line; exit status 2.
CommandLine Refused(CommandLine o) {
    o.run = false;
    o.exitCode = 2;
    return o;
}

// Takes --bytes (or -b) out of the arguments wherever it stands before "--",
// so that the rest of the command line reads as it would without it.
bool TakeBytesOption(int& argc, char** argv) {
    bool found = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            while (i < argc) argv[kept++] = argv[i++];
            break;
        }
        if (argument == "--bytes" || argument == "-b") {
            found = true;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    return found;
}

// `--recover` alone lists the user's journals (removing the damaged ones
// older than a week, and saying how many) and ends the run; with a file the
// file is opened and its journal replayed without a question.
void RecoverOption(int argc, char** argv, CommandLine& o) {
    if (argc > 2) {
        o.files = {argv[2]};
        o.recover = true;
        return;
    }
    InstallPlatform(LinuxPlatformInstance());
    const JournalListing listing = ListJournals();
    if (listing.lines.empty()) std::printf("No journals of unsaved changes.\n");
    for (const std::string& line : listing.lines) std::printf("%s\n", PrintableName(line).c_str());
    for (const std::string& note : listing.notes) std::printf("%s\n", note.c_str());
    InstallPlatform(nullptr);
    o.run = false;
}

// `--options`: every option with its value and where it came from, then
// what is wrong with wyn.conf, if anything.
void ListOptions(const std::vector<OptionAssignment>& commandLine) {
    InstallPlatform(LinuxPlatformInstance());
    LoadOptions(commandLine);
    for (const std::string& line : OptionListing(Options)) std::printf("%s\n", line.c_str());
    if (!Options.note.empty())
        std::fprintf(stderr, "wyn: %s\n", PrintableName(Options.note).c_str());
    InstallPlatform(nullptr);
}

CommandLine ParseOptions(int argc, char** argv, const std::vector<OptionAssignment>& options) {
    CommandLine o;
    if (argc < 2) return o;
    const std::string first = argv[1];
    int names = 1;
    if (first == "--help") {
        PrintHelp();
        o.run = false;
        return o;
    } else if (first == "--version") {
        std::printf("wyn 1.2\n");
        o.run = false;
        return o;
    } else if (first == "--options") {
        ListOptions(options);
        o.run = false;
        return o;
    } else if (first == "--recover") {
        RecoverOption(argc, argv, o);
        return o;
    } else if (first == "--") {
        names = 2;
    } else if (first.size() > 1 && first[0] == '-') {
        std::fprintf(stderr, "wyn: unknown option '%s'; %s\n", PrintableName(first).c_str(),
                     UsageLine);
        return Refused(o);
    }
    // "-" alone is an ordinary name; after the first name every argument is one.
    if (argc - names > static_cast<int>(MaxCommandLineFiles)) {
        std::fprintf(stderr, "wyn: too many files; %s\n", UsageLine);
        return Refused(o);
    }
    for (int i = names; i < argc; ++i) o.files.emplace_back(argv[i]);
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    const bool keepBytes = TakeBytesOption(argc, argv);
    std::vector<OptionAssignment> optionValues;
    std::string refused;
    if (!TakeOptionArguments(argc, argv, optionValues, refused)) {
        std::fprintf(stderr, "wyn: %s\n%s\n", PrintableName(refused).c_str(), UsageLine);
        return 2;
    }
    const CommandLine options = ParseOptions(argc, argv, optionValues);
    if (!options.run) return options.exitCode;
    if (!StartLinuxPlatform()) {
        std::fprintf(stderr, "wyn: standard input and output must be a terminal\n");
        return 1;
    }
    InstallPlatform(LinuxPlatformInstance());
    Startup(options.files, keepBytes, options.recover, optionValues);
    MainLoop();
    if (Prog.Hangup) {
        // The terminal is gone or we were told to stop: keep every change in a
        // new file before leaving, and say where it went.
        const std::vector<std::string> saved = EmergencySave();
        // The journals stay beside the emergency files, synced.
        ReleaseJournals();
        StopLinuxPlatform();
        for (const std::string& name : saved)
            std::fprintf(stderr, "wyn: changes saved in %s\n", PrintableName(name).c_str());
        return 1;
    }
    Shutdown();
    StopLinuxPlatform();
    std::printf("%s\n", CreditLine);
    return 0;
}
