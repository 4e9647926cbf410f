// The presenter on a terminal that erases in the pen's background: blank
// runs at the end of a row are erased instead of written, a repaint clears
// in the commonest blank colour and writes only what differs from it, and a
// screen cleared to one colour is one erase. Every frame is replayed through
// the terminal model, which erases in the pen as such terminals do.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "VtScreen.h"
#include "platform/Cell.h"
#include "platform/Presenter.h"

namespace {

class PresenterEraseTest : public ::testing::Test {
protected:
    Cell grid[ScreenRows * ScreenCols];
    ShownScreen shown;
    TerminalCaps caps;
    VtScreen vt{ScreenCols, ScreenRows};

    void SetUp() override {
        caps.eraseInPen = true;
        for (Cell& c : grid) c = Cell{' ', 0x17};
    }
    Cell& At(int col, int row) { return grid[(row - 1) * ScreenCols + (col - 1)]; }
    void Put(int col, int row, const std::string& text, uint8_t attr) {
        for (size_t i = 0; i < text.size(); ++i)
            At(col + static_cast<int>(i), row) = Cell{static_cast<uint8_t>(text[i]), attr};
    }
    std::string Frame(int col, int row, int mode = 1) {
        std::string out;
        PresentFrame(shown, grid, col, row, mode, caps, out);
        EXPECT_TRUE(vt.Feed(out)) << vt.violation;
        return out;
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

}  // namespace
