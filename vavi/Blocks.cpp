// Blocks between the mark and the cursor, and the one paste buffer they share.
#include "vavi/Blocks.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "platform/Cp437.h"
#include "screen/Clipboard.h"
#include "screen/Messages.h"

namespace {

struct BlockRange {
    uint32_t start = 0;  // first offset of the block
    uint32_t end = 0;    // offset just after it (never beyond the final byte)
};

BlockRange CurrentBlock() {
    const VaviWindow& w = Cur();
    if (w.mark < w.cursor.offset) return {w.mark, w.cursor.offset};
    return {w.cursor.offset, w.mark};
}

// The paste buffer's text in the current window's kind: its own bytes, or
// converted into `converted` (code page bytes to UTF-8, UTF-8 to code page
// bytes or "?"; `lost` tells of a "?"). Returns the bytes and sets n.
const uint8_t* PasteInWindowKind(std::string& converted, uint32_t& n, bool& lost) {
    lost = false;
    if (Paste.utf8 == IsUtf8Window(Cur())) {
        n = Paste.length;
        return Paste.bytes.data();
    }
    if (Paste.utf8) lost = Utf8ToCp437(Paste.bytes.data(), Paste.length, converted);
    else Cp437ToUtf8(Paste.bytes.data(), Paste.length, converted);
    // Converted to UTF-8 the block may grow past what a text holds: OpenGap refuses it.
    n = converted.size() > MaxTextLength() ? MaxTextLength()
                                           : static_cast<uint32_t>(converted.size());
    return reinterpret_cast<const uint8_t*>(converted.data());
}

// Resizes v to n bytes, once the memory has been seen to hold that much: a
// block the memory cannot take is refused with error 1 before the vector is
// asked to grow (a vector that cannot grow ends the program).
bool TryResize(std::vector<uint8_t>& v, size_t n) {
    void* probe = std::malloc(n);
    if (probe == nullptr) return false;
    std::free(probe);
    v.resize(n);
    return true;
}

}  // namespace

bool CopyBlock() {
    const VaviWindow& w = Cur();
    if (w.mark == 0) return ShowError(ErrNoBlock);
    BlockRange b = CurrentBlock();
    uint32_t n = static_cast<uint32_t>(b.end - b.start);
    if (n > PasteCapacity) {
        if (MaxTextLength() <= SmallTextLength) return ShowError(ErrBlockTooLarge);
        // A large window's block: the buffer grows to it, as far as memory allows.
        if (n > Paste.bytes.size()) {
            std::vector<uint8_t> bigger;
            if (!TryResize(bigger, n)) return ShowError(ErrNotEnoughMemory);
            Paste.bytes.swap(bigger);
        }
    }
    std::memcpy(Paste.bytes.data(), w.text + b.start, n);
    Paste.length = n;
    Paste.utf8 = IsUtf8Window(w);
    OfferToClipboard(Paste.bytes.data(), n, Paste.utf8);
    return true;
}

void DeleteBlock() {
    VaviWindow& w = Cur();
    if (w.mark == 0) return;
    if (w.mark < w.cursor.offset) {
        uint32_t c = w.cursor.offset;
        CharsLeft(w.cursor, static_cast<uint32_t>(c - w.mark));
        w.mark = c;
    }
    DeleteBytes(w.cursor.offset, static_cast<uint32_t>(w.mark - w.cursor.offset));
    w.mark = 0;
    // The bytes on both sides of the cut may form a new CR LF pair.
    ComputeColumn(w.cursor);
}

void PasteBlock() {
    VaviWindow& w = Cur();
    std::string converted;
    uint32_t n = 0;
    bool lost = false;
    const uint8_t* bytes = PasteInWindowKind(converted, n, lost);
    if (!OpenGap(w.cursor.offset, n)) return;
    std::memcpy(w.text + w.cursor.offset, bytes, n);
    if (lost) ShowMessage("Some pasted characters are not in the character set");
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
    // Characters are compared: a block of the other kind of text is converted first.
    std::string converted;
    uint32_t n = 0;
    bool lost = false;
    const uint8_t* bytes = PasteInWindowKind(converted, n, lost);
    bool equal = !lost && b.end - b.start == n && std::memcmp(w.text + b.start, bytes, n) == 0;
    ShowMessage(equal ? "Block is equal to paste buffer" : "Block is not equal to paste buffer");
}

void CmdPasteBlock() { PasteBlock(); }
