// Arbitrary file bytes in a window, a byte window or a UTF-8 window (whose
// text may then hold broken UTF-8 too), of the editor's own file or of a
// Linux file whose tabs show as tab stops, with or without the matches of a
// find shown (highlight-matches), drawn by the display refresh and sent
// by the presenter: what reaches the terminal holds no control byte, DEL or C1
// control outside the presenter's own escape sequences, and replays to the
// same picture as a repaint from scratch.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "VtScreen.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "platform/Cell.h"
#include "platform/Presenter.h"
#include "screen/Display.h"
#include "screen/Video.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/State.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryPlatform platform;
    InstallPlatform(&platform);
    ResetState();
    if (size < 8) return 0;
    Settings.dotsForSpaces = (data[0] & 1) != 0;
    Settings.colorSet = static_cast<uint8_t>(1 + data[0] % 8);
    Settings.cursorType = static_cast<uint8_t>(1 + (data[1] & 3));
    VaviWindow& w = Cur();
    const size_t nameLength = data[2] % 64;
    const uint8_t* body = data + 8;
    size_t bodyLength = size - 8;
    size_t take = nameLength < bodyLength ? nameLength : bodyLength;
    w.fileName.assign(reinterpret_cast<const char*>(body), take);
    body += take;
    bodyLength -= take;
    if (bodyLength > MaxTextLength() - 1) bodyLength = MaxTextLength() - 1;
    for (size_t i = 0; i < bodyLength; ++i) w.text[i + 1] = body[i];
    w.length = static_cast<uint32_t>(bodyLength + 1);
    w.text[w.length] = EndOfTextByte;
    w.text[w.length + 1] = 0;
    uint32_t cursor = static_cast<uint32_t>(1 + (data[3] | data[4] << 8) % w.length);
    w.cursor = RecountPosition(cursor);
    w.mark = static_cast<uint32_t>((data[5] | data[6] << 8) % (w.length + 1));
    w.modified = (data[7] & 1) != 0;
    w.format.utf8 = (data[7] & 4) != 0;
    if ((data[7] & 8) != 0) {
        // A window of a Linux file, its tabs shown as stops 0..16 cells apart.
        w.format.linuxLines = true;
        w.tabWidth = static_cast<uint8_t>((data[1] >> 2) % 17);
    }
    w.firstColumn = static_cast<uint32_t>(1 + (data[7] >> 4) * 7);
    // After a find with highlight-matches = on: the name's bytes are the text
    // found, a plain string or a regular expression, with the match at the cursor.
    if ((data[2] & 0x40) != 0) {
        constexpr OptionChoice HighlightOn = Opt("highlight-matches", "on");
        constexpr OptionChoice RegexOn = Opt("regex", "on");
        Options.value[HighlightOn.option] = HighlightOn.value;
        if ((data[2] & 0x80) != 0) Options.value[RegexOn.option] = RegexOn.value;
        Search.FindString = w.fileName;
        Search.IgnoreCaseFlag = (data[1] & 4) != 0;
        Search.FoundLength = static_cast<uint32_t>(data[1] >> 3);
        Search.matchesShown = true;
    }

    TerminalCaps caps;
    caps.trueColor = (data[7] & 2) != 0;
    ShownScreen shown;
    VtScreen incremental(ScreenCols, ScreenRows);
    for (int pass = 0; pass < 2; ++pass) {
        RefreshDisplay();
        std::string out;
        PresentFrame(shown, Screen.cells.data(), Screen.cursorCol, Screen.cursorRow, 1, caps, out);
        FUZZ_CHECK(incremental.Feed(out));
        // Move the view for the second pass: a different frame over the first.
        w.cursor = RecountPosition(static_cast<uint32_t>(1 + (cursor * 7u) % w.length));
    }
    ShownScreen fresh;
    std::string full;
    PresentFrame(fresh, Screen.cells.data(), Screen.cursorCol, Screen.cursorRow, 1, caps, full);
    VtScreen repaint(ScreenCols, ScreenRows);
    FUZZ_CHECK(repaint.Feed(full));
    for (int r = 1; r <= ScreenRows; ++r)
        for (int c = 1; c <= ScreenCols; ++c) FUZZ_CHECK(incremental.At(c, r) == repaint.At(c, r));
    return 0;
}
