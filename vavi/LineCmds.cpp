// Line, word, paragraph and case commands on the current window.
#include "vavi/LineCmds.h"

#include <cstring>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "platform/Unicode.h"
#include "screen/Messages.h"
#include "setup/Settings.h"
#include "vavi/Paragraph.h"
#include "vavi/Typing.h"

namespace {

// True when every byte before pos on its line is a space: a word at pos is the
// first word of its line.
bool StartsItsLine(const TextPos& pos) {
    const VaviWindow& w = Cur();
    if (pos.column == 0) return true;
    for (uint32_t i = static_cast<uint32_t>(pos.offset - pos.column + 1); i < pos.offset; ++i)
        if (w.text[i] != Space && !(w.typesTabs && w.text[i] == TabByte)) return false;
    return true;
}

// The tabs that open the line starting at lineStart, in a window that types
// tabs (they are its indentation and stay); none in any other window.
uint32_t LeadingTabs(const VaviWindow& w, uint32_t lineStart) {
    uint32_t n = 0;
    if (!w.typesTabs) return 0;
    while (lineStart + n < w.length && w.text[lineStart + n] == TabByte) ++n;
    return n;
}

// Removes the run of spaces that ends just before `end`, never reaching back to
// `floor` or before; returns how many bytes went.
uint32_t DeleteSpacesBefore(uint32_t end, uint32_t floor) {
    const VaviWindow& w = Cur();
    uint32_t k = 0;
    while (end - k - 1 > floor && w.text[end - k - 1] == Space) ++k;
    DeleteBytes(static_cast<uint32_t>(end - k), k);
    return k;
}

// Alt+J and Alt+C: strip the line's outer spaces, then indent it so that it
// ends in column W (justify) or sits in the middle of W columns (centre).
void LayOutLine(bool centre) {
    const uint32_t width = Settings.wrapLength;
    if (width == 0) {
        ShowError(ErrNotWordWrap);
        return;
    }
    VaviWindow& w = Cur();
    TextPos& cursor = w.cursor;
    LineEnd(cursor);
    const uint32_t lineStart = static_cast<uint32_t>(cursor.offset - cursor.column + 1);
    uint32_t k = 0;
    while (cursor.offset - k > lineStart && w.text[cursor.offset - k - 1] == Space) ++k;
    cursor.offset = static_cast<uint32_t>(cursor.offset - k);
    cursor.column = static_cast<uint32_t>(cursor.column - k);
    DeleteBytes(cursor.offset, k);
    const uint32_t lineBytes = cursor.column > 0 ? static_cast<uint32_t>(cursor.column - 1) : 0;
    // The line's length as the screen shows it.
    uint32_t textLength = cursor.column > 0 ? static_cast<uint32_t>(CellColumn(w, cursor) - 1) : 0;
    LineStart(cursor);
    // Leading tabs stay; the spaces after them go and come back as the layout asks.
    const uint32_t tabs = LeadingTabs(w, cursor.offset);
    cursor.offset = static_cast<uint32_t>(cursor.offset + tabs);
    cursor.column = static_cast<uint32_t>(cursor.column + tabs);
    uint32_t j = 0;
    while (tabs + j < lineBytes && w.text[cursor.offset + j] == Space) ++j;
    DeleteBytes(cursor.offset, j);
    ComputeColumn(cursor);  // an LF that followed the spaces may now pair with the CR above
    textLength = static_cast<uint32_t>(textLength - j);
    if (w.tabWidth != 0 && cursor.column > 0) {
        // A tab after the spaces taken away now starts further left and may
        // take more cells: the line is measured again.
        TextPos end = cursor;
        LineEnd(end);
        textLength = static_cast<uint32_t>(CellColumn(w, end) - 1);
    }
    uint32_t n = textLength < width ? static_cast<uint32_t>(width - textLength) : 0;
    if (centre) n = static_cast<uint32_t>(n / 2);
    if (n > 0) InsertSpaces(cursor, n);
}

// Alt+T in a UTF-8 window: every letter of text[low..high) to the other case
// by Unicode's simple mappings. A letter whose other case is longer or shorter
// in UTF-8 ("ı" and "I") changes the text's length; the block's ends and the
// cursor stay around the same characters. A change the text has no room for
// stops there (error 1).
void ToggleUtf8Case(uint32_t low, uint32_t high) {
    VaviWindow& w = Cur();
    const bool cursorAtEnd = w.cursor.offset == high;
    for (uint32_t i = low; i < high;) {
        size_t used = 1;
        const uint32_t cp = CodePointAt(w.text + 1, w.length, i - 1u, used);
        uint32_t other = cp;
        if (IsUpperCodePoint(cp)) other = LowerCodePoint(cp);
        else if (IsLowerCodePoint(cp)) other = UpperCodePoint(cp);
        if (other == cp) {
            i = static_cast<uint32_t>(i + used);
            continue;
        }
        uint8_t bytes[4];
        const auto n = static_cast<uint32_t>(EncodeUtf8(other, bytes));
        const auto k = static_cast<uint32_t>(used);
        if (n == k) {
            ReplaceBytes(i, bytes, n);
        } else {
            if (n > k) {
                // The longer letter's last bytes go into room made after the old one.
                if (!OpenGap(static_cast<uint32_t>(i + k), n - k)) break;
                std::memcpy(w.text + i + k, bytes + k, n - k);
                ReplaceBytes(i, bytes, k);
            } else {
                DeleteBytes(static_cast<uint32_t>(i + n), k - n);
                ReplaceBytes(i, bytes, n);
            }
            high = static_cast<uint32_t>(high + n - k);
            // The mark after the letter moved with the text; the cursor is moved here.
            if (cursorAtEnd) w.cursor.offset = high;
        }
        i = static_cast<uint32_t>(i + n);
    }
    ComputeColumn(w.cursor);
}

}  // namespace

void CmdDeleteLine() {
    TextPos& cursor = Cur().cursor;
    LineStart(cursor);
    TextPos next = cursor;
    NextLineStart(next);
    DeleteBytes(cursor.offset, static_cast<uint32_t>(next.offset - cursor.offset));
    // A lone CR above and an ordinary LF below can now form a pair.
    ComputeColumn(cursor);
}

void CmdDeleteWord() {
    TextPos& cursor = Cur().cursor;
    TextPos end = cursor;
    WordRight(end);
    if (end.line > cursor.line) {
        end = cursor;
        LineEnd(end);
        if (end.offset == cursor.offset) {
            end = cursor;
            NextLineStart(end);
        }
    }
    DeleteBytes(cursor.offset, static_cast<uint32_t>(end.offset - cursor.offset));
    // A CR and an LF brought together change the column under the cursor.
    ComputeColumn(cursor);
}

void CmdJustifyRight() { LayOutLine(false); }

void CmdCentreLine() { LayOutLine(true); }

void CmdFormatParagraph() {
    if (Settings.wrapLength == 0) {
        ShowError(ErrNotWordWrap);
        return;
    }
    if (!FormatParagraphInOnePass()) FormatParagraphByEdits();
}

void FormatParagraphByEdits() {
    const uint32_t width = Settings.wrapLength;
    VaviWindow& w = Cur();
    TextPos& c = w.cursor;  // the word being placed
    if (IsWordSeparator(w.text[c.offset])) WordRight(c);
    TextPos t = c;  // the start of the word after it
    WordRight(t);
    for (;;) {
        if (t.line >= c.line + 2 || c.offset >= w.length) break;
        if (t.line == c.line + 1) {
            // The text's final line break stays: the end of the text is not a
            // word to pull up onto this line.
            if (t.offset >= w.length) break;
            uint32_t before = static_cast<uint32_t>(t.offset - t.column);  // the LF, or a lone CR
            // The indentation of a line taken up goes with its line end; a
            // line of tabs alone is a blank line that ends the paragraph.
            if (const uint32_t tabs = LeadingTabs(w, static_cast<uint32_t>(before + 1)); tabs > 0) {
                uint32_t k = tabs;
                while (before + 1 + k < w.length && w.text[before + 1 + k] == Space) ++k;
                const uint8_t next = w.text[before + 1 + k];
                if (next == Cr || before + 1 + k >= w.length) break;
                DeleteBytes(static_cast<uint32_t>(before + 1), k);
                t.offset = static_cast<uint32_t>(before + 1);
                t.column = 1;
            }
            ReplaceByte(before, Space);
            if (before > 1 && w.text[before - 1] == Cr) ReplaceByte(before - 1, Space);
            t.line = c.line;
            t.column = static_cast<uint32_t>(t.offset - c.offset + c.column);
        }
        // The separator just before the next word stays; the spaces before it go.
        uint32_t gone = DeleteSpacesBefore(static_cast<uint32_t>(t.offset - 1), c.offset);
        t.offset = static_cast<uint32_t>(t.offset - gone);
        t.column = static_cast<uint32_t>(t.column - gone);
        // A word that already opens its line stays there even when it is too
        // long: a break in front of it would only leave a blank line above.
        if (CellColumn(w, t) > width && !StartsItsLine(c)) {
            NewLine(c);
            WordRight(c);
            t = c;
        } else {
            c = t;
        }
        WordRight(t);
    }
    if (c.offset < w.length) {
        t = c;
        LineEnd(t);
        uint32_t gone = DeleteSpacesBefore(t.offset, c.offset);
        t.offset = static_cast<uint32_t>(t.offset - gone);
        t.column = static_cast<uint32_t>(t.column - gone);
        if (CellColumn(w, t) > width && !StartsItsLine(c)) NewLine(c);
    }
    WordRight(c);
}

void CmdToggleCase() {
    VaviWindow& w = Cur();
    if (w.mark == 0) {
        ShowError(ErrNoBlock);
        return;
    }
    uint32_t low = w.mark < w.cursor.offset ? w.mark : w.cursor.offset;
    uint32_t high = w.mark < w.cursor.offset ? w.cursor.offset : w.mark;
    if (IsUtf8Window(w)) {
        ToggleUtf8Case(low, high);
        return;
    }
    for (uint32_t i = low; i < high; ++i) {
        uint8_t b = w.text[i];
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            ReplaceByte(i, static_cast<uint8_t>(b ^ 0x20));
        }
    }
}
