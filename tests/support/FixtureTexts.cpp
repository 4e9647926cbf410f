#include "FixtureTexts.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

bool SaidMissing = false;  // the note on stderr is given once per process

}  // namespace

bool SharedFixturesFound() {
    struct stat st {};
    return stat(WYN_FIXTURES_DIR, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ReadFixture(const std::string& name) {
    if (!SharedFixturesFound()) {
        if (!SaidMissing) {
            std::fprintf(stderr,
                         "shared fixtures not found in %s: the stand-in text is used instead\n",
                         WYN_FIXTURES_DIR);
            SaidMissing = true;
        }
        return StandInText();
    }
    std::ifstream f(std::string(WYN_FIXTURES_DIR) + "/" + name, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "no fixture %s in %s\n", name.c_str(), WYN_FIXTURES_DIR);
        return "";
    }
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string ReadRepositoryFixture(const std::string& name) {
    std::ifstream f(std::string(WYN_REPOSITORY_FIXTURES_DIR) + "/" + name, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "no fixture %s in %s\n", name.c_str(), WYN_REPOSITORY_FIXTURES_DIR);
        return "";
    }
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string StandInText() {
    std::string t;
    const char* const mnemonics[] = {"mov", "add", "cmp", "jnz", "push", "pop", "int", "lea"};
    const char* const prose[] = {
        "The file must be closed before the disk is changed; a handle that",
        "stays open keeps its directory entry, and the next write may go to",
        "the wrong place.  (See the notes on FCBs, which behave the same.)"};
    for (int i = 0; i < 240; ++i) {
        // Assembly: a label, tabs between the fields, a comment.
        t += "L" + std::to_string(i) + ":\t" + mnemonics[i % 8] + "\tax, [bx+" +
             std::to_string(i * 3) + "]\t; step " + std::to_string(i) + " {word} <ok>\r\n";
        if (i % 12 == 0) {
            // A paragraph of prose with blank lines around it.
            t += "\r\n";
            for (const char* line : prose) t += std::string(line) + "\r\n";
            t += "\r\n";
        }
        if (i % 40 == 20) {
            // Every byte of the upper half of the code page, in lines of 32.
            for (int b = 0x80; b <= 0xFF; ++b) {
                t += static_cast<char>(b);
                if (b % 32 == 31) t += "\r\n";
            }
            t += "\x80\x82\x8A\x94 caf\x82, \xE1"
                 "eta, \xB0\xB1\xB2 box \xC9\xCD\xBB\r\n";
        }
        if (i == 100) {
            // One line far longer than the screen, with tabs inside it.
            for (int w = 0; w < 60; ++w) t += "word" + std::to_string(w) + (w % 9 ? " " : "\t");
            t += "\r\n";
        }
    }
    t += '\x1A';
    return t;
}
