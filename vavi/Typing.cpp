// Typing, line breaks, tabs and single-character deletion on the current window.
#include "vavi/Typing.h"

#include <cstring>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "platform/Cp437.h"
#include "platform/Unicode.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"

namespace {

// The bytes before `pos` on its line are all spaces (or there are none): a word
// at pos is the first word of its line, and breaking the line in front of it
// would only leave a blank line behind.
bool OnlySpacesBefore(const TextPos& pos) {
    const VaviWindow& w = Cur();
    if (pos.column == 0) return true;
    uint32_t lineStart = static_cast<uint32_t>(pos.offset - pos.column + 1);
    for (uint32_t i = lineStart; i < pos.offset; ++i)
        if (TextByte(w, i) != Space) return false;
    return true;
}

// Moves pos one byte on after byte c was stored at its offset. A CR that now
// stands before an LF, an LF that now follows a CR, or a byte stored on the LF
// of a pair all change how the columns around them count, so those recount.
void AdvanceOver(TextPos& pos, uint8_t c) {
    bool recount = c == Cr || c == Lf || pos.column == 0;
    ++pos.offset;
    if (c == Cr) {
        ++pos.line;
        pos.column = 1;
    } else {
        ++pos.column;
    }
    if (recount) ComputeColumn(pos);
}

// Word wrap after a byte was inserted and the cursor ran past the wrap length.
void WrapWord() {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    TextPos typedEnd = cursor;  // just after the typed byte
    WordLeft(cursor);
    // A word that is already the first of its line stays there: breaking in
    // front of it gains nothing and would add a blank line at every keystroke.
    // The same holds when there is no word on the cursor's line at all.
    if (cursor.line != typedEnd.line || OnlySpacesBefore(cursor)) {
        cursor = typedEnd;
        return;
    }
    if (cursor.offset > 1 && TextByte(w, cursor.offset - 1) == Space) {
        DeleteBytes(static_cast<uint32_t>(cursor.offset - 1), 1);
        --cursor.offset;
        --cursor.column;
        --typedEnd.offset;
    }
    TextPos breakPoint = cursor;
    NewLine(cursor);  // when the break does not fit, cursor stays at breakPoint
    CharsRight(cursor, static_cast<uint32_t>(typedEnd.offset - breakPoint.offset));
    LineStart(w.screenTop);
}

// Width of a forward tab at the cursor when tabs align to the line above, in
// screen columns.
uint32_t AlignedTabWidth() {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    const TextPos start = cursor;
    const uint32_t startColumn = CellColumn(w, start);
    uint32_t n = 0;
    PrevLineStart(cursor);
    while (CellColumn(w, cursor) <= startColumn && cursor.line < start.line) WordRight(cursor);
    if (cursor.line < start.line) n = static_cast<uint32_t>(CellColumn(w, cursor) - startColumn);
    cursor = start;
    return n;
}

// Distance of a backward tab when tabs align to the line above, in screen columns.
uint32_t AlignedBackTabDistance() {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    const TextPos start = cursor;
    if (start.column == 0) return 0;
    const uint32_t startColumn = CellColumn(w, start);
    PrevLineStart(cursor);
    LineEnd(cursor);
    if (CellColumn(w, cursor) > startColumn) {
        LineStart(cursor);
        WalkToCellColumn(w, cursor, startColumn);
    }
    WordLeft(cursor);
    uint32_t n;
    const uint32_t column = CellColumn(w, cursor);
    if (start.line > 1 && cursor.line == start.line - 1 && column <= startColumn)
        n = static_cast<uint32_t>(startColumn - column);
    else n = static_cast<uint32_t>(startColumn - 1);
    cursor = start;
    return n;
}

// Types one character of a UTF-8 window, its bytes[0..n): inserted, or in
// overwrite mode in place of the whole character under the cursor.
void TypeCharacterBytes(const uint8_t* bytes, uint32_t n) {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    const bool onLineFeed = cursor.column == 0;
    if (!Settings.insertMode && TextByte(w, cursor.offset) != Cr && cursor.offset < w.length) {
        const auto k = static_cast<uint32_t>(CharEnd(w, cursor.offset) - cursor.offset);
        if (k == n) {
            ReplaceBytes(cursor.offset, bytes, n);
        } else {
            // The text must take the difference before the old character goes.
            if (n > k && TextRoom(w) < n - k) {
                ShowError(ErrNotEnoughMemory);
                return;
            }
            DeleteBytes(cursor.offset, k);
            if (!OpenGap(cursor.offset, n)) return;
            std::memcpy(w.text + cursor.offset, bytes, n);
        }
    } else {
        if (!OpenGap(cursor.offset, n)) return;
        std::memcpy(w.text + cursor.offset, bytes, n);
    }
    cursor.offset = static_cast<uint32_t>(cursor.offset + n);
    cursor.column = static_cast<uint32_t>(cursor.column + n);
    // A character put on the LF of a pair makes that LF a byte of its line.
    if (onLineFeed) ComputeColumn(cursor);
    if (Settings.insertMode && Settings.wrapLength != 0 &&
        CellColumn(w, cursor) > Settings.wrapLength)
        WrapWord();
}

}  // namespace

void InsertSpaces(TextPos& pos, uint32_t n) {
    if (!OpenGap(pos.offset, n)) return;
    VaviWindow& w = Cur();
    for (uint32_t i = 0; i < n; ++i) w.text[pos.offset + i] = Space;
    const bool onLineFeed = pos.column == 0;
    pos.offset = static_cast<uint32_t>(pos.offset + n);
    pos.column = static_cast<uint32_t>(pos.column + n);
    // Spaces put between a CR and its LF make that LF an ordinary byte of the line.
    if (onLineFeed) ComputeColumn(pos);
}

void NewLine(TextPos& pos) {
    VaviWindow& w = Cur();
    // Indentation: the spaces that open pos's line (and its tabs, in a window
    // that types tabs), counted only when pos stands at or after their end.
    uint32_t i = 1;
    uint32_t lineStart = 0;
    if (pos.column > 0) {
        lineStart = static_cast<uint32_t>(pos.offset - pos.column + 1);
        while (i <= pos.column && (TextByte(w, lineStart + i - 1) == Space ||
                                   (w.typesTabs && TextByte(w, lineStart + i - 1) == TabByte)))
            ++i;
    }
    if (i > pos.column) i = 1;
    if (!OpenGap(pos.offset, 2)) return;
    w.text[pos.offset] = Cr;
    w.text[pos.offset + 1] = Lf;
    pos.offset = static_cast<uint32_t>(pos.offset + 2);
    ++pos.line;
    pos.column = 1;
    if (!Settings.autoIndent || i == 1) return;
    const auto n = static_cast<uint32_t>(i - 1);
    if (!w.typesTabs) {
        InsertSpaces(pos, n);
        return;
    }
    // The run of tabs and spaces as it stands above, byte for byte (the gap
    // opens after the line above, so its bytes stay where they were).
    if (!OpenGap(pos.offset, n)) return;
    std::memmove(w.text + pos.offset, w.text + lineStart, n);
    pos.offset = static_cast<uint32_t>(pos.offset + n);
    pos.column = static_cast<uint32_t>(pos.column + n);
}

void CmdTypeChar(uint8_t c) {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    if (IsUtf8Window(w)) {
        // A code page character (typed, played from a macro, picked from the
        // table) is the character its glyph shows.
        if (c >= 0x80) {
            CmdTypeUnicode(Cp437ToUnicode[c]);
            return;
        }
        if (c == EndOfTextByte) ShowMessage("Warning: Inserting end-of-file character");
        if (c != Cr && c != Lf) {
            TypeCharacterBytes(&c, 1);
            return;
        }
        // A line end byte overwrites a whole character: the rest of it goes first.
        if (!Settings.insertMode && TextByte(w, cursor.offset) != Cr && cursor.offset < w.length) {
            const auto k = static_cast<uint32_t>(CharEnd(w, cursor.offset) - cursor.offset);
            if (k > 1) DeleteBytes(static_cast<uint32_t>(cursor.offset + 1), k - 1u);
        }
    } else if (c == EndOfTextByte) {
        ShowMessage("Warning: Inserting end-of-file character");
    }
    if (!Settings.insertMode && TextByte(w, cursor.offset) != Cr && cursor.offset < w.length) {
        ReplaceByte(cursor.offset, c);
        AdvanceOver(cursor, c);
        return;
    }
    if (!OpenGap(cursor.offset, 1)) return;
    w.text[cursor.offset] = c;
    AdvanceOver(cursor, c);
    // Overwrite mode never wraps, also where it appends at a line's end.
    if (Settings.insertMode && Settings.wrapLength != 0 &&
        CellColumn(w, cursor) > Settings.wrapLength)
        WrapWord();
}

void CmdTypeUnicode(uint32_t codePoint) {
    if (!IsUtf8Window(Cur())) {
        // A byte window takes a character only as the code page byte of its glyph.
        const int b = UnicodeToCp437(codePoint);
        if (b < 0) {
            Beep();
            ShowMessage("Character not in the character set");
            return;
        }
        CmdTypeChar(static_cast<uint8_t>(b));
        return;
    }
    uint8_t bytes[4];
    TypeCharacterBytes(bytes, static_cast<uint32_t>(EncodeUtf8(codePoint, bytes)));
}

namespace {

// Most keys one run takes; a burst longer than that is simply several runs.
constexpr size_t MaxRunKeys = 256;

// A character whose typing in insert mode is only its insertion in one cell:
// no line end, no end-of-text warning, no column recount. In a UTF-8 window a
// code page character goes in as its UTF-8, a character of one cell too.
bool IsRunCharacter(KeyCode key) { return key >= Space && key <= 0xFF; }

}  // namespace

bool TypeCharRun(uint8_t c) {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    const bool utf8 = IsUtf8Window(w);
    // On the LF of a pair the first byte recounts the column; overwrite mode
    // replaces instead of inserting. In a UTF-8 window a character after the
    // cursor that is not ASCII may join the first key typed (a lone mark):
    // that key goes on its own, and the cursor then stands after the two. So
    // do keys typed in front of the top of the screen, which every key moves
    // within the text and which each key keeps on a character.
    if (!Settings.insertMode || !IsRunCharacter(c) || cursor.column == 0) return false;
    if (utf8 && (TextByte(w, cursor.offset) >= 0x80 || cursor.offset < w.screenTop.offset))
        return false;
    // A run ends where one by one something else would happen: before a key
    // that is no plain character, before the character that would reach past
    // the wrap length (the wrap then keeps its own rule), at the room left (the
    // key that does not fit fails alone). The undo history splits the run
    // where the same keys typed one by one would end a step.
    const size_t room = TextRoom(w);  // bytes
    size_t most = room < MaxRunKeys ? room : MaxRunKeys;
    if (const int wrap = Settings.wrapLength; wrap != 0) {
        // Cells the line takes before the cursor would pass the wrap length.
        const int fit = wrap - CellColumn(w, cursor);
        if (fit < 1) return false;
        if (static_cast<size_t>(fit) < most) most = static_cast<size_t>(fit);
    }
    if (most < 2) return false;
    uint8_t keys[MaxRunKeys];
    keys[0] = c;
    // The plain characters waiting behind it, straight as bytes.
    size_t n = 1 + PeekTypedCharacters(keys + 1, most - 1, Space, 0xFF);
    uint8_t converted[3 * MaxRunKeys];
    const uint8_t* run = keys;
    size_t bytes = n;  // in a byte window every key is one byte, and the room holds them
    // ASCII keys are their own UTF-8: in a UTF-8 window only what follows the
    // first other key is converted.
    size_t k = 0;
    if (utf8) {
        uint64_t eight = 0;
        while (k + 8 <= n && (std::memcpy(&eight, keys + k, 8), eight & 0x8080808080808080ull) == 0)
            k += 8;
        while (k < n && keys[k] < 0x80) ++k;
    }
    if (k < n && utf8) {
        // The keys' UTF-8, as many keys as the room takes.
        std::memcpy(converted, keys, k);
        bytes = k;
        for (; k < n; ++k) {
            char glyph[4];
            const size_t m = keys[k] < 0x80 ? 1 : static_cast<size_t>(GlyphUtf8(keys[k], glyph));
            if (bytes + m > room) break;
            if (m == 1) converted[bytes] = keys[k];
            else std::memcpy(converted + bytes, glyph, m);
            bytes += m;
        }
        n = k;
        run = converted;
    }
    if (n < 2) return false;
    TakeTypedKeys(n - 1);
    if (!OpenGap(cursor.offset, static_cast<uint32_t>(bytes))) return false;
    std::memcpy(w.text + cursor.offset, run, bytes);
    cursor.offset = static_cast<uint32_t>(cursor.offset + bytes);
    cursor.column = static_cast<uint32_t>(cursor.column + bytes);
    return true;
}

void CmdNewLine() { NewLine(Cur().cursor); }

void CmdTab() {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    if (w.typesTabs) {
        // One tab byte, inserted in overwrite mode too.
        const bool onLineFeed = cursor.column == 0;
        if (!OpenGap(cursor.offset, 1)) return;
        w.text[cursor.offset] = TabByte;
        ++cursor.offset;
        ++cursor.column;
        if (onLineFeed) ComputeColumn(cursor);
        return;
    }
    const uint32_t t = Settings.tabSpacing;
    const uint32_t column = CellColumn(w, cursor);
    uint32_t n;  // screen columns to the stop
    if (t > 0) {
        // A cursor on the LF of a pair stands before column 1: the next stop is 1.
        n = column == 0 ? 1 : static_cast<uint32_t>(t - (column - 1) % t);
    } else {
        n = AlignedTabWidth();
    }
    if (!Settings.insertMode) {
        // Over whole characters: a wide one may reach one column past the stop.
        while (n > 0 && TextByte(w, cursor.offset) != Cr && cursor.offset < w.length) {
            uint32_t cells = 1;
            const uint32_t end = CharEnd(w, cursor.offset, CellColumn(w, cursor), &cells);
            cursor.column = static_cast<uint32_t>(cursor.column + (end - cursor.offset));
            cursor.offset = end;
            n = cells < n ? static_cast<uint32_t>(n - cells) : 0;
        }
    }
    if (n > 0) InsertSpaces(cursor, n);
}

void CmdTabBack() {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    const uint32_t t = Settings.tabSpacing;
    if (cursor.column == 0) return;
    const uint32_t column = CellColumn(w, cursor);
    uint32_t n;  // screen columns back
    if (t > 0) {
        if (column > t) {
            n = static_cast<uint32_t>((column - 1) % t);
            if (n == 0) n = t;
        } else {
            n = static_cast<uint32_t>(column - 1);
        }
    } else {
        n = AlignedBackTabDistance();
    }
    // Never past column 1: a word start found on the LF of a pair has column 0.
    if (n > column - 1) n = static_cast<uint32_t>(column - 1);
    if (!IsUtf8Window(w) && w.tabWidth == 0) {
        cursor.offset = static_cast<uint32_t>(cursor.offset - n);
        cursor.column = static_cast<uint32_t>(cursor.column - n);
        return;
    }
    LineStart(cursor);
    WalkToCellColumn(w, cursor, static_cast<uint32_t>(column - n));
}

void CmdToggleInsert() {
    Settings.insertMode = !Settings.insertMode;
    SetCursorShape(Settings.insertMode ? Settings.cursorType : CursorBlock);
}

void CmdDeleteChar() {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    if (cursor.offset >= w.length) return;
    uint32_t n = TextByte(w, cursor.offset) == Cr && TextByte(w, cursor.offset + 1) == Lf
                     ? 2
                     : static_cast<uint32_t>(CharEnd(w, cursor.offset) - cursor.offset);
    DeleteBytes(cursor.offset, n);
    // Offset and line stay; the column changes only where a CR and an LF meet.
    ComputeColumn(cursor);
}

void CmdBackspace() {
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    if (cursor.offset <= 1) return;
    uint32_t n = cursor.offset >= 3 && TextByte(w, cursor.offset - 2) == Cr &&
                         TextByte(w, cursor.offset - 1) == Lf
                     ? 2
                     : static_cast<uint32_t>(cursor.offset - CharStart(w, cursor.offset));
    CharsLeft(cursor, n);
    DeleteBytes(cursor.offset, n);
    ComputeColumn(cursor);
}

void InsertPastedText(const std::string& bytes) {
    if (bytes.empty()) return;
    if (bytes.size() > MaxTextLength()) {
        ShowError(ErrNotEnoughMemory);  // could never fit; OpenGap's count would not even hold it
        return;
    }
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    const auto n = static_cast<uint32_t>(bytes.size());
    if (!OpenGap(cursor.offset, n)) return;
    std::memcpy(w.text + cursor.offset, bytes.data(), n);
    // The cursor goes to the paste's end as CharsRight would take it byte by
    // byte: a line more for every CR, the column counted from the last one.
    const uint8_t* from = w.text + cursor.offset;
    const uint8_t* lastCr = nullptr;
    uint32_t crs = 0;
    const uint8_t* end = from + n;
    for (const uint8_t* p = from;; ++p) {
        p = static_cast<const uint8_t*>(std::memchr(p, Cr, static_cast<size_t>(end - p)));
        if (p == nullptr) break;
        lastCr = p;
        ++crs;
    }
    cursor.offset = static_cast<uint32_t>(cursor.offset + n);
    if (lastCr == nullptr) {
        cursor.column = static_cast<uint32_t>(cursor.column + n);
        return;
    }
    cursor.line = static_cast<uint32_t>(cursor.line + crs);
    cursor.column = static_cast<uint32_t>(w.text + cursor.offset - lastCr);
    // The byte after the paste stands after the store's gap.
    if (TextByte(w, static_cast<uint32_t>(lastCr + 1 - w.text)) == Lf) --cursor.column;
}
