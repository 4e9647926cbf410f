/*
 * Replays terminal output onto a grid of cells so that tests can compare the picture. Feed splits
 * the bytes into escape sequences and runs of text: sequences go to Csi, which moves the cursor,
 * erases or changes the pen, and text goes through PutText to Put, which stores each character
 * with the pen's current look. Columns and rows count from 1. The first fault is kept in
 * violation, which ends the replay and makes later Feed calls return false until a caller clears
 * it.
 */
#include "VtScreen.h"

#include <cstdlib>

#include "platform/Unicode.h"

VtScreen::VtScreen(int cols, int rows) : cols_(cols), rows_(rows), cells_(cols * rows) {}

// The row comes back at full width, blanks at its end included and colours left out.
std::string VtScreen::RowText(int row) const {
    std::string s;
    for (int c = 1; c <= cols_; ++c) {
        const VtCell& cell = At(c, row);
        if (cell.glyph == 0) continue;  // the second cell of a wide character
        uint8_t bytes[4];
        s.append(reinterpret_cast<const char*>(bytes),
                 static_cast<size_t>(EncodeUtf8(cell.glyph, bytes)));
        s += cell.rest;
    }
    return s;
}

void VtScreen::Put(const std::string& character) {
    const auto* p = reinterpret_cast<const uint8_t*>(character.data());
    const int width = CharWidth(p, character.size());
    // Filling the last column leaves the cursor there, and only the next character wraps. On 80
    // columns the 80th character sets wrapPending_, and the 81st goes to column 1 of the next row.
    // So a full last row is allowed, but one more character is a violation.
    if (wrapPending_) {
        wrapPending_ = false;
        cursorCol = 1;
        if (cursorRow < rows_) ++cursorRow;
        else violation = "text written past the last cell would scroll the screen";
    }
    // A wide character needs two cells in one row; here it is reported, not wrapped, and nothing
    // is drawn.
    if (width == 2 && cursorCol == cols_) {
        violation = "a wide character written in the last column";
        return;
    }
    auto cellAt = [&](int col) -> VtCell& { return cells_[(cursorRow - 1) * cols_ + (col - 1)]; };
    // Half of a wide character written over: its other half goes blank.
    auto blank = [](VtCell& c) {
        // Only the character goes; the cell keeps its colours and attributes.
        c.glyph = ' ';
        c.rest.clear();
    };
    // A glyph of 0 at col means col is a right half, so the left one is blanked; a 0 at col + 1
    // means col is a left half. This must run before the new cells are stored, as they overwrite
    // those marks.
    auto blankOtherHalf = [&](int col) {
        if (cellAt(col).glyph == 0 && col > 1) blank(cellAt(col - 1));
        if (col < cols_ && cellAt(col + 1).glyph == 0) blank(cellAt(col + 1));
    };
    blankOtherHalf(cursorCol);
    // A wide character at column 3 over another at 4 and 5 must also blank column 5.
    if (width == 2) blankOtherHalf(cursorCol + 1);
    VtCell cell = pen_;
    size_t used = 1;
    cell.glyph = CodePointAt(p, character.size(), 0, used);
    // The first code point took `used` bytes; what follows in the cluster, such as combining
    // marks, is kept as UTF-8.
    cell.rest = character.substr(used);
    cellAt(cursorCol) = cell;
    if (width == 2) {
        VtCell second = pen_;
        second.glyph = 0;
        cellAt(cursorCol + 1) = second;
    }
    const int last = cursorCol + width - 1;
    if (last < cols_) cursorCol = last + 1;
    else wrapPending_ = true;
}

// A run of text, split into the characters a terminal that joins grapheme
// clusters draws, each in its cells.
void VtScreen::PutText(const std::string& text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t at = 0; at < text.size() && violation.empty();) {
        // Clusters are joined only within one run: a mark that follows an escape sequence, or
        // comes in the next Feed, is passed to Put by itself.
        const size_t end = NextCharBoundary(p, text.size(), at);
        Put(text.substr(at, end - at));
        at = end;
    }
}

// An empty field becomes -1, so callers can tell "left out" from 0: "5;;7" gives 5, -1, 7. The
// result has at least one element, even for "", and Csi relies on that when it reads p[0].
static std::vector<int> Numbers(const std::string& params) {
    std::vector<int> out;
    std::string cur;
    for (char c : params) {
        if (c == ';' || c == ':') {
            out.push_back(cur.empty() ? -1 : std::atoi(cur.c_str()));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur.empty() ? -1 : std::atoi(cur.c_str()));
    return out;
}

void VtScreen::Sgr(const std::vector<int>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        // A parameter left out counts as 0, so a bare CSI m resets the pen.
        int n = p[i] < 0 ? 0 : p[i];
        if (n == 0) pen_ = VtCell{};
        else if (n == 1) pen_.bold = true;
        else if (n == 22) pen_.bold = false;
        else if (n == 5) pen_.blink = true;
        else if (n == 25) pen_.blink = false;
        else if (n == 7) pen_.reverse = true;
        else if (n == 27) pen_.reverse = false;
        else if (n >= 30 && n <= 37) pen_.fg = n - 30;
        else if (n == 39) pen_.fg = 7;
        else if (n >= 40 && n <= 47) pen_.bg = n - 40;
        else if (n == 49) pen_.bg = 0;
        else if (n >= 90 && n <= 97) pen_.fg = n - 90 + 8;
        else if (n >= 100 && n <= 107) pen_.bg = n - 100 + 8;
        else if ((n == 38 || n == 48) && i + 1 < p.size()) {
            int value = 0;
            if (p[i + 1] == 5 && i + 2 < p.size()) {
                // For 38;5;208 the value is 208; i moves on by 2 and the loop's own step passes
                // the last parameter, so 5 is not taken for blink.
                value = p[i + 2];
                i += 2;
            } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                // Adding 256 keeps direct colours apart from palette numbers: 255, 128, 0 packs to
                // 0xFF8000 and is stored as 16744704.
                value = 256 + ((p[i + 2] & 255) << 16 | (p[i + 3] & 255) << 8 | (p[i + 4] & 255));
                i += 4;
            }
            (n == 38 ? pen_.fg : pen_.bg) = value;
        }
    }
}

void VtScreen::Csi(const std::string& params, char final, bool privateMarker) {
    std::vector<int> p = Numbers(params);
    // A parameter that is absent, empty or 0 takes the default, so CSI H and CSI 0;0 H both go to
    // column 1, row 1.
    auto arg = [&](size_t i, int def) { return i < p.size() && p[i] > 0 ? p[i] : def; };
    if (privateMarker) {
        if ((final == 'h' || final == 'l') && arg(0, 0) == 25) cursorVisible = final == 'h';
        return;  // other private modes do not change the picture
    }
    // Any sequence without a private marker drops a deferred wrap, even a colour change; the next
    // character is then drawn at cursorCol, not on the next row.
    wrapPending_ = false;
    switch (final) {
        case 'H':
        case 'f':
            // Clamping keeps the cursor on the screen, which the unchecked cell indexing relies
            // on: 99;200 on 80 by 25 ends at row 25, column 80.
            cursorRow = std::min(arg(0, 1), rows_);
            cursorCol = std::min(arg(1, 1), cols_);
            break;
        case 'A': cursorRow = std::max(1, cursorRow - arg(0, 1)); break;
        case 'B': cursorRow = std::min(rows_, cursorRow + arg(0, 1)); break;
        case 'C': cursorCol = std::min(cols_, cursorCol + arg(0, 1)); break;
        case 'D': cursorCol = std::max(1, cursorCol - arg(0, 1)); break;
        case 'G': cursorCol = std::min(cols_, arg(0, 1)); break;
        case 'd': cursorRow = std::min(rows_, arg(0, 1)); break;
        case 'm': Sgr(p); break;
        case 'K': {
            int mode = p[0] < 0 ? 0 : p[0];
            // With the cursor in column 10 of 80, mode 0 clears 10 to 80, mode 1 clears 1 to 10,
            // and other modes the whole row. Erased cells take the pen's colours and attributes.
            int from = mode == 0 ? cursorCol : 1, to = mode == 1 ? cursorCol : cols_;
            for (int c = from; c <= to; ++c) {
                VtCell blank = pen_;
                blank.glyph = ' ';
                cells_[(cursorRow - 1) * cols_ + (c - 1)] = blank;
            }
            break;
        }
        case 'J':
            // Only the forms that clear the whole screen are modelled; the cursor stays where it
            // is.
            if (arg(0, 0) == 2 || arg(0, 0) == 3) {
                VtCell blank = pen_;
                blank.glyph = ' ';
                for (VtCell& c : cells_) c = blank;
            }
            break;
        case 'X':
            // Erases in place, stopping at the right edge, without moving the cursor.
            for (int c = cursorCol; c < cursorCol + arg(0, 1) && c <= cols_; ++c) {
                VtCell blank = pen_;
                blank.glyph = ' ';
                cells_[(cursorRow - 1) * cols_ + (c - 1)] = blank;
            }
            break;
        case 'q': break;  // cursor shape
        case 'c': break;  // Linux console cursor shape
        default: break;
    }
}

bool VtScreen::Feed(const std::string& bytes) {
    size_t i = 0;
    const size_t n = bytes.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    while (i < n && violation.empty()) {
        unsigned char b = byte(i);
        if (b == 0x1B) {
            // A sequence must be complete within one call; no partial state is carried to the next
            // Feed.
            if (i + 1 >= n) {
                violation = "ESC at the end of a frame";
                break;
            }
            unsigned char next = byte(i + 1);
            if (next == '[') {
                size_t k = i + 2;
                bool priv = false;
                if (k < n && (byte(k) == '?' || byte(k) == '>' || byte(k) == '=')) {
                    priv = true;
                    ++k;
                }
                std::string params;
                while (k < n && ((byte(k) >= '0' && byte(k) <= '9') || byte(k) == ';' ||
                                 byte(k) == ':' || byte(k) == ' '))
                    params += static_cast<char>(byte(k++));
                if (k >= n || byte(k) < 0x40 || byte(k) > 0x7E) {
                    violation = "unterminated CSI";
                    break;
                }
                // A space may stand before the final byte, as in the cursor shape sequence CSI 2
                // SP q; it is dropped before the numbers are read.
                std::string clean;
                for (char c : params)
                    if (c != ' ') clean += c;
                Csi(clean, static_cast<char>(byte(k)), priv);
                i = k + 1;
            } else if (next == '7') {
                // Only the position is saved, not the pen or a deferred wrap.
                savedCol_ = cursorCol;
                savedRow_ = cursorRow;
                i += 2;
            } else if (next == '8') {
                cursorCol = savedCol_;
                cursorRow = savedRow_;
                wrapPending_ = false;
                i += 2;
            } else {
                violation = "ESC followed by byte " + std::to_string(next);
            }
            continue;
        }
        // This includes CR, LF and tab: the output has to place its text by cursor addressing.
        if (b < 0x20 || b == 0x7F) {
            violation = "control byte " + std::to_string(b);
            break;
        }
        // A run of text up to the next escape or control byte, checked byte
        // by byte, then drawn character by character.
        size_t end = i;
        while (end < n && byte(end) >= 0x20 && byte(end) != 0x7F && byte(end) != 0x1B) {
            const unsigned char lead = byte(end);
            if (lead < 0x80) {
                ++end;
                continue;
            }
            // The lead byte tells how many bytes follow: 0xE2 has 2. A continuation byte in this
            // place gives -1.
            int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
            if (extra < 0 || lead > 0xF4) {
                violation = "invalid UTF-8 lead byte";
                break;
            }
            if (end + extra >= n) {
                violation = "truncated UTF-8";
                break;
            }
            // The mask keeps the lead's payload bits. For E2 82 AC, 0x3F >> 2 leaves 2, and the
            // next two bytes make it 0x82 and then 0x20AC.
            uint32_t cp = lead & (0x3F >> extra);
            for (int k = 1; k <= extra; ++k) {
                unsigned char c = byte(end + k);
                if ((c & 0xC0) != 0x80) {
                    violation = "invalid UTF-8 continuation";
                    return false;
                }
                cp = cp << 6 | (c & 0x3F);
            }
            // C1 controls can also come as valid two-byte UTF-8 (C2 80 to C2 9F), so the decoded
            // value is tested, not the bytes.
            if (cp >= 0x80 && cp <= 0x9F) {
                violation = "C1 control";
                break;
            }
            end += static_cast<size_t>(extra) + 1;
        }
        // The run is drawn only once all of it has passed, so a bad byte leaves none of its run on
        // the screen.
        if (!violation.empty()) break;
        PutText(bytes.substr(i, end - i));
        i = end;
    }
    return violation.empty();
}
