// Loading any file: the input is written to a file and read into a window,
// once with its format detected and once with --bytes. The text keeps its
// invariants (a UTF-8 window's is valid UTF-8), and a file read whole is
// written back as it was: a UTF-8 window's byte for byte (line ends,
// byte-order mark and a final 26 as read), a byte window's byte for byte with
// Linux line ends, else with the one final 26 the editor's own line ends
// carry; 26s that padded the file after its first are not written back. The file is also inserted by Shift+F3 into an empty window of its
// kind, into one of its kind with less room than the file's size, and into
// an empty window of the other kind, which takes it converted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Load.h"
#include "files/Save.h"
#include "platform/Cp437.h"
#include "platform/Unicode.h"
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

// The text of window w, its final 26 left out.
std::string TextOf(const VaviWindow& w) {
    return std::string(reinterpret_cast<const char*>(w.text + 1), w.length - 1u);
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
    if (w.format.utf8) FUZZ_CHECK(IsValidUtf8(w.text + 1, w.length - 1u));
    if (w.partiallyRead || Prog.Hangup) return;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // A file read whole ends at its first 26: any 26s after it padded a DOS
    // record, and the one 26 is written back.
    const size_t eof = input.find(static_cast<char>(EndOfTextByte));
    std::string expected = eof == std::string::npos ? input : input.substr(0, eof + 1);
    const bool endByte = !w.format.linuxLines && (!w.format.utf8 || w.format.hadEofByte);
    if (endByte && (expected.empty() || expected.back() != EndOfTextByte))
        expected += static_cast<char>(EndOfTextByte);
    // A UTF-8 file read whole comes back exactly as it was, but for such padding.
    if (w.format.utf8) FUZZ_CHECK(input.compare(0, expected.size(), expected) == 0);
    SaveWindow(1);
    FUZZ_CHECK(!w.modified);
    FUZZ_CHECK(ReadBack("in.txt") == expected);
    // Shift+F3 of the same file converts it by its own format into a window of its kind.
    const bool utf8 = w.format.utf8;
    Windows.currentWindow = 2;
    Cur().format.utf8 = utf8;
    InsertFileAt("in.txt", Cur().cursor);
    CheckTextInvariants();
    const VaviWindow& other = Cur();
    if (!Prog.Hangup) FUZZ_CHECK(TextOf(other) == TextOf(w));
    FUZZ_CHECK(!other.format.linuxLines && other.format.utf8 == utf8);
    // Inserted where only about two thirds of the file's size is left, the
    // text taken is a start of the whole text: no CR LF, no character cut.
    Prog.Hangup = false;
    platform.input.clear();
    Windows.currentWindow = 3;
    const size_t room = size * 2 / 3 + 1;
    const std::string filler(MaxTextLength() - 1 - room, 'f');
    VaviWindow& third = Cur();
    third.format.utf8 = utf8;
    for (size_t i = 0; i < filler.size(); ++i) third.text[i + 1] = 'f';
    third.length = static_cast<uint32_t>(filler.size() + 1);
    third.text[third.length] = EndOfTextByte;
    third.text[third.length + 1] = 0;
    InsertFileAt("in.txt", third.cursor);
    CheckTextInvariants();
    const size_t taken = third.length - 1 - filler.size();
    FUZZ_CHECK(taken <= room && taken <= static_cast<size_t>(w.length - 1));
    FUZZ_CHECK(std::memcmp(third.text + 1, w.text + 1, taken) == 0);
    FUZZ_CHECK(std::memcmp(third.text + 1 + taken, filler.data(), filler.size()) == 0);
    if (utf8) FUZZ_CHECK(IsValidUtf8(third.text + 1, third.length - 1u));
    // Into an empty window of the other kind: the text converted, as far as it fits.
    Prog.Hangup = false;
    platform.input.clear();
    Windows.currentWindow = 2;
    ClearWindow(2);
    Cur().format.utf8 = !utf8;
    InsertFileAt("in.txt", Cur().cursor);
    CheckTextInvariants();
    if (Prog.Hangup) return;
    std::string converted;
    const auto* text = reinterpret_cast<const uint8_t*>(w.text + 1);
    if (utf8) (void)Utf8ToCp437(text, w.length - 1u, converted);
    else Cp437ToUtf8(text, w.length - 1u, converted);
    const std::string inserted = TextOf(Cur());
    FUZZ_CHECK(converted.compare(0, inserted.size(), inserted) == 0);
    if (!utf8) FUZZ_CHECK(IsValidUtf8(Cur().text + 1, Cur().length - 1u));
    if (Cur().length < MaxTextLength() - 3) FUZZ_CHECK(inserted == converted);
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
