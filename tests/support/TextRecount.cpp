/*
 * Counts the CRs before an offset to get its line, and measures its column from the last of them.
 */
#include "TextRecount.h"
#include "buffer/Window.h"

TextPos RecountPosition(const VaviWindow& w, uint32_t offset) {
    TextPos p{offset, 1, 1};
    uint32_t lastCr = 0;
    for (uint32_t i = 1; i < offset; ++i)
        if (TextByte(w, i) == 13) {
            ++p.line;
            lastCr = i;
        }
    if (lastCr == 0) {
        p.column = offset;
    } else {
        // In "ab" CR LF "cd", offset 5 gives 5 - 3 = 2, less 1 for the LF: column 1.
        p.column = static_cast<uint32_t>(offset - lastCr);
        if (TextByte(w, lastCr + 1) == 10) --p.column;  // the LF of a CR LF has column 0
    }
    return p;
}
