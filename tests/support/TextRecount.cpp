/*
 * Recounts a position from the first byte of the text, where a CR ends a line and an LF alone does
 * not.
 */
#include "TextRecount.h"
#include "buffer/Window.h"

TextPos RecountPosition(const VaviWindow& w, uint16_t offset) {
    TextPos p{offset, 1, 1};
    uint16_t lastCr = 0;
    for (uint16_t i = 1; i < offset; ++i)
        if (w.text[i] == 13) {
            ++p.line;
            lastCr = i;
        }
    if (lastCr == 0) {
        p.column = offset;
    } else {
        p.column = static_cast<uint16_t>(offset - lastCr);
        // With CR LF at offsets 3 and 4, offset 5 gets column 1.
        if (w.text[lastCr + 1] == 10) --p.column;  // the LF of a CR LF has column 0
    }
    return p;
}
