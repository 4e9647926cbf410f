// The display refresh: scrolls the current window to its cursor, paints the
// text rows whose source changed since the last refresh (PaintedRows keeps
// what each row was painted from), with the line numbers and the hint row
// where they are on, writes the status line when it is due and places the
// cursor.
#include "screen/Display.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "platform/Cp437.h"
#include "platform/Unicode.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Options.h"
#include "setup/Settings.h"

namespace {

constexpr uint8_t MiddleDot = 0xFA;
constexpr int PercentDivisor = 655;  // 655 * 100 is about the buffer's 65,534 bytes

// The top line's first byte; a top outside the text (left by a caller that
// shortened it) falls back to the cursor's line.
void CheckTop(VaviWindow& w) {
    const TextPos& t = w.screenTop;
    if (t.offset > w.length || t.column > t.offset || t.column == 0) {
        w.screenTop = w.cursor;
        LineStart(w.screenTop);
    }
}

void ScrollVertically(VaviWindow& w) {
    const int textRows = TextRowCount();
    const uint32_t cursorLine = w.cursor.line;
    TextPos& top = w.screenTop;
    if (top.line > cursorLine) {
        top = w.cursor;
        LineStart(top);
    } else if (top.line + textRows <= cursorLine) {
        if (top.line + 2 * textRows > cursorLine) {
            while (top.line + textRows <= cursorLine) {
                const uint32_t before = top.line;
                NextLineStart(top);
                if (top.line == before) break;  // end of text: line numbers were off
            }
        } else {
            // Far away: walk back a page from the cursor, not forward from the old top.
            top = w.cursor;
            LineStart(top);
            while (top.line + (textRows - 1) > cursorLine && top.line > 1) PrevLineStart(top);
        }
    }
}

void ScrollHorizontally(VaviWindow& w) {
    const int textCols = ScreenWidth() - Screen.numberWidth;
    // Column 0 is the LF of a CR LF; it shows in screen column 1 of its row,
    // so the first shown column never goes below 1.
    const uint32_t column = std::max<uint32_t>(CellColumn(w, w.cursor), 1);
    // The cursor's character is shown whole: a wide one takes two columns. A
    // tab needs only its first cell, where the cursor stands on it.
    uint32_t last = column;
    if (IsUtf8Window(w) && w.cursor.offset < w.length && TextByte(w, w.cursor.offset) != Cr &&
        TextByte(w, w.cursor.offset) != TabByte) {
        uint32_t cells = 1;
        CharEnd(w, w.cursor.offset, column, &cells);
        last = static_cast<uint32_t>(column + cells - 1);
    }
    TextPos& top = w.screenTop;
    if (w.firstColumn > column) {
        w.firstColumn = column;
        LineStart(top);
        WalkToCellColumn(w, top, column);
    }
    if (w.firstColumn + textCols <= last) {
        w.firstColumn = static_cast<uint32_t>(last - (textCols - 1));
        WalkToCellColumn(w, top, w.firstColumn);
    }
}

}  // namespace

Cell CharacterCell(const uint8_t* p, size_t n, uint8_t attr) {
    size_t used = 1;
    const uint32_t first = CodePointAt(p, n, 0, used);
    Cell cell{'?', attr};
    if (first >= InvalidByteBase) {
        cell.ch = p[0];  // a byte that is no UTF-8: its code page glyph
        return cell;
    }
    if (used == n) {
        const int b = UnicodeToCp437(first);
        if (b > 0 && Cp437ToUnicode[b] == first) {
            cell.ch = static_cast<uint8_t>(b);
            return cell;
        }
    }
    size_t k = 0;
    if (ShowsOnPlaceholder(first)) {
        constexpr uint8_t DottedCircle[] = {0xE2, 0x97, 0x8C};
        for (uint8_t b : DottedCircle) cell.utf8[k++] = b;
        // A mark is drawn on the circle; a control or format character is not
        // sent at all.
        if (!IsMarkCodePoint(first)) {
            cell.length = static_cast<unsigned char>(k);
            return cell;
        }
    }
    // Whole code points only, as many as the cell holds.
    for (size_t i = 0; i < n;) {
        CodePointAt(p, n, i, used);
        if (k + used > CellUtf8Bytes) break;
        for (size_t j = 0; j < used; ++j) cell.utf8[k++] = p[i + j];
        i += used;
    }
    cell.length = static_cast<unsigned char>(k);
    return cell;
}

namespace {

// The colour of each byte of the text rows: the block's, and with
// highlight-matches = on after a find the other matches' on the screen.
// Asked about the bytes in order, it walks the matches once.
struct RowColors {
    int64_t blockStart = 0, blockEnd = 0;  // empty when there is no block
    uint8_t text = 0, block = 0, match = 0;
    std::vector<RegexSpan> matches;  // in order, none empty
    size_t next = 0;                 // the first match that can hold the byte asked about next
    uint8_t At(int64_t i) {
        if (i >= blockStart && i < blockEnd) return block;
        while (next < matches.size() && matches[next].end <= i) ++next;
        if (next < matches.size() && matches[next].start <= i) return match;
        return text;
    }
};

// True for the lead bytes of Latin, Greek and Cyrillic letters (U+00C0-02FF,
// U+0370-047F, U+04C0-04FF) and of CJK ideographs (U+4000-9FFF): a character
// that neither joins the one before it nor takes a mark with it by itself.
bool StartsAlone(uint8_t b) {
    return (b >= 0xC3 && b <= 0xCB) || b == 0xCE || b == 0xCF || b == 0xD0 || b == 0xD1 ||
           b == 0xD3 || (b >= 0xE4 && b <= 0xE9);
}

// The cell of the two-byte character lead, second: its code page glyph where
// it is one, else its UTF-8. Inlined into both kinds of row drawing, as it
// was into the one there used to be.
[[gnu::always_inline]] inline Cell TwoByteCell(uint8_t lead, uint8_t second, uint8_t attr) {
    const uint32_t cp = (uint32_t{lead} & 0x1F) << 6 | (second & 0x3F);
    const int b = UnicodeToCp437(cp);
    if (b > 0 && Cp437ToUnicode[b] == cp) return Cell{static_cast<uint8_t>(b), attr};
    Cell cell{'?', attr};
    cell.utf8[0] = lead;
    cell.utf8[1] = second;
    cell.length = 2;
    return cell;
}

// The text's part of the grid: its rows and columns, the grid's row length
// and its first cell. `Fixed` is the 80 x 25 screen's 24 rows of 80 columns,
// known while compiling, as the commonest layout's rows are drawn fastest
// that way; otherwise they are the layout's.
template <bool Fixed>
struct TextArea {
    int rows = Fixed ? ScreenRows - 1 : TextRowCount();
    int cols = Fixed ? ScreenCols : ScreenWidth() - Screen.numberWidth;
    size_t stride = Fixed ? size_t{ScreenCols} : static_cast<size_t>(Screen.gridCols);
    Cell* start = Screen.cells.data() + (Fixed ? 0 : Screen.numberWidth);
};

bool FixedTextArea() {
    return Screen.gridCols == ScreenCols && Screen.layout.cols == ScreenCols &&
           Screen.layout.textRows == ScreenRows - 1 && Screen.numberWidth == 0;
}

// True when text row `row` shows what it showed at the last refresh: it was
// painted from the same `bytes` bytes at `from` with the block over the same
// of them (and of the byte after, whose colour the blanks past a line's end
// take), and nothing else wrote the row since. Otherwise the row's new
// source is kept for the painting that follows, and the row counts as
// changed for the platform. `reuse` is false for a refresh that paints
// every row.
[[gnu::always_inline]] inline bool SameRow(int row, const uint8_t* text, int64_t from,
                                           int64_t bytes, const RowColors& colors, bool reuse) {
    PaintedRow& painted = Painted.rows[static_cast<size_t>(row - 1)];
    if (bytes > static_cast<int64_t>(Painted.room)) {
        Screen.rowsChanged[static_cast<size_t>(row - 1)] = 1;
        painted.valid = false;
        return false;
    }
    const int64_t limit = bytes + 1;
    int64_t blockFrom = std::clamp<int64_t>(colors.blockStart - from, 0, limit);
    int64_t blockTo = std::clamp<int64_t>(colors.blockEnd - from, 0, limit);
    if (blockFrom >= blockTo) blockFrom = blockTo = 0;
    uint8_t* kept = Painted.sources.data() + static_cast<size_t>(row - 1) * Painted.room;
    const size_t n = static_cast<size_t>(bytes);
    if (reuse && painted.valid && Screen.rowWritten[static_cast<size_t>(row)] == 0 &&
        painted.bytes == n && painted.blockFrom == blockFrom && painted.blockTo == blockTo &&
        (n == 0 || std::memcmp(kept, text + from, n) == 0))
        return true;
    Screen.rowsChanged[static_cast<size_t>(row - 1)] = 1;
    if (n > 0) std::memcpy(kept, text + from, n);
    painted.bytes = static_cast<uint32_t>(n);
    painted.blockFrom = static_cast<uint32_t>(blockFrom);
    painted.blockTo = static_cast<uint32_t>(blockTo);
    painted.valid = true;
    return false;
}

// The byte a line that starts at or passes `i` ends at: its CR, or the
// text's end.
int64_t LineEndFrom(const uint8_t* text, int64_t length, int64_t i) {
    if (i >= length) return length;
    const void* cr = std::memchr(text + i, Cr, static_cast<size_t>(length - i));
    return cr != nullptr ? static_cast<const uint8_t*>(cr) - text : length;
}

// The start of the line after the one that ends at lineEnd (its CR, or the
// text's end): past the CR and the LF of a CR LF.
int64_t StartAfterLineEnd(const uint8_t* text, int64_t length, int64_t lineEnd) {
    if (lineEnd >= length) return lineEnd;
    const int64_t i = lineEnd + 1;
    return text[i] == Lf ? i + 1 : i;
}

// The text of the rows on the screen, from the byte before the first one
// the rows read on to the text's end. Byte rows without tab stops start at
// the screen's top where it stands at or before the first shown column
// (DrawByteRows); rows walked from their line's start need the top line
// whole. The store's gap goes to the nearer end of that: back from the
// cursor to there, or on to the text's end where that is less to move (the
// cursor at the end of a long top line with little after it), the text then
// flat, so that no span the painters ask for moves it again.
const uint8_t* RowsText(const VaviWindow& w) {
    const TextPos& top = w.screenTop;
    uint32_t start = top.column >= 1 ? top.offset - top.column + 1 : top.offset;
    if (w.tabWidth == 0 && !IsUtf8Window(w) && top.column >= 1 && top.column <= w.firstColumn)
        start = top.offset;
    if (w.freeAt != FlatText && w.freeAt > start - 1 &&
        w.length + 2u - w.freeAt < w.freeAt - (start - 1))
        return Flat(w);
    return TextSpan(w, start - 1, w.length + 2);
}

// Text rows of a UTF-8 window: each character in the cells it takes from its
// line's start, the view starting at firstColumn. A wide character cut by an
// edge of the screen shows as a marker in the cells it has there. With
// TabStops (the window shows tab stops) a tab is the blank cells to its stop;
// without, the rows are drawn with no test for one.
template <bool Fixed, bool TabStops>
void DrawUtf8Rows(const VaviWindow& w, const uint8_t* text, RowColors& colors, uint8_t dotFor,
                  bool reuse) {
    constexpr uint8_t LeftCut = 0xAE, RightCut = 0xAF;  // « and »
    const int64_t length = w.length;
    const int64_t first = w.firstColumn;
    const TextArea<Fixed> area;
    const int textRows = area.rows;
    const int textCols = area.cols;
    const size_t stride = area.stride;
    Cell* const textStart = area.start;
    int64_t i = w.screenTop.offset - w.screenTop.column + 1;
    for (int row = 1; row <= textRows; ++row) {
        // A row is its line from the start, walked by characters to the
        // first shown column: its source is the whole line.
        const int64_t lineEnd = LineEndFrom(text, length, i);
        if (SameRow(row, text, i, lineEnd - i, colors, reuse)) {
            i = StartAfterLineEnd(text, length, lineEnd);
            continue;
        }
        Cell* cell = textStart + static_cast<size_t>(row - 1) * stride;
        auto attrAt = [&](int64_t at) { return colors.At(at); };
        int col = 0;         // cells of the row filled
        int64_t column = 1;  // screen column of the character at i
        while (i < length && text[i] != Cr && column < first) {
            uint32_t cells = 1;
            const int64_t end =
                CharEnd(w, static_cast<uint32_t>(i), static_cast<uint32_t>(column), &cells);
            if (column + cells > first) {
                // Its part right of the edge is a marker; a tab's is blank.
                const uint8_t cut = text[i] == TabByte ? Space : LeftCut;
                for (; column + cells > first + col; ++col) cell[col] = Cell{cut, attrAt(i)};
                i = end;
                break;
            }
            column += cells;
            i = end;
        }
        while (col < textCols) {
            // The commonest cells first: ASCII before ASCII, a byte a cell.
            for (; col < textCols && i + 1 < length; ++col, ++i) {
                const uint8_t b = text[i];
                if (b == Cr || (TabStops && b == TabByte) || b >= 0x80 || text[i + 1] >= 0x80)
                    break;
                cell[col] = Cell{b == Space ? dotFor : b, colors.At(i)};
            }
            if (col == textCols) break;
            const uint8_t attr = attrAt(i);
            if (i >= length || text[i] == Cr) {
                cell[col++] = Cell{Space, attr};
                continue;
            }
            const uint8_t b = text[i];
            if (TabStops && b == TabByte) {
                // Blank cells to the next tab stop, as many as the row still has.
                const int cells = TabCells(w, static_cast<uint32_t>(first + col));
                for (int k = 0; k < cells && col < textCols; ++k) cell[col++] = Cell{Space, attr};
                ++i;
                continue;
            }
            const uint8_t after = i + 1 < length ? text[i + 1] : 0;
            if (b < 0x80 && (IsControlByte(b) || after < 0x80 || StartsAlone(after))) {
                cell[col++] = Cell{b == Space ? dotFor : b, attr};
                ++i;
                continue;
            }
            if (StartsAlone(b) && b <= 0xDF && i + 2 < length && (after & 0xC0) == 0x80 &&
                text[i + 2] < 0x80) {
                // A letter of two bytes before ASCII: one cell, its glyph or its UTF-8.
                cell[col++] = TwoByteCell(b, after, attr);
                i += 2;
                continue;
            }
            uint32_t cells = 1;
            const int64_t end =
                CharEnd(w, static_cast<uint32_t>(i), static_cast<uint32_t>(first + col), &cells);
            if (b < 0x80 && end == i + 1) {  // ASCII before a character of its own
                cell[col++] = Cell{b == Space ? dotFor : b, attr};
                ++i;
                continue;
            }
            if (col + static_cast<int>(cells) > textCols) {
                cell[col++] = Cell{RightCut, attr};
                i = end;
                continue;
            }
            cell[col] = CharacterCell(text + i, static_cast<size_t>(end - i), attr);
            if (cells == 2) {
                cell[col].wide = CellWideFirst;
                cell[col + 1] = Cell{' ', attr, CellWideSecond};
            }
            col += cells;
            i = end;
        }
        // On past the line's CR (the text's end if it has none) and its LF:
        // the painting stops at the CR.
        i = lineEnd;
        if (i < length) {
            ++i;
            if (text[i] == Lf) ++i;
        }
    }
}

template <bool Fixed>
void DrawByteRows(const VaviWindow& w, const uint8_t* text, RowColors& colors, uint8_t dotFor,
                  bool reuse) {
    const int64_t length = w.length;
    const TextArea<Fixed> area;
    const int textRows = area.rows;
    const int textCols = area.cols;
    const size_t stride = area.stride;
    // Each row's first shown byte is found from where the row's line is known
    // to stand, never by walking the line: the top row from the screen's top,
    // which the horizontal scroll keeps at or before the first shown column
    // (its line start and column agree), the rows below from their line's
    // start with a look for its CR. A long line costs a frame no more than a
    // short one.
    const TextPos& top = w.screenTop;
    int64_t i = static_cast<int64_t>(top.offset) - top.column + 1;
    int64_t skip =
        static_cast<int64_t>(w.firstColumn) - 1;  // bytes of the top row's line left of the screen
    if (top.column >= 1 && top.column <= w.firstColumn) {
        i = top.offset;
        skip = static_cast<int64_t>(w.firstColumn) - top.column;
    }
    Cell* cell = area.start;
    for (int row = 1; row <= textRows; ++row, cell += stride) {
        if (skip > 0 && i < length) {
            // Up to `skip` bytes on, but never past the line's CR or the text's end.
            const int64_t room = std::min(skip, length - i);
            const void* cr = std::memchr(text + i, Cr, static_cast<size_t>(room));
            i = cr != nullptr ? static_cast<const uint8_t*>(cr) - text : i + room;
        }
        skip = static_cast<int64_t>(w.firstColumn) - 1;
        // The bytes the row shows: up to its line's CR, a row's width at most.
        const int64_t room = std::max<int64_t>(0, std::min<int64_t>(textCols, length - i));
        const void* cr = room > 0 ? std::memchr(text + i, Cr, static_cast<size_t>(room)) : nullptr;
        const int shown =
            static_cast<int>(cr != nullptr ? static_cast<const uint8_t*>(cr) - (text + i) : room);
        if (!SameRow(row, text, i, shown, colors, reuse)) {
            int col = 0;
            if (colors.matches.empty() && (colors.blockStart > i + shown || colors.blockEnd <= i)) {
                // No block or match on the row: every cell in the text's colour.
                for (; col < shown; ++col, ++i) {
                    const uint8_t ch = text[i];
                    cell[col] = Cell{ch == Space ? dotFor : ch, colors.text};
                }
            }
            for (; col < shown; ++col, ++i) {
                const uint8_t ch = text[i];
                cell[col] = Cell{ch == Space ? dotFor : ch, colors.At(i)};
            }
            // Past the line's end, blanks in the colour of its CR (or of the text's end).
            if (col < textCols) {
                const Cell blank{Space, colors.At(i)};
                for (; col < textCols; ++col) cell[col] = blank;
            }
        } else {
            i += shown;
        }
        if (i < length) {
            // On past the line's CR (the text's end if it has none) and its LF.
            const void* cr = std::memchr(text + i, Cr, static_cast<size_t>(length - i));
            i = cr != nullptr ? static_cast<const uint8_t*>(cr) - text + 1 : length;
            if (text[i] == Lf) ++i;
        }
    }
}

// Text rows of a byte window that shows tab stops: a byte a cell, a tab the
// blank cells to its stop, the view starting at firstColumn.
void DrawTabbedByteRows(const VaviWindow& w, const uint8_t* text, RowColors& colors, uint8_t dotFor,
                        bool reuse) {
    const int64_t length = w.length;
    const int64_t first = w.firstColumn;
    const TextArea<false> area;
    const int textCols = area.cols;
    int64_t i = w.screenTop.offset - w.screenTop.column + 1;
    Cell* cell = area.start;
    for (int row = 1; row <= area.rows; ++row, cell += area.stride) {
        // A row is its line from the start, its tabs' cells counted from there.
        const int64_t lineEnd = LineEndFrom(text, length, i);
        if (SameRow(row, text, i, lineEnd - i, colors, reuse)) {
            i = StartAfterLineEnd(text, length, lineEnd);
            continue;
        }
        int64_t column = 1;  // screen column of the byte at i
        for (int col = 0; col < textCols;) {
            const uint8_t attr = colors.At(i);
            if (i >= length || text[i] == Cr) {
                cell[col++] = Cell{Space, attr};
                continue;
            }
            const uint8_t ch = text[i];
            const int cells = ch == TabByte ? TabCells(w, static_cast<uint32_t>(column)) : 1;
            // The cells of the byte that lie in the view (a tab may start left of it).
            for (int k = 0; k < cells && col < textCols; ++k)
                if (column + k >= first)
                    cell[col++] = Cell{ch == TabByte ? Space : ch == Space ? dotFor : ch, attr};
            column += cells;
            ++i;
        }
        // On past the line's CR and its LF: the painting stops at the CR.
        i = lineEnd;
        if (i < length) {
            ++i;
            if (text[i] == Lf) ++i;
        }
    }
}

// The byte after the last of the text rows from the line that starts at
// `start` (the text's length when it ends on the screen).
int64_t EndOfRows(const VaviWindow& w, int64_t start) {
    const uint8_t* text = TextSpan(w, static_cast<uint32_t>(start), w.length + 2);
    const int64_t length = w.length;
    int64_t i = start;
    for (int row = 1; row <= TextRowCount() && i < length; ++row) {
        while (i < length && text[i] != Cr) ++i;
        if (i < length) ++i;
        if (i < length && text[i] == Lf) ++i;
    }
    return i;
}

// The block, and after a find with highlight-matches = on the match found
// (drawn as the block) and every other match that starts on the screen,
// looked for in the rows on the screen alone.
RowColors ColorsOfRows(const VaviWindow& w, int64_t start) {
    const ColorSet& set = Colors();
    RowColors colors;
    colors.text = set.textAttr;
    colors.block = set.highlightAttr;
    colors.match = MatchAttr(set);
    if (w.mark != 0) {
        colors.blockStart = std::min(w.mark, w.cursor.offset);
        colors.blockEnd = std::max(w.mark, w.cursor.offset);
    }
    if (!Search.matchesShown || !OptionIs(Opt("highlight-matches", "on"))) return colors;
    if (w.mark == 0) {
        colors.blockStart = w.cursor.offset;
        colors.blockEnd = int64_t{w.cursor.offset} + Search.FoundLength;
    }
    MatchesBetween(w, static_cast<uint32_t>(start), static_cast<uint32_t>(EndOfRows(w, start)),
                   colors.matches);
    std::erase_if(colors.matches, [](const RegexSpan& m) { return m.end == m.start; });
    return colors;
}

// The rows of any other layout, kept out of the refresh's own code so that
// the 80 x 25 screen's rows are compiled there as they always were.
[[gnu::noinline]] void DrawOtherLayoutRows(const VaviWindow& w, const uint8_t* text,
                                           RowColors& colors, uint8_t dotFor, bool utf8,
                                           bool reuse) {
    if (utf8) DrawUtf8Rows<false, false>(w, text, colors, dotFor, reuse);
    else DrawByteRows<false>(w, text, colors, dotFor, reuse);
}

// Whether the rows painted at the last refresh may be kept where their
// sources are the same: every row is painted with what it was painted
// with then (a byte row without tab stops shows its bytes from the first
// shown column whatever that is; a row walked from its line's start
// depends on it). Otherwise that is taken down for the rows painted now.
// Every row is painted where the other matches are shown.
bool RowsMayBeKept(const VaviWindow& w, const RowColors& colors, uint8_t dotFor, bool fixed) {
    const ColorSet& set = Colors();
    const int cols = ScreenWidth() - Screen.numberWidth;
    PaintedRows& p = Painted;
    const size_t rows = static_cast<size_t>(TextRowCount());
    const bool utf8 = IsUtf8Window(w);
    const bool walked = utf8 || w.tabWidth != 0;
    const bool same = (!walked || p.firstColumn == w.firstColumn) && p.cols == cols &&
                      p.stride == Screen.gridCols && p.numberWidth == Screen.numberWidth &&
                      p.tabWidth == w.tabWidth && p.utf8 == utf8 && p.fixed == fixed &&
                      p.dotFor == dotFor && p.textAttr == set.textAttr &&
                      p.blockAttr == set.highlightAttr && p.rows.size() == rows;
    if (same) {
        p.firstColumn = w.firstColumn;
        return colors.matches.empty();
    }
    p.firstColumn = w.firstColumn;
    p.cols = cols;
    p.stride = Screen.gridCols;
    p.numberWidth = Screen.numberWidth;
    p.tabWidth = w.tabWidth;
    p.utf8 = utf8;
    p.fixed = fixed;
    p.dotFor = dotFor;
    p.textAttr = set.textAttr;
    p.blockAttr = set.highlightAttr;
    // A byte row without tab stops is painted from a row's width of bytes at
    // most; a row walked from its line's start is kept for lines up to four
    // rows' width (longer ones are painted every time).
    const size_t room = static_cast<size_t>(cols) * (walked ? 4 : 1);
    if (p.room != room || p.rows.size() != rows) {
        p.room = room;
        p.sources.assign(room * rows, 0);
    }
    p.rows.assign(rows, PaintedRow{});
    return false;
}

void DrawTextRows(const VaviWindow& w) {
    const uint8_t dotFor = Settings.dotsForSpaces ? MiddleDot : Space;
    RowColors colors = ColorsOfRows(w, int64_t{w.screenTop.offset} - w.screenTop.column + 1);
    // The text of the rows, read through this one pointer by every painter
    // (taken after the matches were looked for, which reads the text too).
    const uint8_t* text = RowsText(w);
    const bool fixed = w.tabWidth == 0 && FixedTextArea();
    const bool reuse = RowsMayBeKept(w, colors, dotFor, fixed);
    if (w.tabWidth != 0) {
        // A window of a Linux file that shows tab stops, in any layout.
        if (IsUtf8Window(w)) DrawUtf8Rows<false, true>(w, text, colors, dotFor, reuse);
        else DrawTabbedByteRows(w, text, colors, dotFor, reuse);
    } else if (IsUtf8Window(w)) {
        if (fixed) DrawUtf8Rows<true, false>(w, text, colors, dotFor, reuse);
        else DrawOtherLayoutRows(w, text, colors, dotFor, true, reuse);
    } else if (fixed) {
        DrawByteRows<true>(w, text, colors, dotFor, reuse);
    } else {
        DrawOtherLayoutRows(w, text, colors, dotFor, false, reuse);
    }
    // The text rows hold what the refresh painted; a row painted with the
    // other matches is painted again next time.
    for (int row = 1; row <= TextRowCount(); ++row) {
        Screen.rowWritten[static_cast<size_t>(row)] = 0;
        if (!colors.matches.empty()) Painted.rows[static_cast<size_t>(row - 1)].valid = false;
    }
}

// The file format in one letter: blank for the editor's own, "L" for a byte
// window with Linux line ends, "U" for a UTF-8 window with Linux line ends,
// "8" for a UTF-8 window with the editor's line ends.
char FormatLetter(const FileFormat& f) {
    if (f.linuxLines) return f.utf8 ? 'U' : 'L';
    return f.utf8 ? '8' : ' ';
}

// The status line's per-cent field: how full the 65,534-byte buffer is, or,
// with large-files = on, how far through the text the cursor stands.
uint32_t PercentShown(const VaviWindow& w) {
    if (MaxTextLength() <= SmallTextLength) return w.length / PercentDivisor;
    if (w.length <= 1) return 0;
    return static_cast<uint32_t>(uint64_t{w.cursor.offset - 1} * 100 / (w.length - 1));
}

// Writes text into line from 1-based position pos, at most count characters.
void Put(std::string& line, int pos, const std::string& text, size_t count = std::string::npos) {
    const size_t n = std::min({text.size(), count, line.size() - static_cast<size_t>(pos - 1)});
    std::memcpy(line.data() + (pos - 1), text.data(),
                n);  // n bytes over n: the line keeps its length
}

}  // namespace

std::string BuildStatusLine() {
    const VaviWindow& w = Cur();
    const int cols = ScreenWidth();
    // At 80 columns: the window letter at 1, "L" at 4, "C" at 12, the name's
    // field at 22-55, the format letter at 56, "Ovr" at 62-64, "T" at 76 where
    // the Tab key types a tab, and "%" at 80.
    // The name's field takes the columns beyond 80, so the fields from the
    // format letter on keep their distance from the right edge; narrower, it
    // shortens down to MinNameWidth, and then fields leave from the right.
    constexpr int NameColumn = 22;
    constexpr int MinNameWidth = 12;
    // The fields from the format letter on, as far as each one reaches from
    // it: the letter, Wrap, Ins or Ovr, Indent, Def, the percentage.
    constexpr int Reaches[] = {25, 20, 16, 9, 5, 1};
    int right = 0;
    for (int reach : Reaches) {
        if (cols - (NameColumn - 1) - reach >= MinNameWidth) {
            right = reach;
            break;
        }
    }
    const int nameWidth = std::max(0, cols - (NameColumn - 1) - right);
    const int f = NameColumn + nameWidth;  // the format letter's column
    std::string line(static_cast<size_t>(cols), ' ');
    Put(line, 4, "L");
    Put(line, 12, "C");
    line[0] = static_cast<char>(0x40 + Windows.currentWindow);
    Put(line, 6, NumberToText(w.cursor.line, 0));
    Put(line, 14, NumberToText(CellColumn(w, w.cursor), 0));
    if (w.modified) Put(line, 20, "*");
    Put(line, NameColumn, w.fileName, static_cast<size_t>(nameWidth));
    if (right >= 1) line[static_cast<size_t>(f - 1)] = FormatLetter(w.format);
    if (right >= 5 && Settings.wrapLength > 0) Put(line, f + 1, "Wrap");
    if (right >= 9) Put(line, f + 6, Settings.insertMode ? "Ins" : "Ovr");
    if (right >= 16 && Settings.autoIndent) Put(line, f + 10, "Indent");
    if (right >= 20 && Macros.RecordingMacro != 0) Put(line, f + 17, "Def");
    if (right >= 25) {
        if (w.typesTabs) Put(line, f + 20, "T");
        Put(line, f + 21, NumberToText(PercentShown(w), 3));
        Put(line, f + 24, "%");
    }
    return line;
}

namespace {

int DigitCount(int n) {
    int digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// The text's lines: one more than its line ends.
int TextLineCount(const VaviWindow& w) {
    return static_cast<int>(1 + CountCrs(w, 1, w.length + 1));
}

// The width of the line-number column for a text of `lines` lines: the
// digits of its last line and a blank; 0 where it would leave no text.
int NumberColumnWidth(int lines) {
    const int width = DigitCount(lines) + 1;
    return width < ScreenWidth() ? width : 0;
}

// The number of each text line shown, right-aligned before it in the status
// line's colours; rows past the text's end show a blank column. Written
// into the grid as the text rows are, so that they still count as the
// refresh's own (Screen.rowWritten).
void DrawLineNumbers(const VaviWindow& w, int lastLine) {
    const int width = Screen.numberWidth;
    const uint8_t attr = Colors().messageAttr;
    Cell* cell = Screen.cells.data();
    const size_t stride = static_cast<size_t>(Screen.gridCols);
    for (int row = 1; row <= TextRowCount(); ++row, cell += stride) {
        const int line = w.screenTop.line + row - 1;
        Cell number[16];  // the column: at most ten digits and the blank
        int col = width;
        if (line <= lastLine) {
            // The digits from the right, before the blank that ends the column.
            number[--col] = Cell{Space, attr};
            for (int n = line; col > 0 && (n > 0 || col == width - 1); n /= 10)
                number[--col] = Cell{static_cast<uint8_t>('0' + n % 10), attr};
        }
        while (col > 0) number[--col] = Cell{Space, attr};
        const size_t bytes = sizeof(Cell) * static_cast<size_t>(width);
        if (std::memcmp(cell, number, bytes) != 0) {
            std::memcpy(cell, number, bytes);
            Screen.rowsChanged[static_cast<size_t>(row - 1)] = 1;
        }
    }
}

// Row R-1 with the hint row: the main keys of the keymap in use, as many
// whole ones as fit.
void DrawHintRow() {
    std::string row;
    for (const HintKey& h : Screen.hints) {
        std::string hint = (row.empty() ? "" : "  ") + h.key + " " + h.action;
        if (static_cast<int>(row.size() + hint.size()) > ScreenWidth()) break;
        row += hint;
    }
    row.resize(static_cast<size_t>(ScreenWidth()), ' ');
    WriteCells(1, StatusRow() - 1, row, Colors().messageAttr);
}

}  // namespace

void RefreshDisplay() {
    VaviWindow& w = Cur();
    if (w.text == nullptr) return;
    if (w.firstColumn < 1) w.firstColumn = 1;
    CheckTop(w);
    ScrollVertically(w);
    const int lines = Screen.lineNumbers ? TextLineCount(w) : 0;
    Screen.numberWidth = Screen.lineNumbers ? NumberColumnWidth(lines) : 0;
    ScrollHorizontally(w);
    DrawTextRows(w);
    if (Screen.numberWidth > 0) DrawLineNumbers(w, lines);
    if (Screen.layout.hintRow) DrawHintRow();
    if (Screen.StatusLineDue) WriteMessageLine(BuildStatusLine());

    // The rows were rewritten under a painted cursor: the un-paint step of
    // PlaceCursor must put back what is there now.
    // (Read from the grid itself: a read through CellAt counts as a write.)
    Screen.CursorCellAttr = Screen
                                .cells[static_cast<size_t>(Screen.cursorRow - 1) *
                                           static_cast<size_t>(Screen.gridCols) +
                                       static_cast<size_t>(Screen.cursorCol - 1)]
                                .attr;
    const int col =
        Screen.numberWidth + static_cast<int>(std::max<int64_t>(
                                 1, int64_t{CellColumn(w, w.cursor)} - int64_t{w.firstColumn} + 1));
    PlaceCursor(col, w.cursor.line - w.screenTop.line + 1);
}
