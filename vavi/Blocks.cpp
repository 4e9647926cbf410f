// Blocks between the mark and the cursor, and the one paste buffer they share.
#include "vavi/Blocks.h"

#include <cstring>

#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "screen/Clipboard.h"
#include "screen/Messages.h"

namespace {

struct BlockRange {
    uint16_t start = 0;  // first offset of the block
    uint16_t end = 0;    // offset just after it (never beyond the final byte)
};

BlockRange CurrentBlock() {
    const VaviWindow& w = Cur();
    if (w.mark < w.cursor.offset) return {w.mark, w.cursor.offset};
    return {w.cursor.offset, w.mark};
}

}  // namespace

bool CopyBlock() {
    const VaviWindow& w = Cur();
    if (w.mark == 0) return ShowError(ErrNoBlock);
    BlockRange b = CurrentBlock();
    uint16_t n = static_cast<uint16_t>(b.end - b.start);
    if (n > PasteCapacity) return ShowError(ErrBlockTooLarge);
    std::memcpy(Paste.bytes, w.text + b.start, n);
    Paste.length = n;
    OfferToClipboard(Paste.bytes, n);
    return true;
}

void DeleteBlock() {
    VaviWindow& w = Cur();
    if (w.mark == 0) return;
    if (w.mark < w.cursor.offset) {
        uint16_t c = w.cursor.offset;
        CharsLeft(w.cursor, static_cast<uint16_t>(c - w.mark));
        w.mark = c;
    }
    DeleteBytes(w.cursor.offset, static_cast<uint16_t>(w.mark - w.cursor.offset));
    w.mark = 0;
    // The bytes on both sides of the cut may form a new CR LF pair.
    ComputeColumn(w.cursor);
}

void PasteBlock() {
    VaviWindow& w = Cur();
    if (!OpenGap(w.cursor.offset, Paste.length)) return;
    std::memcpy(w.text + w.cursor.offset, Paste.bytes, Paste.length);
    // Nothing before the cursor moved; only a cursor on the LF of a pair that
    // the paste split apart needs its column counted again.
    ComputeColumn(w.cursor);
}

void CmdPutMark() { Cur().mark = Cur().cursor.offset; }

void CmdEraseMark() { Cur().mark = 0; }

void CmdCutBlock() {
    if (CopyBlock()) DeleteBlock();
}

void CmdDeleteBlock() { DeleteBlock(); }

void CmdCopyBlock() {
    if (!CopyBlock()) return;
    Cur().mark = 0;
    ShowMessage("Block copied into paste buffer");
}

void CmdCompareBlock() {
    const VaviWindow& w = Cur();
    if (w.mark == 0) {
        ShowError(ErrNoBlock);
        return;
    }
    BlockRange b = CurrentBlock();
    bool equal = b.end - b.start == Paste.length &&
                 std::memcmp(w.text + b.start, Paste.bytes, Paste.length) == 0;
    ShowMessage(equal ? "Block is equal to paste buffer" : "Block is not equal to paste buffer");
}

void CmdPasteBlock() { PasteBlock(); }
