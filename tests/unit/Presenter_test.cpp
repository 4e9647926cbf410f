// The presenter, byte for byte: only changed cells, cursor moves only where
// needed, SGR only on a change of attribute, glyphs in UTF-8, cursor shapes.
// Whole frames are also replayed through the terminal model, which checks
// every byte against the output whitelist. Then the same on a terminal that
// erases in the pen's background.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "VtScreen.h"
#include "platform/Cell.h"
#include "platform/Presenter.h"

namespace {

class PresenterTest : public ::testing::Test {
protected:
    Cell grid[ScreenRows * ScreenCols];
    ShownScreen shown;
    TerminalCaps caps;
    VtScreen vt{ScreenCols, ScreenRows};

    void SetUp() override {
        for (Cell& c : grid) c = Cell{' ', 0x07};
    }
    Cell& At(int col, int row) { return grid[(row - 1) * ScreenCols + (col - 1)]; }
    void Put(int col, int row, const std::string& text, uint8_t attr) {
        for (size_t i = 0; i < text.size(); ++i)
            At(col + static_cast<int>(i), row) = Cell{static_cast<uint8_t>(text[i]), attr};
    }
    // One frame's bytes, also fed to the terminal model.
    std::string Frame(int col, int row, int mode = 1) {
        std::string out;
        PresentFrame(shown, grid, col, row, mode, caps, out);
        EXPECT_TRUE(vt.Feed(out)) << vt.violation;
        return out;
    }
    // The first, full frame, so later frames are differences.
    void Settle(int col = 1, int row = 1, int mode = 1) { Frame(col, row, mode); }
    // Random frames of code page cells and these characters (each with
    // whether it is wide): the picture the differences leave is a full repaint's.
    void CheckDifferencesAddUp(const std::vector<std::pair<std::string, bool>>& characters);
};

TEST_F(PresenterTest, FirstFrameClearsAndDrawsEverything) {
    Put(1, 1, "Hi", 0x17);
    const std::string out = Frame(3, 1, 1);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J\x1b[0;37;44mHi\x1b[40m", 0), 0u) << out;
    EXPECT_EQ(vt.RowText(1).substr(0, 4), "Hi  ");
    EXPECT_EQ(vt.At(1, 1).bg, 4);
    EXPECT_EQ(vt.At(3, 1).bg, 0);
}

TEST_F(PresenterTest, UnchangedScreenWritesNothingOrOnlyTheMove) {
    Put(1, 1, "text", 0x17);
    Settle(5, 1, 1);
    const struct {
        const char* name;
        int col, row;
        std::string bytes;
    } rows[] = {
        {"same place", 5, 1, ""},       {"row 5 column 10", 10, 5, "\x1b[5;10H"},
        {"home", 1, 1, "\x1b[H"},       {"start of row 7", 1, 7, "\x1b[7H"},
        {"same place again", 1, 7, ""}, {"status line end", 80, 25, "\x1b[25;80H"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Frame(r.col, r.row, 1), r.bytes);
        EXPECT_EQ(vt.cursorCol, r.col);
        EXPECT_EQ(vt.cursorRow, r.row);
    }
}

TEST_F(PresenterTest, OneChangedCell) {
    Settle();
    At(5, 3).ch = 'x';
    EXPECT_EQ(Frame(1, 1, 1), "\x1b[3;5Hx\x1b[H");
    // The cursor right after the changed cell needs no move of its own.
    At(6, 3).ch = 'y';
    EXPECT_EQ(Frame(7, 3, 1), "\x1b[3;6Hy");
    EXPECT_EQ(vt.RowText(3).substr(0, 8), "    xy  ");
}

TEST_F(PresenterTest, AttributeChangesSendOnlyWhatDiffers) {
    Settle();
    const struct {
        const char* name;
        uint8_t attr;
        std::string sgr;
    } rows[] = {
        {"foreground only", 0x01, "\x1b[34m"},  {"bright foreground", 0x09, "\x1b[94m"},
        {"background only", 0x19, "\x1b[44m"},  {"both", 0x71, "\x1b[34;47m"},
        {"blink on", 0xF1, "\x1b[5m"},          {"blink off and colours", 0x4E, "\x1b[93;41;25m"},
        {"brown on cyan", 0x36, "\x1b[33;46m"}, {"white on magenta", 0x5F, "\x1b[97;45m"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        At(10, 2) = Cell{'a', r.attr};
        EXPECT_EQ(Frame(1, 1, 1), "\x1b[2;10H" + r.sgr + "a\x1b[H");
        EXPECT_EQ(vt.At(10, 2).blink, (r.attr & 0x80) != 0);
    }
    // The same attribute on the next frame needs no SGR at all.
    At(11, 2) = Cell{'b', 0x5F};
    EXPECT_EQ(Frame(1, 1, 1), "\x1b[2;11Hb\x1b[H");
}

TEST_F(PresenterTest, ColoursLandAsTheModelReadsThem) {
    // PC colour order (blue, green, cyan, red, magenta, brown) is not ANSI's.
    const int ansiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 8; ++bg)
            At(1 + fg * 5, 1 + bg) = Cell{'#', static_cast<uint8_t>(bg << 4 | fg)};
    }
    Settle();
    for (int fg = 0; fg < 16; ++fg) {
        for (int bg = 0; bg < 8; ++bg) {
            SCOPED_TRACE(testing::Message() << "fg " << fg << " bg " << bg);
            const VtCell& c = vt.At(1 + fg * 5, 1 + bg);
            EXPECT_EQ(c.fg, ansiOfPc[fg]);
            EXPECT_EQ(c.bg, ansiOfPc[bg]);
        }
    }
}

TEST_F(PresenterTest, CellBytesGoOutAsGlyphs) {
    Settle();
    const struct {
        const char* name;
        uint8_t ch;
        std::string utf8;
    } rows[] = {
        {"NUL as blank", 0x00, " "},
        {"smiley", 0x01, "\xe2\x98\xba"},
        {"bell byte", 0x07, "\xe2\x80\xa2"},
        {"CR", 0x0D, "\xe2\x99\xaa"},
        {"LF", 0x0A, "\xe2\x97\x99"},
        {"ESC", 0x1B, "\xe2\x86\x90"},
        {"end of text", 0x1A, "\xe2\x86\x92"},
        {"DEL", 0x7F, "\xe2\x8c\x82"},
        {"C1 CSI byte", 0x9B, "\xc2\xa2"},
        {"C1 OSC byte", 0x9D, "\xc2\xa5"},
        {"box line", 0xC4, "\xe2\x94\x80"},
        {"full block", 0xDB, "\xe2\x96\x88"},
        {"sharp s", 0xE1, "\xc3\x9f"},
        {"no-break space", 0xFF, "\xc2\xa0"},
        {"letter", 'Q', "Q"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        At(3, 4).ch = r.ch;
        EXPECT_EQ(Frame(1, 1, 1), "\x1b[4;3H" + r.utf8 + "\x1b[H");
    }
}

TEST_F(PresenterTest, ATextOfEscapeSequencesCannotReachTheTerminal) {
    Settle();
    const std::string hostile =
        "\x1b]0;owned\x07\x1b[2J\x9b"
        "31m\x90q\x1b\\\x0e\x0f\r\n\x08";
    Put(1, 2, hostile, 0x07);
    const std::string out = Frame(1, 1, 1);
    EXPECT_EQ(vt.violation, "");
    EXPECT_EQ(out.find("\x1b]"), std::string::npos);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find("\x9b"), std::string::npos);
    EXPECT_EQ(vt.At(1, 1).glyph, static_cast<uint32_t>(' '));
    EXPECT_EQ(vt.At(1, 2).glyph, 0x2190u);  // ESC's glyph where the ESC byte stands
    EXPECT_EQ(vt.At(2, 2).glyph, static_cast<uint32_t>(']'));
}

TEST_F(PresenterTest, CursorModes) {
    Settle(1, 1, 1);
    const struct {
        const char* name;
        int mode;
        std::string bytes;
    } rows[] = {
        {"underline to block", 3, "\x1b[?25h\x1b[1 q"},
        {"block to half block", 2, "\x1b[?25h\x1b[5 q"},
        {"half block to hidden", 0, "\x1b[?25l"},
        {"hidden to painted cell: both hidden", 4, ""},
        {"painted cell to underline", 1, "\x1b[?25h\x1b[3 q"},
        {"underline again", 1, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(Frame(1, 1, r.mode), r.bytes);
        EXPECT_EQ(vt.cursorVisible, r.mode >= 1 && r.mode <= 3);
    }
}

TEST_F(PresenterTest, HiddenCursorIsNotMovedAndShowsWhereItBelongs) {
    Settle(1, 1, 4);
    EXPECT_EQ(Frame(40, 10, 4), "");
    EXPECT_EQ(Frame(40, 10, 1), "\x1b[10;40H\x1b[?25h\x1b[3 q");
}

TEST_F(PresenterTest, LinuxConsoleCursorShapes) {
    caps.linuxConsole = true;
    Settle(1, 1, 1);
    const struct {
        int mode;
        std::string bytes;
    } rows[] = {{0, "\x1b[?25l"},
                {1, "\x1b[?25h\x1b[?2c"},
                {2, "\x1b[?25h\x1b[?4c"},
                {3, "\x1b[?25h\x1b[?8c"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode);
        const std::string out = Frame(1, 1, r.mode);
        EXPECT_EQ(out, r.bytes);
        EXPECT_EQ(out.find(" q"), std::string::npos);
    }
}

TEST_F(PresenterTest, ShortGapsAreRewrittenLongOnesStepped) {
    Put(1, 3, "abcdefghijklmnop", 0x07);
    Settle();
    At(2, 3).ch = 'B';
    At(5, 3).ch = 'E';   // two unchanged cells between: written again
    At(15, 3).ch = 'O';  // nine between: stepped over
    EXPECT_EQ(Frame(1, 1, 1), "\x1b[3;2HBcdE\x1b[9CO\x1b[H");
    // A gap in another attribute is stepped over rather than rewritten.
    At(7, 5) = Cell{'1', 0x07};
    At(8, 5) = Cell{'-', 0x70};
    At(9, 5) = Cell{'3', 0x07};
    Settle();
    At(7, 5).ch = '7';
    At(9, 5).ch = '9';
    EXPECT_EQ(Frame(1, 1, 1), "\x1b[5;7H7\x1b[C9\x1b[H");
    EXPECT_EQ(vt.RowText(5).substr(6, 3), "7-9");
}

TEST_F(PresenterTest, AfterTheLastColumnThePositionIsSetAgain) {
    Settle();
    At(80, 1).ch = 'x';
    At(1, 2).ch = 'y';
    // Forward along the row is shorter than an absolute move.
    EXPECT_EQ(Frame(1, 1, 1), "\x1b[79Cx\x1b[2Hy\x1b[H");
    EXPECT_EQ(vt.At(80, 1).glyph, static_cast<uint32_t>('x'));
    EXPECT_EQ(vt.At(1, 2).glyph, static_cast<uint32_t>('y'));
}

TEST_F(PresenterTest, TypingAtALineEndStaysSmall) {
    // Colour set 3: text 17h, status line 71h with the column at its place.
    for (int r = 1; r <= 24; ++r) Put(1, r, std::string(80, ' '), 0x17);
    Put(1, 5, "The quick brown fox", 0x17);
    Put(1, 25, "A  L 5     C 20      /home/user/notes.txt" + std::string(39, ' '), 0x71);
    Settle(20, 5, 1);
    Put(20, 5, "x", 0x17);
    Put(15, 25, "1", 0x71);  // "C 20" becomes "C 21"
    const std::string out = Frame(21, 5, 1);
    EXPECT_LT(out.size(), 40u) << out;
    EXPECT_EQ(vt.cursorCol, 21);
    EXPECT_EQ(vt.cursorRow, 5);
    EXPECT_EQ(vt.RowText(5).substr(0, 20), "The quick brown foxx");
    EXPECT_EQ(vt.RowText(25).substr(11, 5), "C 21 ");
}

TEST_F(PresenterTest, FullRepaintStaysUnderEightKilobytes) {
    // A page of text with box drawing (three UTF-8 bytes each) and a marked block.
    for (int r = 1; r <= 24; ++r) {
        for (int c = 1; c <= 80; ++c) {
            const uint8_t ch = static_cast<uint8_t>(c % 3 == 0 ? 0xC4 : 'a' + (r + c) % 26);
            const uint8_t attr = (r > 5 && r < 10) ? 0x3F : 0x17;
            At(c, r) = Cell{ch, attr};
        }
    }
    Put(1, 25, std::string(80, '-'), 0x71);
    const std::string out = Frame(1, 1, 1);
    EXPECT_LT(out.size(), 8192u);
    for (int r = 1; r <= 25; ++r) {
        SCOPED_TRACE(r);
        for (int c = 1; c <= 80; c += 13) {
            const bool box = At(c, r).ch == 0xC4;
            EXPECT_EQ(vt.At(c, r).glyph, box ? 0x2500u : static_cast<uint32_t>(At(c, r).ch));
        }
    }
}

TEST_F(PresenterTest, SynchronizedOutputBracketsOnlyLargeFrames) {
    caps.syncOutput = true;
    const std::string full = Frame(1, 1, 1);
    EXPECT_EQ(full.rfind("\x1b[?2026h", 0), 0u);
    EXPECT_EQ(full.substr(full.size() - 8), "\x1b[?2026l");
    At(2, 2).ch = 'z';
    EXPECT_EQ(Frame(1, 1, 1), "\x1b[2;2Hz\x1b[H");
}

TEST_F(PresenterTest, TrueColourUsesTheVgaPalette) {
    caps.trueColor = true;
    std::string out;
    AppendAttribute(out, -1, 0x16, caps);
    EXPECT_EQ(out, "\x1b[0;38;2;170;85;0;48;2;0;0;170m");
    out.clear();
    AppendAttribute(out, 0x16, 0x1E, caps);
    EXPECT_EQ(out, "\x1b[38;2;255;255;85m");
}

TEST_F(PresenterTest, AnInvalidatedScreenIsRepaintedWhole) {
    Put(1, 1, "keep", 0x07);
    Settle();
    EXPECT_EQ(Frame(1, 1, 1), "");
    shown.valid = false;
    const std::string out = Frame(1, 1, 1);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_NE(out.find("keep"), std::string::npos);
}

TEST_F(PresenterTest, DifferencesAddUpToTheFullPicture) {
    // Random edits frame after frame, with random cursors and shapes: the
    // terminal shown by the differences must equal a fresh full repaint.
    std::mt19937 rng(99);
    const uint8_t attrs[] = {0x07, 0x17, 0x3F, 0x71, 0x5F, 0x8E, 0xF0, 0x4F};
    for (int frame = 0; frame < 300; ++frame) {
        const int edits = static_cast<int>(rng() % 40);
        for (int e = 0; e < edits; ++e) {
            Cell& c = grid[rng() % (ScreenRows * ScreenCols)];
            c.ch = static_cast<uint8_t>(rng() % 256);
            if (rng() % 3 == 0) c.attr = attrs[rng() % 8];
        }
        if (rng() % 20 == 0) {
            // A whole row rewritten, as a scroll does.
            const int row = 1 + static_cast<int>(rng() % ScreenRows);
            for (int col = 1; col <= ScreenCols; ++col)
                At(col, row) = Cell{static_cast<uint8_t>('a' + col % 26), 0x17};
        }
        Frame(1 + static_cast<int>(rng() % 80), 1 + static_cast<int>(rng() % 25),
              static_cast<int>(rng() % 5));
        ASSERT_EQ(vt.violation, "");
    }
    ShownScreen fresh;
    VtScreen reference(ScreenCols, ScreenRows);
    std::string out;
    PresentFrame(fresh, grid, 1, 1, 1, caps, out);
    ASSERT_TRUE(reference.Feed(out)) << reference.violation;
    for (int r = 1; r <= ScreenRows; ++r) {
        for (int c = 1; c <= ScreenCols; ++c) {
            SCOPED_TRACE(testing::Message() << "col " << c << " row " << r);
            ASSERT_EQ(vt.At(c, r), reference.At(c, r));
        }
    }
}

// A cell of a UTF-8 character: one cell, or the first of two with the second marked.
void PutCharacter(Cell* grid, int col, int row, const std::string& utf8, uint8_t attr, bool wide) {
    Cell c{'?', attr, wide ? CellWideFirst : CellNarrow};
    for (size_t i = 0; i < utf8.size(); ++i) c.utf8[i] = static_cast<unsigned char>(utf8[i]);
    c.length = static_cast<unsigned char>(utf8.size());
    grid[(row - 1) * ScreenCols + (col - 1)] = c;
    if (wide) grid[(row - 1) * ScreenCols + col] = Cell{' ', attr, CellWideSecond};
}

TEST_F(PresenterTest, Utf8CellsGoOutAsTheirCharactersAndWideOnesMoveTheCursorByTwo) {
    Settle();
    PutCharacter(grid, 3, 2, "\xE4\xB8\xAD", 0x07, true);  // 中 in columns 3-4
    At(5, 2).ch = 'x';
    PutCharacter(grid, 6, 2, "e\xCC\x81", 0x07, false);
    // Written in one run: after the wide character the cursor stands in column 5.
    EXPECT_EQ(Frame(1, 1, 1), "\x1b[2;3H\xE4\xB8\xADxe\xCC\x81\x1b[H");
    EXPECT_EQ(vt.RowText(2).substr(0, 10), "  \xE4\xB8\xADxe\xCC\x81 ");
    // Only the second cell's colour changes: the character is written again.
    At(4, 2).attr = 0x70;
    At(3, 2).attr = 0x70;
    EXPECT_EQ(Frame(1, 1, 1), "\x1b[2;3H\x1b[30;47m\xE4\xB8\xAD\x1b[H");
    // Two narrow characters over a wide one, and a wide one over two narrow ones.
    Put(3, 2, "ab", 0x07);
    PutCharacter(grid, 5, 2, "\xF0\x9F\x91\x8D", 0x07, true);
    Frame(1, 1, 1);
    EXPECT_EQ(vt.RowText(2).substr(0, 8), "  ab\xF0\x9F\x91\x8D");
    // The cursor placed right after a wide character needs no move of its own.
    PutCharacter(grid, 10, 3, "\xE6\x96\x87", 0x07, true);
    const std::string out = Frame(12, 3, 1);
    EXPECT_EQ(out, "\x1b[3;10H\xE6\x96\x87");
    EXPECT_EQ(vt.cursorCol, 12);
}

TEST_F(PresenterTest, Utf8DifferencesAddUpToTheFullPicture) {
    // Random frames of narrow, wide and combined characters among code page
    // cells: the terminal shown by the differences equals a full repaint,
    // with the characters themselves and with their ASCII stand-ins.
    const std::vector<std::pair<std::string, bool>> characters = {
        {"\xE4\xB8\xAD", true}, {"\xF0\x9F\x91\x8D", true},
        {"\xC5\x82", false},    {"e\xCC\x81", false},
        {"\xD0\x96", false},    {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", true}};
    for (const bool ascii : {false, true}) {
        SCOPED_TRACE(ascii ? "stand-ins" : "UTF-8");
        caps.asciiOnly = ascii;
        shown = ShownScreen{};
        vt = VtScreen{ScreenCols, ScreenRows};
        for (Cell& c : grid) c = Cell{' ', 0x07};
        CheckDifferencesAddUp(characters);
    }
}

void PresenterTest::CheckDifferencesAddUp(
    const std::vector<std::pair<std::string, bool>>& characters) {
    std::mt19937 rng(5);
    for (int frame = 0; frame < 300; ++frame) {
        const int edits = static_cast<int>(rng() % 30);
        for (int e = 0; e < edits; ++e) {
            const int row = 1 + static_cast<int>(rng() % ScreenRows);
            // A row is rewritten whole, as the display does.
            if (rng() % 4 != 0) continue;
            for (int col = 1; col <= ScreenCols;) {
                const uint32_t r = rng() % 10;
                const uint8_t attr = rng() % 5 == 0 ? 0x70 : 0x07;
                if (r < 6) {
                    At(col, row) = Cell{static_cast<uint8_t>(rng() % 256), attr};
                    ++col;
                    continue;
                }
                const auto& [utf8, wide] = characters[rng() % characters.size()];
                if (wide && col == ScreenCols) {
                    At(col++, row) = Cell{0xAF, attr};
                    continue;
                }
                PutCharacter(grid, col, row, utf8, attr, wide);
                col += wide ? 2 : 1;
            }
        }
        const std::string out =
            Frame(1 + static_cast<int>(rng() % 80), 1 + static_cast<int>(rng() % 25), 1);
        ASSERT_EQ(vt.violation, "");
        if (caps.asciiOnly) {
            for (const char b : out) ASSERT_LT(static_cast<unsigned char>(b), 0x80);
        }
    }
    ShownScreen fresh;
    VtScreen reference(ScreenCols, ScreenRows);
    std::string out;
    PresentFrame(fresh, grid, 1, 1, 1, caps, out);
    ASSERT_TRUE(reference.Feed(out)) << reference.violation;
    for (int r = 1; r <= ScreenRows; ++r) {
        SCOPED_TRACE(r);
        ASSERT_EQ(vt.RowText(r), reference.RowText(r));
        for (int c = 1; c <= ScreenCols; ++c) ASSERT_EQ(vt.At(c, r), reference.At(c, r)) << c;
    }
}

// A terminal that shows no UTF-8 gets one ASCII byte for every glyph and
// character beyond ASCII, and a blank after a wide one, so that every row
// keeps its columns.
TEST_F(PresenterTest, BeyondAsciiGoesOutAsStandInsWhereTheTerminalShowsNoUtf8) {
    caps.asciiOnly = true;
    Settle();
    const struct {
        const char* name;
        uint8_t ch;
        char standIn;
    } glyphs[] = {
        {"NUL as blank", 0x00, ' '}, {"smiley", 0x01, 'o'},         {"bullet", 0x07, '*'},
        {"note of CR", 0x0D, 'd'},   {"arrow of ESC", 0x1B, '<'},   {"arrow of 26", 0x1A, '>'},
        {"house of DEL", 0x7F, '^'}, {"C1 CSI byte", 0x9B, 'c'},    {"e acute", 0x82, 'e'},
        {"C cedilla", 0x80, 'C'},    {"sharp s", 0xE1, 's'},        {"alpha", 0xE0, 'a'},
        {"one half", 0xAB, '/'},     {"guillemet", 0xAF, '>'},      {"shade", 0xB1, '#'},
        {"full block", 0xDB, '#'},   {"corner", 0xDA, '+'},         {"double corner", 0xC9, '+'},
        {"joint", 0xC5, '+'},        {"line across", 0xC4, '-'},    {"double across", 0xCD, '-'},
        {"line down", 0xB3, '|'},    {"double down", 0xBA, '|'},    {"degree", 0xF8, 'o'},
        {"middle dot", 0xFA, '.'},   {"no-break space", 0xFF, ' '}, {"letter", 'Q', 'Q'},
    };
    for (const auto& g : glyphs) {
        SCOPED_TRACE(g.name);
        At(3, 4).ch = g.ch;
        EXPECT_EQ(Frame(1, 1, 1), std::string("\x1b[4;3H") + g.standIn + "\x1b[H");
    }
    At(3, 4).ch = ' ';
    Settle();
    const struct {
        const char* name;
        std::string utf8;
        bool wide;
        std::string bytes;  // what the cells become
    } characters[] = {
        {"precomposed e acute", "\xC3\xA9", false, "e"},
        {"e and a combining acute", "e\xCC\x81", false, "e"},
        {"A ring above, composed", "\xC3\x85", false, "A"},
        {"L with stroke", "\xC5\x81", false, "L"},
        {"o with double acute, decomposed", "\xC5\x91", false, "o"},
        {"em dash", "\xE2\x80\x94", false, "-"},
        {"left double quotation mark", "\xE2\x80\x9C", false, "\""},
        {"euro sign", "\xE2\x82\xAC", false, "E"},
        {"heavy line across", "\xE2\x94\x81", false, "-"},
        {"rounded corner", "\xE2\x95\xAD", false, "+"},
        {"Cyrillic letter", "\xD0\x96", false, "?"},
        {"Chinese, wide", "\xE4\xB8\xAD", true, "? "},
        {"full-width A", "\xEF\xBC\xA1", true, "A "},
        {"emoji, wide", "\xF0\x9F\x91\x8D", true, "? "},
    };
    for (const auto& c : characters) {
        SCOPED_TRACE(c.name);
        PutCharacter(grid, 3, 4, c.utf8, 0x07, c.wide);
        // The cursor after the cells needs no move: the stand-ins took as many columns.
        EXPECT_EQ(Frame(3 + static_cast<int>(c.bytes.size()), 4, 1), "\x1b[4;3H" + c.bytes);
        At(3, 4) = Cell{' ', 0x07};
        At(4, 4) = Cell{' ', 0x07};
        Settle();
    }
}

TEST_F(PresenterTest, AFramedPageWithoutUtf8IsAsciiAndKeepsItsColumns) {
    caps.asciiOnly = true;
    Put(1, 1, "\xDA\xC4\xC4\xC2\xC4\xBF", 0x17);
    Put(1, 2,
        "\xB3"
        "ab\xB3\x82\xB3",
        0x17);
    Put(1, 3, "\xC0\xC4\xC4\xC1\xC4\xD9", 0x17);
    PutCharacter(grid, 1, 4, "\xE4\xB8\xAD", 0x07, true);
    PutCharacter(grid, 3, 4, "\xC3\xA9", 0x07, false);
    Put(4, 4, "|", 0x07);
    const std::string out = Frame(1, 5, 1);
    for (const char b : out) ASSERT_LT(static_cast<unsigned char>(b), 0x80) << out;
    EXPECT_EQ(vt.RowText(1).substr(0, 6), "+--+-+");
    EXPECT_EQ(vt.RowText(2).substr(0, 6), "|ab|e|");
    EXPECT_EQ(vt.RowText(3).substr(0, 6), "+--+-+");
    EXPECT_EQ(vt.RowText(4).substr(0, 5), "? e| ");
}

// The presenter on a terminal that erases in the pen's background: blank
// runs at the end of a row are erased instead of written, a repaint clears
// in the commonest blank colour and writes only what differs from it, and a
// screen cleared to one colour is one erase. Every frame is replayed through
// the terminal model, which erases in the pen as such terminals do.
class PresenterEraseTest : public PresenterTest {
protected:
    void SetUp() override {
        caps.eraseInPen = true;
        for (Cell& c : grid) c = Cell{' ', 0x17};
    }
    // The picture a terminal shows after a plain repaint of the grid, cell by cell.
    void ExpectShowsGrid() {
        ShownScreen fresh;
        TerminalCaps plain = caps;
        plain.eraseInPen = false;
        VtScreen reference(ScreenCols, ScreenRows);
        std::string out;
        PresentFrame(fresh, grid, 1, 1, 1, plain, out);
        ASSERT_TRUE(reference.Feed(out)) << reference.violation;
        for (int r = 1; r <= ScreenRows; ++r) {
            for (int c = 1; c <= ScreenCols; ++c) {
                if (vt.At(c, r) == reference.At(c, r)) continue;
                FAIL() << "col " << c << " row " << r << ": glyph " << vt.At(c, r).glyph << " fg "
                       << vt.At(c, r).fg << " bg " << vt.At(c, r).bg << ", wanted glyph "
                       << reference.At(c, r).glyph << " fg " << reference.At(c, r).fg << " bg "
                       << reference.At(c, r).bg;
            }
        }
    }
    // A page of lines of 20-77 characters in colour set 3 with its status line.
    void Page(int first) {
        for (Cell& c : grid) c = Cell{' ', 0x17};
        for (int r = 1; r <= 24; ++r) {
            const int line = first + r - 1;
            std::string text =
                "Line " + std::to_string(line) + " the quick brown fox jumps over the lazy dog";
            text.resize(static_cast<size_t>(20 + (line * 7) % 58), '.');
            Put(1, r, text, 0x17);
        }
        Put(1, 25, "A  L " + std::to_string(first) + std::string(60, ' ') + "Ins     91%", 0x71);
    }
};

TEST_F(PresenterEraseTest, RepaintClearsInTheCommonestBlankColourAndSkipsItsBlanks) {
    Page(1);
    const std::string out = Frame(1, 1);
    EXPECT_EQ(out.rfind("\x1b[0;37;44m\x1b[H\x1b[2JLine 1 ", 0), 0u) << out;
    // No row is padded with blanks to its end.
    EXPECT_EQ(out.find("    \x1b["), std::string::npos) << out;
    ExpectShowsGrid();

    std::string plainOut;
    ShownScreen fresh;
    TerminalCaps plain;
    PresentFrame(fresh, grid, 1, 1, 1, plain, plainOut);
    EXPECT_LT(out.size() * 3, plainOut.size() * 2) << out.size() << " against " << plainOut.size();
}

TEST_F(PresenterEraseTest, ShortenedRowsAreErasedToTheirEnd) {
    const struct {
        const char* name;
        std::string before, after;
        std::string bytes;
    } rows[] = {
        {"cut to three", "abcdefghijklmnop", "abc", "\x1b[3;4H\x1b[K\x1b[H"},
        {"emptied", "abcdefghijklmnop", "", "\x1b[3H\x1b[K\x1b[H"},
        {"cut at the last column", std::string(80, 'a'), std::string(75, 'a'),
         "\x1b[3;76H\x1b[K\x1b[H"},
        // Three blanks are cheaper to write than to erase.
        {"three cells shorter", "abcdefghij", "abcdefg", "\x1b[3;8H   \x1b[H"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (Cell& c : grid) c = Cell{' ', 0x17};
        Put(1, 1, "kept", 0x17);
        Put(1, 3, r.before, 0x17);
        Frame(1, 1);
        for (int c = 1; c <= ScreenCols; ++c) At(c, 3) = Cell{' ', 0x17};
        Put(1, 3, r.after, 0x17);
        EXPECT_EQ(Frame(1, 1), r.bytes);
        ExpectShowsGrid();
    }
}

TEST_F(PresenterEraseTest, ErasingTakesTheColourOfTheBlanks) {
    Put(1, 4, std::string(30, 'x'), 0x17);
    Frame(1, 1);
    // The end of row 4 becomes a marked block's blank line end (3Fh).
    for (int c = 5; c <= ScreenCols; ++c) At(c, 4) = Cell{' ', 0x3F};
    const std::string out = Frame(1, 1);
    EXPECT_NE(out.find("\x1b[97;46m\x1b[K"), std::string::npos) << out;
    EXPECT_EQ(vt.At(80, 4).bg, 6);
    ExpectShowsGrid();
}

TEST_F(PresenterEraseTest, AScreenClearedToOneColourIsOneErase) {
    Page(1);
    Frame(20, 5);
    for (Cell& c : grid) c = Cell{' ', 0x07};
    const std::string out = Frame(1, 1);
    // Only the background differs from the pen the status line left.
    EXPECT_EQ(out, "\x1b[40m\x1b[2J\x1b[H");
    ExpectShowsGrid();
    EXPECT_EQ(Frame(1, 1), "");
}

TEST_F(PresenterEraseTest, TypingAtALineEndStaysSmall) {
    Page(1);
    Frame(20, 5);
    const int end = 20 + (5 * 7) % 58;  // line 5's last column + 1
    At(end + 1, 5) = Cell{'x', 0x17};
    const std::string out = Frame(end + 2, 5);
    EXPECT_LT(out.size(), 40u) << out;
    EXPECT_EQ(vt.cursorCol, end + 2);
    ExpectShowsGrid();
}

TEST_F(PresenterEraseTest, DifferencesAddUpToTheFullPicture) {
    // Random edits, shortened and lengthened rows, whole-screen clears and
    // scrolled pages, frame after frame with random cursors and shapes.
    std::mt19937 rng(7);
    const uint8_t attrs[] = {0x07, 0x17, 0x3F, 0x71, 0x5F, 0x8E, 0xF0};
    Frame(1, 1);
    for (int frame = 0; frame < 400; ++frame) {
        SCOPED_TRACE(frame);
        switch (rng() % 6) {
            case 0: Page(1 + static_cast<int>(rng() % 500)); break;
            case 1: {
                const uint8_t a = attrs[rng() % 7];
                for (Cell& c : grid) c = Cell{' ', a};
                break;
            }
            case 2: {
                // A row cut at a random column, its rest blank in a random colour.
                const int row = 1 + static_cast<int>(rng() % ScreenRows);
                const uint8_t a = attrs[rng() % 7];
                for (int c = 1 + static_cast<int>(rng() % ScreenCols); c <= ScreenCols; ++c)
                    At(c, row) = Cell{' ', a};
                break;
            }
            default: {
                const int edits = static_cast<int>(rng() % 30);
                for (int e = 0; e < edits; ++e) {
                    Cell& c = grid[rng() % (ScreenRows * ScreenCols)];
                    c.ch = rng() % 3 == 0 ? ' ' : static_cast<uint8_t>(rng() % 256);
                    if (rng() % 3 == 0) c.attr = attrs[rng() % 7];
                }
            }
        }
        if (rng() % 25 == 0) shown.valid = false;  // resized or back from the shell
        Frame(1 + static_cast<int>(rng() % 80), 1 + static_cast<int>(rng() % 25),
              static_cast<int>(rng() % 5));
        ASSERT_EQ(vt.violation, "");
        ExpectShowsGrid();
        if (HasFatalFailure()) return;
    }
}

// A grid placed on a terminal of another size: the 80 x 25 frame centred in
// 100 x 31, and a grid larger than its terminal.
class PlacedGridTest : public ::testing::Test {
protected:
    static constexpr int TermCols = 100, TermRows = 31;
    std::vector<Cell> grid = std::vector<Cell>(ScreenCols * ScreenRows, Cell{' ', 0x17});
    ShownScreen shown;
    VtScreen vt{TermCols, TermRows};
    const GridPlacement at{ScreenCols, ScreenRows, 11, 4, TermCols, TermRows};

    Cell& At(int col, int row) {
        return grid[static_cast<size_t>((row - 1) * ScreenCols + (col - 1))];
    }
    void Put(int col, int row, const std::string& text, uint8_t attr) {
        for (size_t i = 0; i < text.size(); ++i)
            At(col + static_cast<int>(i), row) = Cell{static_cast<uint8_t>(text[i]), attr};
    }
    std::string Frame(const TerminalCaps& caps, int col, int row, int mode = 1) {
        std::string out;
        PresentFrame(shown, grid.data(), at, col, row, mode, caps, out);
        EXPECT_TRUE(vt.Feed(out)) << vt.violation;
        return out;
    }
    static bool Inside(int col, int row) { return col >= 11 && col <= 90 && row >= 4 && row <= 28; }
};

TEST_F(PlacedGridTest, NothingIsEverWrittenOutsideTheFrame) {
    for (const bool erase : {false, true}) {
        SCOPED_TRACE(erase ? "erasing in the pen's colour" : "writing every cell");
        TerminalCaps caps;
        caps.eraseInPen = erase;
        shown = ShownScreen{};
        vt = VtScreen{TermCols, TermRows};
        Put(1, 1, "first row", 0x17);
        Put(1, 25, std::string(80, 'S'), 0x71);
        // The first frame clears the margin in the terminal's own colours.
        Frame(caps, 5, 1);
        for (int r = 1; r <= TermRows; ++r)
            for (int c = 1; c <= TermCols; ++c)
                if (!Inside(c, r)) {
                    ASSERT_EQ(vt.At(c, r).glyph, static_cast<uint32_t>(' '));
                    ASSERT_EQ(vt.At(c, r).bg, 0) << c << "," << r;
                }
        EXPECT_EQ(vt.RowText(4).substr(10, 9), "first row");
        EXPECT_EQ(vt.RowText(28).substr(10, 80), std::string(80, 'S'));
        // Marks in the margin, which no later frame may touch.
        ASSERT_TRUE(
            vt.Feed("\x1b[1;1H#\x1b[4;10H#\x1b[4;91H#\x1b[28;100H#\x1b[29;50H#\x1b[31;1H#"));

        // Frames that change a cell, blank a row's end, move the cursor to
        // the frame's edges and clear it all to one colour.
        const std::vector<std::pair<int, int>> cursors = {{80, 25}, {1, 1}, {80, 1}, {1, 25}};
        for (size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            if (k == 1) Put(1, 1, "         ", 0x17);
            if (k == 2) Put(40, 12, std::string(41, 'x'), 0x1E);
            if (k == 3) Put(40, 12, std::string(41, ' '), 0x1E);
            if (k == 4) grid.assign(grid.size(), Cell{' ', 0x07});
            if (k == 5) Put(80, 25, "z", 0x4F);
            const auto [col, row] = cursors[k % cursors.size()];
            Frame(caps, col, row);
            if (vt.cursorVisible) {
                EXPECT_TRUE(Inside(vt.cursorCol, vt.cursorRow))
                    << vt.cursorCol << "," << vt.cursorRow;
            }
        }
        for (const auto& [c, r] : std::vector<std::pair<int, int>>{
                 {1, 1}, {10, 4}, {91, 4}, {100, 28}, {50, 29}, {1, 31}})
            EXPECT_EQ(vt.At(c, r).glyph, static_cast<uint32_t>('#')) << c << "," << r;
        EXPECT_EQ(vt.At(90, 28).glyph, static_cast<uint32_t>('z'));
        EXPECT_EQ(vt.At(40 + 10, 12 + 3).bg, 0) << "the frame cleared to one colour";
    }
}

TEST_F(PlacedGridTest, AGridLargerThanTheTerminalShowsItsTopLeftPart) {
    // An 80 x 25 pop-up grid on a 60 x 20 terminal.
    VtScreen small{60, 20};
    const GridPlacement clipped{ScreenCols, ScreenRows, 1, 1, 60, 20};
    Put(1, 1, std::string(80, 'a'), 0x17);
    Put(1, 20, std::string(80, 'b'), 0x17);
    Put(1, 21, std::string(80, 'c'), 0x17);
    std::string out;
    PresentFrame(shown, grid.data(), clipped, 70, 22, 1, TerminalCaps{}, out);
    ASSERT_TRUE(small.Feed(out)) << small.violation;
    EXPECT_EQ(small.RowText(1), std::string(60, 'a'));
    EXPECT_EQ(small.RowText(20), std::string(60, 'b'));
    EXPECT_FALSE(small.cursorVisible) << "a cursor outside what shows is hidden";
    // A change beyond the terminal sends nothing.
    Put(70, 5, "q", 0x17);
    out.clear();
    PresentFrame(shown, grid.data(), clipped, 70, 22, 1, TerminalCaps{}, out);
    EXPECT_EQ(out, "");
}

}  // namespace
