// The frame writer's pure half: cell-grid differences to terminal bytes.
#include "platform/Presenter.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/Cell.h"
#include "platform/Cp437.h"
#include "platform/StandIns.h"

static_assert(sizeof(Cell) == 4 + CellUtf8Bytes, "rows are compared as bytes: no padding");
// A plain cell is told by its first eight bytes read as one number (PutRun).
static_assert(std::endian::native == std::endian::little, "a cell's byte is its low byte");

namespace {

// PC colour numbers run blue-green-red in bits 0-2; ANSI runs red-green-blue.
constexpr int PcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The VGA palette (the Linux console's defaults), in PC colour order.
constexpr uint8_t VgaRgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// Frames smaller than this are sent without the synchronized-output brackets:
// a few cells cannot tear visibly, and the brackets would triple their size.
constexpr size_t SyncThresholdBytes = 512;

void AppendNumber(std::string& out, int n) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0) out += digits[--count];
}

void AppendColor(std::string& out, int pcColor, bool background, const TerminalCaps& caps) {
    if (caps.trueColor) {
        out += background ? "48;2;" : "38;2;";
        AppendNumber(out, VgaRgb[pcColor][0]);
        out += ';';
        AppendNumber(out, VgaRgb[pcColor][1]);
        out += ';';
        AppendNumber(out, VgaRgb[pcColor][2]);
        return;
    }
    // Bright foregrounds use 90-97 rather than bold, which some terminals draw heavier.
    const int base = background ? 40 : (pcColor >= 8 ? 90 : 30);
    AppendNumber(out, base + PcToAnsi[pcColor & 7]);
}

// Cursor position: CSI row;col H with the parameters a terminal defaults to left out.
void AppendMove(std::string& out, int col, int row) {
    out += "\x1b[";
    if (row != 1 || col != 1) AppendNumber(out, row);
    if (col != 1) {
        out += ';';
        AppendNumber(out, col);
    }
    out += 'H';
}

bool HiddenMode(int mode) { return mode == 0 || mode == 4 || mode < 0 || mode > 4; }

// A code page byte's glyph; `ascii`: its stand-in, for a terminal that
// shows no UTF-8.
void AppendGlyph(std::string& out, uint8_t b, bool ascii) {
    // Code page 437 and UTF-8 agree on 20h-7Eh, most of any text.
    if (b >= 0x20 && b <= 0x7E) {
        out.push_back(static_cast<char>(b));
        return;
    }
    if (ascii) {
        out.push_back(GlyphStandIn(b));
        return;
    }
    char glyph[4];
    out.append(glyph, static_cast<size_t>(GlyphUtf8(b, glyph)));
}

// What a cell shows: its UTF-8 character, else its code page glyph.
void AppendCell(std::string& out, const Cell& cell, bool ascii) {
    if (cell.length == 0) {
        AppendGlyph(out, cell.ch, ascii);
        return;
    }
    if (ascii) {
        out.push_back(CharacterStandIn(cell.utf8, cell.length));
        return;
    }
    out.append(reinterpret_cast<const char*>(cell.utf8), cell.length);
}

// A cell whose glyph is one ASCII byte, cheap to write again.
bool PlainAscii(const Cell& cell) {
    return cell.length == 0 && cell.wide == CellNarrow && Cp437ToUnicode[cell.ch] < 0x80;
}

// A blank cell that an erase can make.
[[gnu::always_inline]] inline bool Blank(const Cell& cell) {
    return cell.ch == ' ' && cell.length == 0 && cell.wide == CellNarrow;
}

// Fixed: the 80 x 25 grid on an 80 x 25 terminal, whose sizes are known
// while compiling (the commonest frame, drawn fastest that way).
template <bool Fixed>
struct Writer {
    ShownScreen& shown;
    Cell* shownCells;  // shown.cells' cells
    const Cell* cells;
    const TerminalCaps& caps;
    std::string& out;
    int strideRun;   // cells of a grid row
    int visColsRun;  // grid columns within the terminal
    int leftRun;     // terminal column of grid column 1, less one
    int topRun;      // terminal row of grid row 1, less one
    bool atEdgeRun;  // the grid's last column shown is the terminal's last

    int stride() const { return Fixed ? ScreenCols : strideRun; }
    int visCols() const { return Fixed ? ScreenCols : visColsRun; }
    int left() const { return Fixed ? 0 : leftRun; }
    int top() const { return Fixed ? 0 : topRun; }
    bool atEdge() const { return Fixed || atEdgeRun; }

    // Brings the terminal cursor to (col,row) of the grid for writing there.
    void MoveTo(int col, int row) {
        if (shown.cursorRow == row && shown.cursorCol == col) return;
        if (shown.cursorRow == row && shown.cursorCol > 0 && shown.cursorCol < col) {
            const int gap = col - shown.cursorCol;
            // A short gap of unchanged cells in the pen's attribute is cheaper
            // to write again than to step over.
            bool rewrite = gap <= 3;
            for (int c = shown.cursorCol; rewrite && c < col; ++c) {
                const Cell& cell = cells[(row - 1) * stride() + (c - 1)];
                rewrite = cell.attr == shown.attr && PlainAscii(cell);
            }
            if (rewrite) {
                for (int c = shown.cursorCol; c < col; ++c)
                    AppendGlyph(out, cells[(row - 1) * stride() + (c - 1)].ch, caps.asciiOnly);
            } else {
                out += "\x1b[";
                if (gap > 1) AppendNumber(out, gap);
                out += 'C';
            }
        } else {
            AppendMove(out, left() + col, top() + row);
        }
        shown.cursorCol = col;
        shown.cursorRow = row;
    }

    void Put(int col, int row) {
        const int index = (row - 1) * stride() + (col - 1);
        const Cell& cell = cells[index];
        // The second cell of a wide character changes with its first, which
        // the terminal draws over both.
        if (cell.wide == CellWideSecond && col > 1 && cells[index - 1].wide == CellWideFirst) {
            Put(col - 1, row);
            return;
        }
        MoveTo(col, row);
        if (shown.attr != cell.attr) {
            AppendAttribute(out, shown.attr, cell.attr, caps);
            shown.attr = cell.attr;
        }
        int cellsWritten = 1;
        if (cell.wide == CellWideFirst && col < visCols() &&
            cells[index + 1].wide == CellWideSecond) {
            AppendCell(out, cell, caps.asciiOnly);
            // A stand-in takes one cell: the blank keeps the row's columns.
            if (caps.asciiOnly) out.push_back(' ');
            shownCells[index + 1] = cells[index + 1];
            cellsWritten = 2;
        } else if (cell.wide != CellNarrow) {
            // Half a wide character with no other half: nothing to show there.
            out.push_back(' ');
        } else {
            AppendCell(out, cell, caps.asciiOnly);
        }
        shownCells[index] = cell;
        // Past the last column shown the terminal may wait to wrap: treat the
        // position as unknown.
        shown.cursorCol = col + cellsWritten <= visCols() ? col + cellsWritten : 0;
    }

    // The commonest change: plain ASCII in the pen's colour where the cursor
    // stands, and the changed cells of the same kind after it before `end`:
    // their bytes alone, appended at once, as Put would write them one by
    // one. Returns the column after the run; `col` itself when the cell
    // there is none of those.
    [[gnu::always_inline]] int PutRun(int col, int row, int end, bool all) {
        const int rowStart = (row - 1) * stride();
        const Cell* newRow = cells + rowStart;
        Cell* shownRow = shownCells + rowStart;
        if (shown.cursorRow != row || shown.cursorCol != col || shown.attr < 0) return col;
        // Such a cell is its byte and the pen's attribute in the first of its
        // two eight-byte halves, nothing else (narrow, no UTF-8), and a
        // second half of zeros.
        const uint64_t pen = static_cast<uint64_t>(shown.attr) << 8;
        const bool blanks = !caps.eraseInPen;  // an erase may take a blank instead
        char bytes[MaxScreenCols];
        int c = col;
        for (; c < end; ++c) {
            uint64_t n0, n1, s0, s1;
            __builtin_memcpy(&n0, &newRow[c - 1], 8);
            __builtin_memcpy(&n1, reinterpret_cast<const unsigned char*>(&newRow[c - 1]) + 8, 8);
            const uint8_t ch = static_cast<uint8_t>(n0);
            if ((n0 & ~uint64_t{0xFF}) != pen || n1 != 0 || ch >= 0x7F ||
                (ch < '!' && !(ch == ' ' && blanks)))
                break;
            if (c > col && !all) {
                __builtin_memcpy(&s0, &shownRow[c - 1], 8);
                __builtin_memcpy(&s1, reinterpret_cast<const unsigned char*>(&shownRow[c - 1]) + 8,
                                 8);
                if (s0 == n0 && s1 == 0) break;
            }
            bytes[c - col] = static_cast<char>(ch);
            shownRow[c - 1] = newRow[c - 1];
        }
        if (c == col) return col;
        out.append(bytes, static_cast<size_t>(c - col));
        shown.cursorCol = c <= visCols() ? c : 0;
        return c;
    }

    // Where the row from `col` on is blanks of one attribute and more than
    // a few of them differ from what is shown, erases to the line's end in
    // that attribute (3 bytes instead of a byte per cell). True when done.
    // Only where the row's end is the terminal's: the erase reaches it.
    bool EraseRest(int col, int row) {
        if (!atEdge()) return false;
        const int rowStart = (row - 1) * stride();
        const uint8_t attr = cells[rowStart + col - 1].attr;
        int differing = 0;
        for (int c = col; c <= visCols(); ++c) {
            const Cell& cell = cells[rowStart + c - 1];
            if (!Blank(cell) || cell.attr != attr) return false;
            if (!(shownCells[rowStart + c - 1] == cell)) ++differing;
        }
        if (differing <= 3) return false;
        MoveTo(col, row);
        if (shown.attr != attr) {
            AppendAttribute(out, shown.attr, attr, caps);
            shown.attr = attr;
        }
        out += "\x1b[K";
        for (int c = col; c <= visCols(); ++c)
            shownCells[rowStart + c - 1] = cells[rowStart + c - 1];
        return true;
    }
};

// The first row from `from` on whose shown cells differ from the new ones;
// rows + 1 when none does. A loop of its own, with nothing else live, for
// the commonest frame of all: most rows unchanged.
[[gnu::always_inline]] inline int NextChangedRow(const Cell* shown, const Cell* cells, int stride,
                                                 size_t rowBytes, int from, int rows) {
    const size_t step = static_cast<size_t>(stride);
    // From the top, whole rows shown: one comparison tells an unchanged frame.
    if (from == 1 && rowBytes == step * sizeof(Cell) &&
        std::memcmp(shown, cells, rowBytes * static_cast<size_t>(rows)) == 0)
        return rows + 1;
    const size_t at = static_cast<size_t>(from - 1) * step;
    shown += at;
    cells += at;
    int r = from;
    for (; r <= rows; ++r, shown += step, cells += step)
        if (std::memcmp(shown, cells, rowBytes) != 0) break;
    return r;
}

// The attribute of most blank cells shown: the colour to clear a whole screen
// in. Inlined, with Blank, into both kinds of frame, as into the one there
// used to be: a call per cell would cost more than the test.
[[gnu::always_inline]] inline uint8_t CommonBlankAttribute(const Cell* cells, int stride,
                                                           int visCols, int visRows) {
    uint16_t counts[256] = {};
    if (visCols == stride) {
        // Whole rows shown: one run of cells.
        for (int i = 0; i < visRows * visCols; ++i)
            if (Blank(cells[i])) ++counts[cells[i].attr];
    } else {
        for (int r = 0; r < visRows; ++r)
            for (int c = 0; c < visCols; ++c) {
                const Cell& cell = cells[r * stride + c];
                if (Blank(cell)) ++counts[cell.attr];
            }
    }
    int best = cells[0].attr;
    for (int a = 0; a < 256; ++a)
        if (counts[a] > counts[best]) best = a;
    return static_cast<uint8_t>(best);
}

}  // namespace

void AppendAttribute(std::string& out, int from, int to, const TerminalCaps& caps) {
    const int fg = to & 0x0F, bg = (to >> 4) & 0x07;
    const bool blink = (to & 0x80) != 0;
    out += "\x1b[";
    if (from < 0) {
        out += "0;";
        AppendColor(out, fg, false, caps);
        out += ';';
        AppendColor(out, bg, true, caps);
        if (blink) out += ";5";
        out += 'm';
        return;
    }
    bool first = true;
    auto separate = [&] {
        if (!first) out += ';';
        first = false;
    };
    if ((from & 0x0F) != fg) {
        separate();
        AppendColor(out, fg, false, caps);
    }
    if (((from >> 4) & 0x07) != bg) {
        separate();
        AppendColor(out, bg, true, caps);
    }
    if (((from & 0x80) != 0) != blink) {
        separate();
        out += blink ? "5" : "25";
    }
    out += 'm';
}

void AppendCursorShape(std::string& out, int mode, const TerminalCaps& caps) {
    if (HiddenMode(mode)) {
        out += "\x1b[?25l";
        return;
    }
    out += "\x1b[?25h";
    if (caps.linuxConsole) {
        // The console's own shapes: 2 underline, 4 lower half, 8 full block.
        out += mode == 1 ? "\x1b[?2c" : mode == 2 ? "\x1b[?4c" : "\x1b[?8c";
    } else {
        // DECSCUSR, blinking like the PC's cursor: 3 underline, 5 bar (no
        // terminal has a half block; a bar keeps it apart from the block), 1 block.
        out += mode == 1 ? "\x1b[3 q" : mode == 2 ? "\x1b[5 q" : "\x1b[1 q";
    }
}

namespace {

template <bool Fixed>
void PresentGrid(ShownScreen& shown, const Cell* cells, const GridPlacement& at, int col, int row,
                 int cursorMode, const TerminalCaps& caps, std::string& out,
                 const uint8_t* rowsChanged) {
    const size_t start = out.size();
    const int stride = Fixed ? ScreenCols : at.cols;
    const int visCols = Fixed ? ScreenCols : shown.visCols;
    const int visRows = Fixed ? ScreenRows : shown.visRows;
    const bool covers = Fixed || shown.covers;
    // A cursor outside what the terminal shows of the grid is not shown.
    if (col < 1 || col > visCols || row < 1 || row > visRows) cursorMode = 0;
    const bool hidden = HiddenMode(cursorMode);
    const bool shapeChanged = shown.cursorMode != cursorMode;
    const bool wasHidden = shown.cursorMode >= 0 && HiddenMode(shown.cursorMode);
    if (shapeChanged && hidden && !wasHidden) AppendCursorShape(out, cursorMode, caps);

    bool all = !shown.valid;
    // Rows the caller calls unchanged are what is shown only where something is.
    if (all) rowsChanged = nullptr;
    if (all && caps.eraseInPen && covers) {
        // Cleared in the commonest blank colour, the screen is a known grid
        // of blanks, and only the cells that differ from it are written.
        const uint8_t blank = CommonBlankAttribute(cells, stride, visCols, visRows);
        AppendAttribute(out, -1, blank, caps);
        out += "\x1b[H\x1b[2J";
        for (Cell& c : shown.cells) c = Cell{' ', blank};
        shown.attr = blank;
        shown.cursorCol = 1;
        shown.cursorRow = 1;
        all = false;
    } else if (all) {
        // Clears what lies outside the grid on a larger terminal too, in the
        // terminal's own colours.
        out += "\x1b[0m\x1b[H\x1b[2J";
        shown.attr = -1;
        // The terminal's cursor is at its top-left: the grid's first cell
        // only when the grid stands there.
        const bool home = at.left == 1 && at.top == 1;
        shown.cursorCol = home ? 1 : 0;
        shown.cursorRow = home ? 1 : 0;
    }
    Cell* const shownCells = shown.cells.data();
    auto changed = [=](int c, int r) {
        const int index = (r - 1) * stride + (c - 1);
        return all || !(shownCells[index] == cells[index]);
    };

    // The changed cells just left of a visible cursor are written last, so
    // the cursor ends where it belongs without a move of its own.
    int deferFrom = 0;
    if (!all && !hidden && col > 1) {
        const Cell* shownRow = shownCells + static_cast<ptrdiff_t>((row - 1) * stride);
        const Cell* newRow = cells + static_cast<ptrdiff_t>((row - 1) * stride);
        int from = col;
        while (from > 1 && !(shownRow[from - 2] == newRow[from - 2])) --from;
        if (from < col) deferFrom = from;
    }

    Writer<Fixed> writer{shown,   shownCells,    cells,       caps,       out,
                         at.cols, shown.visCols, at.left - 1, at.top - 1, shown.atEdge};
    if (caps.eraseInPen && !all && covers) {
        // A screen cleared to one colour (the shutdown) is one erase. Looked
        // at from the bottom row, which a screen of the editor's seldom has
        // blank, to the top.
        const Cell blank{' ', cells[0].attr};
        bool uniform = true, differs = false;
        for (int i = visRows * visCols - 1; uniform && i >= 0; --i) {
            uniform = cells[i] == blank;
            differs = differs || !(shownCells[i] == blank);
        }
        if (uniform && differs) {
            if (shown.attr != blank.attr) AppendAttribute(out, shown.attr, blank.attr, caps);
            shown.attr = blank.attr;
            out += "\x1b[2J";
            for (Cell& c : shown.cells) c = blank;
        }
    }
    const size_t rowBytes = sizeof(Cell) * static_cast<size_t>(visCols);
    for (int r = 1; r <= visRows; ++r) {
        if (!all && rowsChanged != nullptr) {
            // Only the rows that may have changed are compared.
            for (; r <= visRows && rowsChanged[r - 1] == 0; ++r)
                assert(std::memcmp(shownCells + static_cast<ptrdiff_t>(r - 1) * stride,
                                   cells + static_cast<ptrdiff_t>(r - 1) * stride, rowBytes) == 0);
            if (r > visRows) break;
            const ptrdiff_t first = static_cast<ptrdiff_t>(r - 1) * stride;
            if (std::memcmp(shownCells + first, cells + first, rowBytes) == 0) continue;
        } else if (!all) {
            r = NextChangedRow(shownCells, cells, stride, rowBytes, r, visRows);
            if (r > visRows) break;
        }
        // The cells compared here, not through `changed`: a call per cell
        // would cost more than the comparison.
        const Cell* shownRow = shownCells + static_cast<ptrdiff_t>((r - 1) * stride);
        const Cell* newRow = cells + static_cast<ptrdiff_t>((r - 1) * stride);
        const bool deferRow = r == row && deferFrom > 0;
        for (int c = 1; c <= visCols; ++c) {
            if (!all) {
                // On over the unchanged cells in a loop of their own.
                while (c <= visCols && shownRow[c - 1] == newRow[c - 1]) ++c;
                if (c > visCols) break;
            }
            if (deferRow && c >= deferFrom && c < col) {
                c = col - 1;  // the cells left of the cursor go last
                continue;
            }
            // A run may not reach into the cells written last.
            const int next =
                writer.PutRun(c, r, deferRow && c < deferFrom ? deferFrom : visCols + 1, all);
            if (next > c) {
                c = next - 1;
                continue;
            }
            if (caps.eraseInPen && writer.EraseRest(c, r)) break;
            writer.Put(c, r);
        }
    }
    if (deferFrom > 0) {
        // An erase may already have blanked them.
        for (int c = deferFrom; c < col; ++c) {
            if (!changed(c, row)) continue;
            const int next = writer.PutRun(c, row, col, false);
            if (next > c) c = next - 1;
            else writer.Put(c, row);
        }
    }
    shown.valid = true;

    if (!hidden) {
        writer.MoveTo(col, row);
        // MoveTo may reach the cell by writing the cells before it again.
        if (shapeChanged) AppendCursorShape(out, cursorMode, caps);
    }
    shown.cursorMode = cursorMode;

    if (caps.syncOutput && out.size() - start > SyncThresholdBytes) {
        out.insert(start, "\x1b[?2026h");
        out += "\x1b[?2026l";
    }
}

}  // namespace

void PresentFrame(ShownScreen& shown, const Cell* cells, const GridPlacement& at, int col, int row,
                  int cursorMode, const TerminalCaps& caps, std::string& out,
                  const uint8_t* rowsChanged) {
    const size_t count = static_cast<size_t>(at.cols) * static_cast<size_t>(at.rows);
    if (!(shown.at == at) || shown.cells.size() != count) {
        // Another size or place: allocated once per change, never per frame.
        shown.at = at;
        shown.cells.assign(count, Cell{});
        shown.valid = false;
        shown.visCols = std::max(0, std::min(at.cols, at.termCols - at.left + 1));
        shown.visRows = std::max(0, std::min(at.rows, at.termRows - at.top + 1));
        // The grid covers the terminal: a clear of the whole screen, or an
        // erase to a row's end, touches no cell outside it.
        shown.covers = at.left == 1 && at.top == 1 && shown.visCols == at.termCols &&
                       shown.visRows == at.termRows;
        shown.atEdge = at.left + shown.visCols - 1 == at.termCols;
        shown.fixed = at == GridPlacement{};
    }
    if (shown.fixed)
        PresentGrid<true>(shown, cells, at, col, row, cursorMode, caps, out, rowsChanged);
    else PresentGrid<false>(shown, cells, at, col, row, cursorMode, caps, out, rowsChanged);
}
