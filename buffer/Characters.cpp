// Characters and screen columns of a window's text: the byte rule in a byte
// window, grapheme clusters in a UTF-8 window.
#include "buffer/Characters.h"

#include <cstring>

#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "platform/Unicode.h"

namespace {

constexpr uint64_t HighBits = 0x8080808080808080ull;  // the top bit of each of eight bytes

// True when no byte of text[from..to) is above 7Fh: there every byte is a
// character of one cell (no mark can follow an ASCII byte inside the range
// without being in it).
bool AllAscii(const uint8_t* text, uint32_t from, uint32_t to) {
    uint32_t i = from;
    for (; i + 8 <= to; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, text + i, sizeof eight);
        if ((eight & HighBits) != 0) return false;
    }
    for (; i < to; ++i)
        if (text[i] >= 0x80) return false;
    return true;
}

// The cells of the character `first` starts, in screen column `column`, that
// takes `width` cells of its own: a tab shown as a tab stop is the one whose
// width depends on the column (a tab is always a character of its own).
uint32_t Cells(const VaviWindow& w, uint8_t first, int width, uint32_t column) {
    if (first == TabByte) return TabCells(w, column);
    return static_cast<uint32_t>(width);
}

// True when a tab stands in text[from..to) of a window that shows tab stops.
bool TabStopIn(const VaviWindow& w, uint32_t from, uint32_t to) {
    return w.tabWidth != 0 && from < to &&
           std::memchr(TextSpan(w, from, to) + from, TabByte, to - from) != nullptr;
}

// The text from far enough before offset `at` on that the boundaries of the
// UTF-8 window's characters around it can be told (text[from..length] with
// from no later than where the library's walk back from `at` stops): back to
// a line end, or to two ASCII bytes in a row, between which no character
// goes on.
const uint8_t* SpanFromSureStart(const VaviWindow& w, uint32_t at) {
    uint32_t s = at;
    while (s > 1) {
        const uint8_t b = TextByte(w, s), before = TextByte(w, s - 1);
        if ((b < 0x80 && before < 0x80) || b == Cr || b == Lf || before == Cr || before == Lf)
            break;
        --s;
    }
    return TextSpan(w, s - 1, w.length + 1);
}

// The screen column of pos walked character by character from its line's
// start: the rule for a line with tab stops before pos, in either kind of window.
uint32_t WalkedColumn(const VaviWindow& w, const TextPos& pos) {
    uint32_t column = 1;
    for (auto at = static_cast<uint32_t>(pos.offset - pos.column + 1); at < pos.offset;) {
        uint32_t cells = 1;
        const uint32_t end = CharEnd(w, at, column, &cells);
        if (end > pos.offset) break;  // pos inside a character: the column it starts in
        column = static_cast<uint32_t>(column + cells);
        at = end;
    }
    return column;
}

}  // namespace

void SetTabRule(VaviWindow& w, bool tabsAsRead) {
    w.tabsAsRead = tabsAsRead;
    const bool linux = IsLinuxWindow(w);
    w.tabWidth = linux ? Windows.tabWidth : 0;
    switch (Windows.tabTyping) {
        case TabTyping::Auto: w.typesTabs = linux && tabsAsRead; break;
        case TabTyping::Spaces: w.typesTabs = false; break;
        case TabTyping::Tab: w.typesTabs = linux; break;
    }
}

uint32_t CharEnd(const VaviWindow& w, uint32_t at, uint32_t column, uint32_t* cells) {
    if (!IsUtf8Window(w)) {
        if (cells != nullptr) *cells = w.tabWidth == 0 ? 1 : Cells(w, TextByte(w, at), 1, column);
        return static_cast<uint32_t>(at + 1);
    }
    // The walk reads forward from `at` only.
    const uint8_t* text = TextSpan(w, at, w.length + 1);
    int width = 1;
    const size_t end = NextCharBoundary(text + 1, w.length, at - 1u, &width);
    if (cells != nullptr) *cells = Cells(w, text[at], width, column);
    return static_cast<uint32_t>(end + 1);
}

uint32_t CharStart(const VaviWindow& w, uint32_t at) {
    if (!IsUtf8Window(w)) return static_cast<uint32_t>(at - 1);
    // An ASCII byte after an ASCII byte (or the first) is a character of its own.
    if (TextByte(w, at - 1) < 0x80 && (at <= 2 || TextByte(w, at - 2) < 0x80))
        return static_cast<uint32_t>(at - 1);
    const uint8_t* text = SpanFromSureStart(w, at - 1);
    return static_cast<uint32_t>(PrevCharBoundary(text + 1, w.length, at - 1u) + 1);
}

bool IsCharStart(const VaviWindow& w, uint32_t at) {
    if (!IsUtf8Window(w) || at <= 1 || at >= w.length + 1) return true;
    if (TextByte(w, at) < 0x80 && TextByte(w, at - 1) < 0x80) return true;
    const uint8_t* text = SpanFromSureStart(w, at - 1);
    return IsCharBoundary(text + 1, w.length, at - 1u);
}

uint32_t CellColumn(const VaviWindow& w, const TextPos& pos) {
    if (pos.column <= 1 || (!IsUtf8Window(w) && w.tabWidth == 0)) return pos.column;
    const auto lineStart = static_cast<uint32_t>(pos.offset - pos.column + 1);
    if (TabStopIn(w, lineStart, pos.offset)) return WalkedColumn(w, pos);
    if (!IsUtf8Window(w) || AllAscii(TextSpan(w, lineStart, pos.offset), lineStart, pos.offset))
        return pos.column;
    // Walked on the text's bytes from 0 (offset 1): ASCII before ASCII inline,
    // every other character through the library's boundary (which reads on
    // from where it starts only).
    const uint8_t* text = TextSpan(w, lineStart, w.length + 1) + 1;
    const size_t end = pos.offset - 1u;
    uint32_t column = 1;
    for (size_t p = lineStart - 1u; p < end;) {
        // A run of ASCII, eight bytes at a time: each byte before another
        // ASCII byte is a character of one cell (a line with tab stops before
        // pos was walked above).
        uint64_t eight = 0;
        while (p + 9 <= end && (std::memcpy(&eight, text + p + 1, 8), eight & HighBits) == 0 &&
               text[p] < 0x80) {
            p += 8;
            column = static_cast<uint32_t>(column + 8);
        }
        if (p < end && text[p] < 0x80 && text[p + 1] < 0x80) {
            ++p;
            ++column;
            continue;
        }
        if (p >= end) break;
        int width = 1;
        const size_t next = NextCharBoundary(text, w.length, p, &width);
        if (next > end) break;  // pos inside a character: the column it starts in
        column = static_cast<uint32_t>(column + width);
        p = next;
    }
    return column;
}

void WalkToCellColumn(const VaviWindow& w, TextPos& pos, uint32_t column) {
    if (!IsUtf8Window(w) && w.tabWidth == 0) {
        WalkToColumn(w, pos, column);
        return;
    }
    if (pos.column == 0 && column > 0 && pos.offset < w.length) {
        // The LF of a pair stands before column 1 of its line.
        ++pos.offset;
        pos.column = 1;
    }
    uint32_t cell = CellColumn(w, pos);
    while (cell < column && TextByte(w, pos.offset) != Cr && pos.offset < w.length) {
        uint32_t cells = 1;
        const uint32_t end = CharEnd(w, pos.offset, cell, &cells);
        if (cell + cells > column) break;
        pos.column = static_cast<uint32_t>(pos.column + (end - pos.offset));
        pos.offset = end;
        cell = static_cast<uint32_t>(cell + cells);
    }
}

void KeepOnCharBoundaries(VaviWindow& w) {
    if (!IsUtf8Window(w)) return;
    auto charEnd = [&w](uint32_t at) {
        // The character that holds `at` ends at the first boundary after it.
        uint32_t end = at;
        while (end < w.length && !IsCharStart(w, end)) ++end;
        return end;
    };
    for (TextPos* pos : {&w.cursor, &w.screenTop}) {
        if (pos->column == 0 || IsCharStart(w, pos->offset)) continue;
        const uint32_t end = charEnd(pos->offset);
        pos->column = static_cast<uint32_t>(pos->column + (end - pos->offset));
        pos->offset = end;
    }
    if (w.mark != 0 && !IsCharStart(w, w.mark)) w.mark = charEnd(w.mark);
    for (int i = 1; i <= w.savedCount; ++i)
        if (!IsCharStart(w, w.savedPositions[i]))
            w.savedPositions[i] = charEnd(w.savedPositions[i]);
}
