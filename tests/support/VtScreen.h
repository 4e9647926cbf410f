// A small model of an xterm-like terminal, enough to replay what the presenter
// sends: cursor addressing, SGR colours, erasing, UTF-8 text with deferred wrap,
// characters (grapheme clusters) of one or two cells; writing over half of a
// wide character blanks its other half, as xterm does.
// It also checks every byte against the output whitelist: UTF-8 glyphs, and
// ESC only as the start of a CSI sequence or ESC 7 / ESC 8; no other control
// byte, no C1 control, no OSC, DCS, APC, PM or SOS.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct VtCell {
    uint32_t glyph = ' ';  // the character's first code point; 0 on the second cell of a wide one
    std::string rest;      // the UTF-8 of its other code points (marks, joined emoji)
    int fg = 7, bg = 0;    // SGR colour numbers 0..15 (or 256 + packed rgb)
    bool bold = false, blink = false, reverse = false;
    bool operator==(const VtCell&) const = default;
};

class VtScreen {
public:
    VtScreen(int cols, int rows);
    // Feeds terminal output; false (with `violation` set) on a byte outside the whitelist.
    bool Feed(const std::string& bytes);
    const VtCell& At(int col, int row) const { return cells_[(row - 1) * cols_ + (col - 1)]; }
    std::string RowText(int row) const;  // UTF-8
    int cursorCol = 1, cursorRow = 1;
    bool cursorVisible = true;
    std::string violation;

private:
    void Put(const std::string& character);
    void PutText(const std::string& text);
    void Csi(const std::string& params, char final, bool privateMarker);
    void Sgr(const std::vector<int>& p);
    int cols_, rows_;
    std::vector<VtCell> cells_;
    VtCell pen_;
    bool wrapPending_ = false;
    int savedCol_ = 1, savedRow_ = 1;
};
