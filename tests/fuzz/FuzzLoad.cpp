// Loading any file: the input is written to a file and read into a window,
// once with its format detected and once with --bytes. The text keeps its
// invariants, and a file read whole is written back as it was: byte for byte
// with Linux line ends, else with the one final 26 the editor's own line ends
// carry. The file is also inserted by Shift+F3 into an empty window and into
// one with less room than the file's size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Load.h"
#include "files/Save.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

bool WriteInput(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (f == nullptr) return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

std::string ReadBack(const char* name) {
    std::string bytes;
    FILE* f = std::fopen(name, "rb");
    if (f == nullptr) return bytes;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
    std::fclose(f);
    return bytes;
}

void LoadAndCheck(MemoryPlatform& platform, const uint8_t* data, size_t size, bool keepBytes) {
    platform.input.clear();
    ResetState();
    Settings.backupFile = false;
    Loading.keepBytes = keepBytes;
    LoadFileIntoWindow("in.txt");
    CheckTextInvariants();
    const VaviWindow& w = Cur();
    FUZZ_CHECK(!w.modified);
    if (keepBytes) FUZZ_CHECK(!w.format.linuxLines && !w.format.utf8);
    if (w.partiallyRead || Prog.Hangup) return;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string expected = input;
    if (!w.format.linuxLines && (expected.empty() || expected.back() != EndOfTextByte))
        expected += static_cast<char>(EndOfTextByte);
    SaveWindow(1);
    FUZZ_CHECK(!w.modified);
    FUZZ_CHECK(ReadBack("in.txt") == expected);
    // Shift+F3 of the same file converts it by its own format into any window.
    Windows.currentWindow = 2;
    InsertFileAt("in.txt", Cur().cursor);
    CheckTextInvariants();
    const VaviWindow& other = Cur();
    if (!Prog.Hangup)
        FUZZ_CHECK(other.length == w.length &&
                   std::string(reinterpret_cast<const char*>(other.text + 1), other.length) ==
                       std::string(reinterpret_cast<const char*>(w.text + 1), w.length));
    FUZZ_CHECK(!other.format.linuxLines && !other.format.utf8);
    // Inserted where only about two thirds of the file's size is left, the
    // text taken is a start of the whole text: no CR LF, no character cut.
    Prog.Hangup = false;
    platform.input.clear();
    Windows.currentWindow = 3;
    const size_t room = size * 2 / 3 + 1;
    const std::string filler(MaxTextLength - 1 - room, 'f');
    VaviWindow& third = Cur();
    for (size_t i = 0; i < filler.size(); ++i) third.text[i + 1] = 'f';
    third.length = static_cast<uint16_t>(filler.size() + 1);
    third.text[third.length] = EndOfTextByte;
    third.text[third.length + 1] = 0;
    InsertFileAt("in.txt", third.cursor);
    CheckTextInvariants();
    const size_t taken = third.length - 1 - filler.size();
    FUZZ_CHECK(taken <= room && taken <= static_cast<size_t>(w.length - 1));
    FUZZ_CHECK(std::memcmp(third.text + 1, w.text + 1, taken) == 0);
    FUZZ_CHECK(std::memcmp(third.text + 1 + taken, filler.data(), filler.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryPlatform platform;
    if (!MoveToScratchDir("wyn-fuzz-load-")) std::abort();
    InstallPlatform(&platform);
    for (const bool keepBytes : {false, true}) {
        if (!WriteInput("in.txt", data, size)) std::abort();
        LoadAndCheck(platform, data, size, keepBytes);
    }
    return 0;
}
