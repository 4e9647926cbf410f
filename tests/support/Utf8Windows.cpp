/*
 * Makes the input of random-key tests on UTF-8 windows and checks the windows they edit. The
 * starting text comes from a repository fixture and typed characters from a caller's random
 * number, so equal numbers give equal keys. The check works on a copy of the text, looking at the
 * bytes first and then at the positions, and reports one fault at most.
 */
#include "Utf8Windows.h"

#include <cstdio>
#include <cstdlib>

#include "FixtureTexts.h"
#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "platform/Unicode.h"

const char* const MultilingualPaste =
    "pasted \xE2\x80\x9Cq\xE2\x80\x9D \xD0\x96 \xE4\xB8\xAD\xE6\x96\x87\r\n"
    "\xF0\x9F\x91\x8D e\xCC\x81 \xF0\x9F\x87\xA9\xF0\x9F\x87\xAA\r\n";

std::string MultilingualText(size_t minBytes) {
    const std::string file = ReadRepositoryFixture("multilingual.txt");
    if (file.empty()) {
        // The text is part of the repository: without it every test of UTF-8
        // windows would edit an empty window and pass for nothing.
        std::fprintf(stderr, "tests/fixtures/multilingual.txt is missing or empty\n");
        std::abort();
    }
    std::string once;
    for (char c : file) {
        // Each LF gains a CR, so the fixture's lines must end in a bare LF; a CR already there
        // would be doubled.
        if (c == '\n') once += '\r';
        once += c;
    }
    // Whole copies are added, so no character is cut and the result may exceed minBytes; with 0 it
    // is one copy.
    std::string text = once;
    while (!once.empty() && text.size() < minBytes) text += once;
    return text;
}

KeyCode RandomCharacterKey(uint32_t r) {
    static const uint32_t Beyond[] = {0x142,   0x159,   0x436,  0x3C9,  0x4E2D,  0x6587,  0xD55C,
                                      0x1F44D, 0x1F600, 0x301,  0x308,  0x1F1E9, 0x1F1EA, 0x200D,
                                      0x20AC,  0x2014,  0x263A, 0x2192, 0xFF21};
    // The last decimal digit picks the group (six in ten ASCII, two in ten each of the others) and
    // the remaining digits pick within it: 1237 gives kind 7 and 123, so 0x80 + 123 = 0xFB.
    const uint32_t kind = r % 10;
    r /= 10;
    if (kind < 6) return 0x20 + r % 95;
    if (kind < 8) return 0x80 + r % 128;
    return KeyUnicode | Beyond[r % (sizeof Beyond / sizeof Beyond[0])];
}

std::string Utf8WindowFault(const VaviWindow& w) {
    const std::string copy = TextCopy(w, 1, w.length);  // the gap left where it is
    const auto* text = reinterpret_cast<const uint8_t*>(copy.data());
    // This test decides; the walk below only finds the offset to report. Window offsets count from
    // 1 and the copy's from 0, hence i - 1.
    if (!IsValidUtf8(text, w.length - 1u)) {
        for (uint32_t i = 1; i < w.length;) {
            size_t used = 1;
            if (CodePointAt(text, w.length - 1u, i - 1u, used) >= InvalidByteBase)
                return "invalid UTF-8 at offset " + std::to_string(i);
            i = static_cast<uint32_t>(i + used);
        }
    }
    // An offset outside 1..w.length gives no fault here: only positions within the text are
    // judged.
    auto off = [&w](uint32_t at, const char* what) -> std::string {
        if (at < 1 || at > w.length || IsCharStart(w, at)) return "";
        return std::string(what) + " " + std::to_string(at) + " inside a character";
    };
    std::string fault = off(w.cursor.offset, "cursor");
    if (fault.empty() && w.mark != 0) fault = off(w.mark, "mark");
    for (int i = 1; fault.empty() && i <= w.savedCount; ++i)
        fault = off(w.savedPositions[i], "saved position");
    if (fault.empty()) fault = off(w.screenTop.offset, "top of the screen");
    return fault;
}
