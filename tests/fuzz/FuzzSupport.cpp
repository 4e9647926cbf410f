/*
 * Gives the fuzz targets one scratch directory for the whole process, removed at exit, and checks
 * the windows' texts through FUZZ_CHECK, which aborts at the first broken rule.
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "TextRecount.h"
#include "buffer/Window.h"

namespace {

std::string Scratch;  // the scratch directory, empty until the first input

void RemoveScratch() {
    if (chdir(TempDir().c_str()) == 0) (void)RemoveTree(Scratch);
}

}  // namespace

bool MoveToScratchDir(const char* prefix) {
    // Once the name is set, a later call ignores its prefix and leaves the current directory as it
    // is.
    if (!Scratch.empty()) return true;
    Scratch = MakeScratchDir(prefix);
    if (Scratch.empty()) return false;
    std::atexit(RemoveScratch);
    return chdir(Scratch.c_str()) == 0;
}

TextPos RecountPosition(uint32_t offset) { return RecountPosition(Cur(), offset); }

void CheckTextInvariants() {
    for (int i = 1; i <= Windows.windowCount; ++i) {
        const VaviWindow& w = Windows.windows[i];
        FUZZ_CHECK(w.length >= 1 && w.length <= MaxTextLength());
        FUZZ_CHECK(TextByte(w, w.length) == EndOfTextByte);
        FUZZ_CHECK(w.mark <= w.length);
        FUZZ_CHECK(w.savedCount <= MaxSavedPositions);
        for (int k = 1; k <= w.savedCount; ++k)
            FUZZ_CHECK(w.savedPositions[k] >= 1 && w.savedPositions[k] <= w.length);
        FUZZ_CHECK(w.cursor.offset >= 1 && w.cursor.offset <= w.length);
        FUZZ_CHECK(w.firstColumn >= 1);
    }
    const VaviWindow& w = Cur();
    // Only the current window's cursor is recounted; a right offset with a stale line or column
    // fails here.
    FUZZ_CHECK(RecountPosition(w.cursor.offset) == w.cursor);
}
