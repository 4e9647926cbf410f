// Motion over the current window's text. Every routine keeps a TextPos's line
// and column exact for its offset: CR ends a line, the LF of a CR LF pair has
// column 0 and belongs to the next line, a lone LF is an ordinary byte.
#include "buffer/Motion.h"

#include <algorithm>
#include <cstring>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Window.h"
#include "platform/KeyCodes.h"

namespace {

// Offset of the nearest CR before `offset`, or 0 when there is none.
uint32_t CrBefore(const uint8_t* text, uint32_t offset) {
    for (uint32_t i = offset; i > 1;) {
        --i;
        if (text[i] == Cr) return i;
    }
    return 0;
}

// One byte forward from a byte before the text's end: stepping over a CR
// starts the next line, at column 0 when its LF follows.
void StepRight(const VaviWindow& w, TextPos& pos) {
    if (TextByte(w, pos.offset) == Cr) {
        ++pos.line;
        pos.column = TextByte(w, pos.offset + 1) == Lf ? 0 : 1;
    } else {
        ++pos.column;
    }
    ++pos.offset;
}

// In a UTF-8 window, a position a byte scan left inside a character (a
// separator with a mark on it) moves on to that character's end.
void ToCharEnd(const VaviWindow& w, TextPos& pos) {
    if (!IsUtf8Window(w) || pos.column == 0) return;
    while (pos.offset < w.length && !IsCharStart(w, pos.offset)) {
        ++pos.offset;
        ++pos.column;
    }
}
}  // namespace

bool IsWordSeparator(uint8_t b) {
    return b == Lf || b == Cr || b == ' ' || b == ',' || b == '.' || b == ':' || b == ';';
}

void LineStart(TextPos& pos) {
    pos.offset = static_cast<uint32_t>(pos.offset - pos.column + 1);
    pos.column = 1;
}

void LineEnd(TextPos& pos) {
    const VaviWindow& w = Cur();
    const uint8_t* text = TextSpan(w, pos.offset, w.length + 1);
    while (text[pos.offset] != Cr && pos.offset < w.length) {
        ++pos.offset;
        ++pos.column;
    }
}

void ComputeColumn(TextPos& pos) {
    if (pos.line == 1) {
        pos.column = pos.offset;
        return;
    }
    const uint8_t* text = TextSpan(Cur(), 0, pos.offset + 1);
    uint32_t cr = CrBefore(text, pos.offset);
    if (cr == 0) {  // a line number the offset cannot have: count from the start
        pos.column = pos.offset;
        return;
    }
    pos.column = static_cast<uint32_t>(pos.offset - cr);
    if (text[cr + 1] == Lf) --pos.column;
}

void WalkToColumn(const VaviWindow& w, TextPos& pos, uint32_t column) {
    if (pos.column >= column) return;
    // The walk reads at most the bytes up to the column: the store's gap
    // stays where it is unless it stands among them.
    const uint64_t end =
        std::min<uint64_t>(w.length + 1u, uint64_t{pos.offset} + (column - pos.column));
    const uint8_t* text = TextSpan(w, pos.offset, static_cast<uint32_t>(end));
    while (pos.column < column && text[pos.offset] != Cr && pos.offset < w.length) {
        ++pos.offset;
        ++pos.column;
    }
}

void CharsRight(TextPos& pos, uint32_t n) {
    const VaviWindow& w = Cur();
    for (uint32_t i = 0; i < n; ++i) {
        if (pos.offset == w.length) return;
        StepRight(w, pos);
    }
}

void MoveToOffset(TextPos& pos, uint32_t offset) {
    const VaviWindow& w = Cur();
    if (offset > pos.offset) pos.line = pos.line + CountCrs(w, pos.offset, offset);
    else pos.line = pos.line - CountCrs(w, offset, pos.offset);
    pos.offset = offset;
    ComputeColumn(pos);
}

void CharsLeft(TextPos& pos, uint32_t n) {
    if (n < pos.column) {
        pos.offset = static_cast<uint32_t>(pos.offset - n);
        pos.column = static_cast<uint32_t>(pos.column - n);
        return;
    }
    if (pos.offset <= n) {
        pos = TextPos{1, 1, 1};
        return;
    }
    const uint8_t* text = TextSpan(Cur(), 0, pos.offset);
    for (uint32_t i = 0; i < n; ++i) {
        --pos.offset;
        if (text[pos.offset] == Cr) --pos.line;  // stepping onto a CR enters the line it ends
    }
    ComputeColumn(pos);
}

void NextLineStart(TextPos& pos) {
    const VaviWindow& w = Cur();
    const uint8_t* text = TextSpan(w, pos.offset, w.length + 1);
    uint32_t moved = 0;
    while (text[pos.offset] != Cr && pos.offset < w.length) {
        ++pos.offset;
        ++moved;
    }
    if (text[pos.offset] == Cr) {
        ++pos.offset;
        if (text[pos.offset] == Lf) ++pos.offset;
        ++pos.line;
        pos.column = 1;
    } else {
        pos.column = static_cast<uint32_t>(pos.column + moved);
    }
}

void PrevLineStart(TextPos& pos) {
    if (pos.line <= 1) {
        LineStart(pos);
        return;
    }
    const uint8_t* text = TextSpan(Cur(), 0, pos.offset);
    // The CR that ends the previous line, then the line end before that one.
    uint32_t endOfPrevious = CrBefore(text, pos.offset);
    uint32_t endOfEarlier = pos.line == 2 ? 0 : CrBefore(text, endOfPrevious);
    uint32_t start = 1;
    if (endOfEarlier != 0) {
        start = static_cast<uint32_t>(endOfEarlier + 1);
        if (text[start] == Lf) ++start;
    }
    pos.offset = start;
    --pos.line;
    pos.column = 1;
}

void WordRight(TextPos& pos) {
    const VaviWindow& w = Cur();
    const uint8_t* text = TextSpan(w, pos.offset, w.length + 1);
    while (!IsWordSeparator(text[pos.offset]) && pos.offset != w.length) {
        ++pos.column;
        ++pos.offset;
    }
    while (IsWordSeparator(text[pos.offset]) && pos.offset < w.length) StepRight(w, pos);
    ToCharEnd(w, pos);
}

void WordLeft(TextPos& pos) {
    if (pos.offset <= 1) return;
    const uint8_t* text = TextSpan(Cur(), 0, pos.offset);
    // Back over the separators before the cursor (at least one byte).
    do {
        --pos.offset;
        if (text[pos.offset] == Cr) --pos.line;
    } while (IsWordSeparator(text[pos.offset]) && pos.offset != 1);
    // Back over the word; offset 0 stands for "before the text". Word bytes
    // hold no CR, so `line` stays the line of the word's first byte.
    bool overWord = false;
    while (pos.offset >= 1 && !IsWordSeparator(text[pos.offset])) {
        --pos.offset;
        overWord = true;
    }
    // Stopped on a separator at offset 1: the result is offset 2, and a CR
    // there has already been counted off the line.
    if (!overWord && text[pos.offset] == Cr) ++pos.line;
    ++pos.offset;
    ComputeColumn(pos);
    ToCharEnd(Cur(), pos);
}

// ---------------------------------------------------------------- commands

void CmdCharLeft() {
    VaviWindow& w = Cur();
    uint32_t at = w.cursor.offset;
    bool crLfBefore = at >= 3 && TextByte(w, at - 2) == Cr && TextByte(w, at - 1) == Lf;
    if (crLfBefore || at <= 1) CharsLeft(w.cursor, crLfBefore ? 2 : 1);
    else CharsLeft(w.cursor, static_cast<uint32_t>(at - CharStart(w, at)));
}

void CmdCharRight() {
    VaviWindow& w = Cur();
    uint32_t at = w.cursor.offset;
    bool crLfHere = TextByte(w, at) == Cr && TextByte(w, at + 1) == Lf;
    if (crLfHere || at >= w.length) CharsRight(w.cursor, crLfHere ? 2 : 1);
    else CharsRight(w.cursor, static_cast<uint32_t>(CharEnd(w, at) - at));
}

void CmdLineUp() { PrevLineStart(Cur().cursor); }

void CmdLineDown() { NextLineStart(Cur().cursor); }

void CmdPageUp(int lines) {
    for (int i = 0; i < lines; ++i) PrevLineStart(Cur().cursor);
}

void CmdPageDown(int lines) {
    for (int i = 0; i < lines; ++i) NextLineStart(Cur().cursor);
}

void CmdLineHome() { LineStart(Cur().cursor); }

void CmdLineEnd() { LineEnd(Cur().cursor); }

void CmdScreenTop() {
    VaviWindow& w = Cur();
    while (w.cursor.line > w.screenTop.line) PrevLineStart(w.cursor);
    LineStart(w.cursor);
}

void CmdScreenBottom(int lines) {
    VaviWindow& w = Cur();
    // screenTop's line + a page is the line on the bottom text row.
    while (w.screenTop.line + lines > w.cursor.line && w.cursor.offset < w.length)
        NextLineStart(w.cursor);
    LineStart(w.cursor);
}

void CmdTextStart() { Cur().cursor = TextPos{1, 1, 1}; }

void CmdTextEnd() {
    VaviWindow& w = Cur();
    // Line by line with memchr: a whole text's CRs are counted in a few block scans.
    w.cursor.line = w.cursor.line + CountCrs(w, w.cursor.offset, w.length + 1);
    w.cursor.offset = w.length;
    ComputeColumn(w.cursor);
}

void CmdWordLeft() { WordLeft(Cur().cursor); }

void CmdWordRight() { WordRight(Cur().cursor); }

void ApplyWantedColumn(VaviWindow& w, KeyCode key) {
    // Screen columns: what stands aligned on the screen is reached again.
    if (key == KeyUp || key == KeyDown || key == KeyPgUp || key == KeyPgDn) {
        WalkToCellColumn(w, w.cursor, w.wantedColumn);
        return;
    }
    w.wantedColumn = CellColumn(w, w.cursor);
}
