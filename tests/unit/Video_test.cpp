// The cell grid, cursor shapes and the painted attribute cursor, colour
// sets, frames, cleared and saved areas.
#include <string>

#include "Fixture.h"
#include "platform/Cell.h"
#include "screen/Video.h"
#include "setup/Settings.h"

namespace {

// The tests act on the grid in Screen and read the cells back from it; only FlushScreen() is
// checked against what the platform received. Columns and rows count from 1, while the cells are
// stored row by row from index 0.
class VideoTest : public EditorTest {
protected:
    // Every cell gets a distinct character and attribute so copies show.
    void FillPattern() {
        // The character repeats after 90 cells and the attribute after 251. These numbers have no
        // common factor, so the pair repeats only after 22,590 cells, far more than the 2,000 of
        // the screen.
        for (int k = 0; k < ScreenRows * ScreenCols; ++k)
            Screen.cells[k] =
                Cell{static_cast<uint8_t>('!' + k % 90), static_cast<uint8_t>(k % 251)};
    }
    int CountAttr(uint8_t attr) const {
        int n = 0;
        for (const Cell& c : Screen.cells) n += c.attr == attr;
        return n;
    }
};

// The shapes of colour and monochrome displays lead to the same modes, so 0x0607 and 0x0B0C are
// both 1. A value that belongs to no mode, such as 0x0000 or 0x2002, is read as 1 too.
TEST_F(VideoTest, ReadCursorShapeMapsEveryValue) {
    struct Row {
        uint16_t shape;
        uint8_t mode;
    };
    const Row rows[] = {
        {0x0607, 1}, {0x0B0C, 1}, {0x0507, 2}, {0x090C, 2}, {0x0807, 3}, {0x0D0C, 3}, {0x2000, 0},
        {0x2001, 4}, {0x0000, 1}, {0x0007, 1}, {0x000D, 1}, {0x0E0F, 1}, {0x2002, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shape);
        Screen.cursorShape = r.shape;
        EXPECT_EQ(ReadCursorShape(), r.mode);
    }
}

TEST_F(VideoTest, SetCursorShapeUsesTheDisplaysScanLines) {
    // The index is the mode. Modes 0 and 4 have the same value on both displays; the three between
    // them differ in their scan lines. Reading the shape back must give the mode that was set.
    const uint16_t colour[5] = {0x2000, 0x0607, 0x0507, 0x0807, 0x2001};
    const uint16_t mono[5] = {0x2000, 0x0B0C, 0x090C, 0x0D0C, 0x2001};
    for (bool isColour : {true, false}) {
        Screen.ColorScreen = isColour;
        for (uint8_t mode = 0; mode <= 4; ++mode) {
            SCOPED_TRACE(std::to_string(mode) + (isColour ? " colour" : " mono"));
            SetCursorShape(mode);
            EXPECT_EQ(Screen.cursorShape, isColour ? colour[mode] : mono[mode]);
            EXPECT_EQ(ReadCursorShape(), mode);
        }
    }
}

TEST_F(VideoTest, AttributeCursorPaintsExactlyOneCell) {
    Settings.cursorType = CursorAttribute;
    // Counting this attribute finds the cursor only as long as it differs from the 0x17 and 0x1E
    // that the test writes.
    const uint8_t painted = Colors().cursorAttr;
    ClearScreen(0x17);
    WriteCells(1, 3, "hello", 0x1E);
    PlaceCursor(1, 1);
    SetCursorShape(CursorAttribute);
    for (int col = 1; col <= 5; ++col) {
        SCOPED_TRACE(col);
        PlaceCursor(col, 3);
        EXPECT_EQ(CellAt(col, 3).attr, painted);
        EXPECT_EQ(CellAt(col, 3).ch, static_cast<uint8_t>("hello"[col - 1]));
        EXPECT_EQ(CountAttr(painted), 1);
        // Moving on has to give the cell its own attribute back, here that of the text and not
        // that of the cleared screen.
        if (col > 1) { EXPECT_EQ(CellAt(col - 1, 3).attr, 0x1E); }
    }
    PlaceCursor(40, 10);
    EXPECT_EQ(CellAt(5, 3).attr, 0x1E);
    EXPECT_EQ(CellAt(1, 1).attr, 0x17) << "the first cell painted was given back too";
    EXPECT_EQ(CountAttr(painted), 1);
}

// The shape on the screen and the setting can differ, as they do here. Changing the shape takes
// the paint off, and the next PlaceCursor() paints again because it goes by the setting.
TEST_F(VideoTest, AttributeCursorWithTheBlockCursorOfOverwrite) {
    Settings.cursorType = CursorAttribute;
    ClearScreen(0x17);
    PlaceCursor(10, 10);
    SetCursorShape(CursorBlock);
    EXPECT_EQ(CellAt(10, 10).attr, 0x17) << "a shape change un-paints first";
    PlaceCursor(11, 10);
    EXPECT_EQ(Screen.cursorShape, 0x0807);
    EXPECT_EQ(CellAt(11, 10).attr, Colors().cursorAttr) << "the setting, not the shape, paints";
    EXPECT_EQ(CountAttr(Colors().cursorAttr), 1);
}

TEST_F(VideoTest, OtherCursorTypesNeverPaint) {
    for (uint8_t type : {1, 2, 3}) {
        SCOPED_TRACE(type);
        Settings.cursorType = type;
        FillPattern();
        // Copied before any cursor call, so a cell painted even for a moment and not put back
        // shows as a difference.
        const std::vector<Cell> before(std::begin(Screen.cells), std::end(Screen.cells));
        SetCursorShape(type);
        PlaceCursor(7, 8);
        SetCursorShape(CursorHidden);
        PlaceCursor(80, 25);
        EXPECT_TRUE((before == Screen.cells));
        EXPECT_EQ(Screen.cursorCol, 80);
        EXPECT_EQ(Screen.cursorRow, 25);
    }
}

TEST_F(VideoTest, RestoredAreaIsExactIncludingAPaintedCursor) {
    Settings.cursorType = CursorAttribute;
    FillPattern();
    PlaceCursor(30, 12);
    // Taken after the cursor was placed, so the copy holds the painted cell at column 30, row 12,
    // which lies inside the area. Saving and restoring must bring back that paint as well.
    const std::vector<Cell> before(std::begin(Screen.cells), std::end(Screen.cells));
    SavedArea area = SaveScreenArea(20, 10, 60, 15);
    // Both edges belong to the area: columns 20 to 60 are 41, and rows 10 to 15 are 6.
    EXPECT_EQ(area.size(), 41u * 6u);
    EXPECT_EQ(area[0], CellAt(20, 10));
    EXPECT_EQ(area[41], CellAt(20, 11)) << "row by row, top row first";
    ClearArea(20, 10, 60, 15);
    DrawFrame(20, 10, 60, 15, FrameChars);
    RestoreScreenArea(area, 20, 10, 60, 15);
    EXPECT_TRUE(area.empty()) << "the block is released";
    for (int k = 0; k < ScreenRows * ScreenCols; ++k) {
        if (!(Screen.cells[k] == before[static_cast<size_t>(k)])) {
            ADD_FAILURE() << "cell " << k << " differs";
            break;
        }
    }
}

// Only the three background bits change, to blue; the foreground and the top bit stay. So 0xF4
// keeps 0x84 and gets 0x10, which makes 0x94. The result also stays behind as the current
// attribute.
TEST_F(VideoTest, ClearAreaTurnsTheBackgroundBlue) {
    struct Row {
        uint8_t before, after;
    };
    const Row rows[] = {{0x07, 0x17}, {0x70, 0x10}, {0x4F, 0x1F}, {0xF4, 0x94}, {0x17, 0x17}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.before);
        FillPattern();
        const Cell outside = CellAt(10, 10);
        Screen.CurrentAttribute = r.before;
        PlaceCursor(40, 20);
        ClearArea(11, 3, 20, 9);
        EXPECT_EQ(Screen.CurrentAttribute, r.after);
        EXPECT_EQ(CellAt(11, 3), (Cell{' ', r.after}));
        EXPECT_EQ(CellAt(20, 9), (Cell{' ', r.after}));
        EXPECT_EQ(CellAt(10, 10), outside);
        // Column 21 of row 9 is cell 8 * 80 + 20 = 660 of the pattern, just right of the cleared
        // area, so it must still hold the pattern's character.
        EXPECT_EQ(CellAt(21, 9).ch, static_cast<uint8_t>('!' + (8 * 80 + 20) % 90));
        // The cursor stood at column 40, row 20, outside the area, and clearing moves it to the
        // top left all the same.
        EXPECT_EQ(Screen.cursorCol, 1);
        EXPECT_EQ(Screen.cursorRow, 1);
    }
}

TEST_F(VideoTest, ClearAreaOnSetOneGivesLightGreyOnBlue) {
    Settings.colorSet = 1;
    Screen.CurrentAttribute = Colors().textAttr;
    ClearArea(1, 1, 80, 24);
    EXPECT_EQ(Screen.CurrentAttribute, 0x17);
}

TEST_F(VideoTest, DrawFrameOutlinesWithoutTouchingTheInside) {
    ClearScreen(0x07);
    WriteCells(3, 3, "in", 0x07);
    Screen.CurrentAttribute = 0x1C;
    DrawFrame(2, 2, 6, 5, FrameChars);
    // A row's string counts from 0, so position 1 is column 2, the left edge of the frame. The
    // five characters reach to column 6, its right edge.
    EXPECT_EQ(ScreenRow(2).substr(1, 5), "\xDA\xC4\xC4\xC4\xB7");
    EXPECT_EQ(ScreenRow(3).substr(1, 5), "\xB3in \xBA");
    EXPECT_EQ(ScreenRow(4).substr(1, 5), "\xB3   \xBA");
    EXPECT_EQ(ScreenRow(5).substr(1, 5), "\xD4\xCD\xCD\xCD\xBC");
    EXPECT_EQ(CellAt(2, 2).attr, 0x1C);
    EXPECT_EQ(CellAt(3, 3).attr, 0x07);
    EXPECT_EQ(ScreenRow(1), std::string(80, ' '));
    EXPECT_EQ(ScreenRow(6), std::string(80, ' '));
}

// From column 78 three letters fit in row 2, and the other two go on in row 3, which leaves the
// cursor at column 3 there. A line end then moves to the first column of the next row.
TEST_F(VideoTest, CursorOutputAdvancesAndWraps) {
    ClearScreen(0x07);
    Screen.CurrentAttribute = 0x4E;
    PlaceCursor(78, 2);
    WriteAtCursor("abcde");
    EXPECT_EQ(ScreenRow(2).substr(77), "abc");
    EXPECT_EQ(ScreenRow(3).substr(0, 2), "de");
    EXPECT_EQ(CellAt(1, 3).attr, 0x4E);
    EXPECT_EQ(Screen.cursorCol, 3);
    EXPECT_EQ(Screen.cursorRow, 3);
    WriteLineEnd();
    EXPECT_EQ(Screen.cursorCol, 1);
    EXPECT_EQ(Screen.cursorRow, 4);

    // Past the last cell the output stays on row 25 instead of leaving the grid.
    PlaceCursor(80, 25);
    WriteAtCursor("xy");
    EXPECT_EQ(CellAt(80, 25).ch, 'x');
    // There is no row 26, so the wrap returns to the start of row 25 and overwrites what is there.
    EXPECT_EQ(CellAt(1, 25).ch, 'y');
    EXPECT_EQ(Screen.cursorRow, 25);
}

// The painted cell's saved attribute goes out of date once something is written over it. Putting
// it back when the cursor leaves would undo the colour of the new text, so both kinds of output
// have to take care of it.
TEST_F(VideoTest, CursorOutputOverThePaintedCellLeavesNothingStale) {
    Settings.cursorType = CursorAttribute;
    ClearScreen(0x17);
    Screen.CurrentAttribute = 0x3F;
    PlaceCursor(5, 25);
    WriteAtCursor("ok");
    PlaceCursor(1, 1);
    EXPECT_EQ(CellAt(5, 25).attr, 0x3F);
    EXPECT_EQ(CellAt(7, 25).attr, 0x17)
        << "the cell after the output is not given a stale attribute";
    EXPECT_EQ(CountAttr(Colors().cursorAttr), 1);

    WriteCells(1, 1, "zz", 0x4E);  // over the painted cell, then away
    PlaceCursor(9, 9);
    EXPECT_EQ(CellAt(1, 1).attr, 0x4E);
}

// Unlike output at the cursor, this output does not wrap: of six letters from column 78 three are
// drawn and the rest dropped. The cursor does not move either.
TEST_F(VideoTest, WriteCellsClipsAtTheRowEnd) {
    ClearScreen(0x07);
    PlaceCursor(3, 3);
    WriteCells(78, 4, "abcdef", 0x70);
    EXPECT_EQ(ScreenRow(4).substr(77), "abc");
    EXPECT_EQ(ScreenRow(5), std::string(80, ' '));
    EXPECT_EQ(Screen.cursorCol, 3);
    EXPECT_EQ(Screen.cursorRow, 3);
}

TEST_F(VideoTest, ColorSetTableAndFallback) {
    // The empty first entry lets the set's number serve as the index.
    const ColorSet expected[9] = {{},
                                  {0x07, 0x70, 0x0F, 0x70},
                                  {0x07, 0x70, 0x70, 0x70},
                                  {0x17, 0x3F, 0x71, 0x5F},
                                  {0x17, 0x5F, 0x7E, 0x3F},
                                  {0x70, 0x17, 0x4F, 0x07},
                                  {0x07, 0x70, 0x74, 0x47},
                                  {0x02, 0x70, 0x7F, 0x20},
                                  {0x03, 0x17, 0x74, 0x30}};
    for (uint8_t set : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 200}) {
        SCOPED_TRACE(set);
        Settings.colorSet = set;
        // Numbers outside 1 to 8 fall back to set 3, so 0, 9 and 200 all have to give its colours.
        const ColorSet& want = expected[set >= 1 && set <= 8 ? set : 3];
        EXPECT_EQ(Colors().textAttr, want.textAttr);
        EXPECT_EQ(Colors().highlightAttr, want.highlightAttr);
        EXPECT_EQ(Colors().messageAttr, want.messageAttr);
        EXPECT_EQ(Colors().cursorAttr, want.cursorAttr);
    }
}

TEST_F(VideoTest, AdapterBeepAndFlush) {
    platform.monochrome = true;
    DetectAdapter();
    EXPECT_FALSE(Screen.ColorScreen);
    platform.monochrome = false;
    DetectAdapter();
    EXPECT_TRUE(Screen.ColorScreen);

    Settings.bell = false;
    Beep();
    EXPECT_EQ(platform.bells, 0);
    Settings.bell = true;
    Beep();
    EXPECT_EQ(platform.bells, 1);

    ClearScreen(0x07);
    WriteCells(1, 2, "grid", 0x07);
    PlaceCursor(7, 9);
    SetCursorShape(CursorHalfBlock);
    // The platform gets the cells, the cursor's place and its mode together, so all three are set
    // before this call and looked up in the frame after it.
    FlushScreen();
    EXPECT_EQ(platform.FrameRow(2).substr(0, 4), "grid");
    EXPECT_EQ(platform.frameCol, 7);
    EXPECT_EQ(platform.frameRow, 9);
    EXPECT_EQ(platform.frameCursorMode, CursorHalfBlock);
}

// On a colour screen a match takes the text's foreground and the block's background: text 0x17
// with a block of 0x3F gives 7 on 3. With text 0x07 and a block of 0x70 that would be 7 on 7, so
// such sets are excused from the rule and only have to differ and be readable.
TEST_F(VideoTest, TheMatchColourOfEverySetStandsApart) {
    for (const bool color : {true, false}) {
        Screen.ColorScreen = color;
        for (int k = 1; k <= 8; ++k) {
            SCOPED_TRACE(std::to_string(k) + (color ? " colour" : " monochrome"));
            const ColorSet& set = ColorSetTable[k];
            const uint8_t m = MatchAttr(set);
            EXPECT_NE(m, set.textAttr);
            EXPECT_NE(m, set.highlightAttr);
            // The bright bit is masked off, so letters that differ from their background in
            // brightness alone count as unreadable.
            EXPECT_NE(m & 0x07, (m >> 4) & 0x07) << "its letters would not show";
            if (!color) {
                EXPECT_EQ(m, set.textAttr | 0x08) << "bold on a monochrome screen";
            } else if ((set.textAttr & 0x07) != ((set.highlightAttr >> 4) & 0x07)) {
                EXPECT_EQ(m & 0x0F, set.textAttr & 0x0F) << "the text's foreground";
                EXPECT_EQ(m & 0x70, set.highlightAttr & 0x70) << "the block's background";
            }
        }
    }
}

}  // namespace
