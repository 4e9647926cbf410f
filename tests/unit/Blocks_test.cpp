// The block between mark and cursor, the shared paste buffer and F5..F8.
#include <cstring>
#include <string>

#include "CommandScenario.h"
#include "Fixture.h"
#include "buffer/Window.h"
#include "screen/Messages.h"
#include "setup/Options.h"
#include "vavi/Blocks.h"

namespace {

// Joins offset, line and column into one string, so a single EXPECT_EQ compares all three and a
// failure prints them together: TextPos{5, 2, 1} becomes "5/2/1".
std::string Where(const TextPos& p) {
    return std::to_string(p.offset) + "/" + std::to_string(p.line) + "/" + std::to_string(p.column);
}

class BlocksTest : public EditorTest {
protected:
    // Reads only the first Paste.length bytes, so whatever an earlier, longer block left behind
    // them is not part of the result.
    std::string PasteText() const {
        return std::string(reinterpret_cast<const char*>(::Paste.bytes.data()), ::Paste.length);
    }
    // Fills the buffer directly, without a copy command. The bytes must fit in the room
    // Paste.bytes already has, because nothing here makes it larger.
    void SetPaste(const std::string& bytes) {
        std::memcpy(::Paste.bytes.data(), bytes.data(), bytes.size());
        ::Paste.length = static_cast<uint32_t>(bytes.size());
    }
};

TEST_F(BlocksTest, PutAndEraseMark) {
    SetText("ab|cd", true);
    CmdPutMark();
    // Offsets count from 1, so with the cursor in front of c the mark is 3. That leaves 0 free to
    // mean that no mark is set.
    EXPECT_EQ(Cur().mark, 3);
    CmdEraseMark();
    EXPECT_EQ(Cur().mark, 0);
    EXPECT_FALSE(Cur().modified);
}

// Mark and cursor both stand at 3, which is a block of no bytes and not a missing one. The copy
// therefore succeeds, and "old" gives way to an empty buffer without a bell.
TEST_F(BlocksTest, CopyAtTheMarkEmptiesThePasteBuffer) {
    SetPaste("old");
    SetText("ab|cd", true);
    CmdPutMark();
    CmdCopyBlock();
    EXPECT_EQ(::Paste.length, 0);
    EXPECT_EQ(Cur().mark, 0);
    ExpectMessage("Block copied into paste buffer");
    EXPECT_EQ(platform.bells, 0);
}

// The block runs from the lower of the two offsets up to, but not including, the higher. With 2
// and 9 it is the seven bytes at 2 to 8: the f at 9 stays out, and the CR LF pair and the lone CR
// are copied as they are.
TEST_F(BlocksTest, CopyTakesTheBytesBetweenMarkAndCursorEitherWay) {
    for (bool markFirst : {true, false}) {
        SCOPED_TRACE(markFirst ? "mark before the cursor" : "mark after the cursor");
        SetText("ab\r\ncd\ref");
        SetCursor(markFirst ? 9 : 2);
        Cur().mark = markFirst ? 2 : 9;
        CmdCopyBlock();
        EXPECT_EQ(PasteText(), "b\r\ncd\re");
        EXPECT_EQ(Text(), "ab\r\ncd\ref");
        EXPECT_FALSE(Cur().modified);
    }
}

// The cursor stands at 4, the offset of the final 26 that ends each text. As the higher end of a
// block is left out, bytes 1 to 3 are copied and the 26 never reaches the paste buffer.
TEST_F(BlocksTest, ABlockToTheEndOfTheTextLeavesOutTheFinalByte) {
    SetText("abc|", true);
    Cur().mark = 1;
    ASSERT_TRUE(CopyBlock());
    EXPECT_EQ(PasteText(), "abc");
}

TEST_F(BlocksTest, CutWithTheMarkAfterTheCursorKeepsTheCursor) {
    SetText("ab\r\n|cd\r\nef", true);
    Cur().mark = 9;  // the e
    CmdCutBlock();
    EXPECT_EQ(Text(), "ab\r\nef");
    EXPECT_EQ(PasteText(), "cd\r\n");
    // The cut takes offsets 5 to 8, all at or behind the cursor, so offset, line and column stay
    // what they were.
    EXPECT_EQ(Where(Cur().cursor), Where(TextPos{5, 2, 1}));
    EXPECT_EQ(Cur().mark, 0);
    EXPECT_TRUE(Cur().modified);
}

// The cut takes the five bytes at 6 to 10 and the cursor falls from 11 to 6. The block spans a
// line end, so the line must drop from 3 to 2 as well, and the column is counted again on the line
// with the c.
TEST_F(BlocksTest, CutWithTheMarkBeforeTheCursorMovesTheCursorToIt) {
    SetText("ab\r\ncd\r\nef|gh", true);
    Cur().mark = 6;  // the d on line 2
    CmdCutBlock();
    EXPECT_EQ(Text(), "ab\r\ncgh");
    EXPECT_EQ(PasteText(), "d\r\nef");
    EXPECT_EQ(Where(Cur().cursor), Where(TextPos{6, 2, 2}));
    EXPECT_EQ(Cur().mark, 0);
}

// The block is offsets 2 and 3, "bc". Unlike a cut, the deletion has no need of the paste buffer,
// so "kept" must survive it.
TEST_F(BlocksTest, DeleteBlockLeavesThePasteBufferAlone) {
    SetPaste("kept");
    SetText("a|bcd", true);
    Cur().mark = 4;
    CmdDeleteBlock();
    EXPECT_EQ(Text(), "ad");
    EXPECT_EQ(PasteText(), "kept");
    EXPECT_EQ(Cur().mark, 0);
}

TEST_F(BlocksTest, DeleteBlockWithoutAMarkDoesNothingSilently) {
    SetText("ab|cd", true);
    // This key is bait: a command that stopped to show an error would read it, so finding it still
    // queued at the end shows that nothing waited.
    platform.PushKey(' ');
    CmdDeleteBlock();
    EXPECT_EQ(Text(), "abcd");
    EXPECT_FALSE(Cur().modified);
    EXPECT_EQ(platform.bells, 0);
    EXPECT_FALSE(platform.input.empty()) << "no key should be waited for";
}

// A mark of 0 stops these three commands with an error before they touch text, paste buffer or
// modified flag. Deleting a block differs, as it returns without a message.
TEST_F(BlocksTest, CommandsThatNeedABlockReportItsAbsence) {
    using Command = void (*)();
    struct Row {
        const char* name;
        Command run;
    } rows[] = {{"cut", CmdCutBlock}, {"copy", CmdCopyBlock}, {"compare", CmdCompareBlock}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetPaste("kept");
        SetText("ab|cd", true);
        // The count is taken before the command runs, so the check concerns this row's bell and
        // not those of earlier rows.
        int bells = platform.bells;
        QueueErrorAnswer();
        r.run();
        ExpectErrorShown(bells, "No block defined");
        EXPECT_EQ(Text(), "abcd");
        EXPECT_EQ(PasteText(), "kept");
        EXPECT_FALSE(Cur().modified);
    }
}

TEST_F(BlocksTest, ThePasteBufferHoldsAtMost16384Bytes) {
    struct Row {
        size_t blockLength;
        bool fits;
    } rows[] = {{16384, true}, {16385, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.blockLength);
        SetPaste("old");
        std::string text(r.blockLength, 'q');
        // The first byte differs from the rest, so a block taken one byte too early or too late
        // cannot pass for the right one.
        text[0] = 'A';
        SetText("<" + text + ">");
        Cur().mark = 2;
        // The block starts at 2, behind the "<", so its end is 2 + blockLength, the offset of the
        // ">". For 16384 bytes that is 16386.
        SetCursor(static_cast<uint32_t>(2 + r.blockLength));
        int bells = platform.bells;
        QueueErrorAnswer();
        CmdCutBlock();
        if (r.fits) {
            EXPECT_EQ(PasteText(), text);
            EXPECT_EQ(Text(), "<>");
            EXPECT_EQ(platform.bells, bells);
        } else {
            ExpectErrorShown(bells, "Block too large for paste buffer");
            // The size has to be checked before anything changes: a refused cut leaves the old
            // paste bytes, the text, the mark and the modified flag as they were.
            EXPECT_EQ(PasteText(), "old");
            EXPECT_EQ(Text(), "<" + text + ">");
            EXPECT_EQ(Cur().mark, 2) << "the block stays marked";
            EXPECT_FALSE(Cur().modified);
        }
        // The row that fits shows no error to use up the queued answer, so it is dropped here
        // before it can reach the next row.
        platform.input.clear();
    }
}

// With large-files = on the paste buffer takes a block of any size: cut from
// one window and pasted twice into another, a 200,000-byte block (offsets
// past 65,535) goes in whole each time; a small block after it is itself.
TEST_F(BlocksTest, WithLargeFilesThePasteBufferTakesAnyBlock) {
    SetOption(Opt("large-files", "on"));
    std::string block;
    // Numbered lines make each stretch of the block different, so a piece lost, repeated or out of
    // place shows up in the comparison.
    for (int i = 0; block.size() < 200000; ++i) block += "line " + std::to_string(i) + "\r\n";
    SetText("<" + block + ">");
    Cur().mark = 2;
    SetCursor(static_cast<uint32_t>(2 + block.size()));
    CmdCutBlock();
    EXPECT_EQ(PasteText(), block);
    EXPECT_EQ(Text(), "<>");
    Windows.currentWindow = 2;
    SetText("ab|cd", true);
    CmdPasteBlock();
    CmdPasteBlock();
    EXPECT_EQ(Text(), "ab" + block + block + "cd");
    EXPECT_EQ(Cur().cursor.offset, 3u);
    // The block is the single byte at offset 2. If the length of the large block lingered,
    // PasteText would return far more than "y".
    SetText("x|yz", true);
    Cur().mark = 3;
    CmdCopyBlock();
    EXPECT_EQ(PasteText(), "y");
}

// Each paste goes in at the cursor and leaves it there, so the second copy lands in front of the
// first. The copies are alike, so only the unchanged cursor position shows this.
TEST_F(BlocksTest, PasteTwiceInsertsTwoCopiesInFrontOfTheCursor) {
    SetPaste("xy\r\n");
    SetText("ab\r\nc|d", true);
    const TextPos before = Cur().cursor;
    CmdPasteBlock();
    CmdPasteBlock();
    EXPECT_EQ(Text(), "ab\r\ncxy\r\nxy\r\nd");
    EXPECT_EQ(Where(Cur().cursor), Where(before));
    EXPECT_EQ(PasteText(), "xy\r\n");
}

// A mark at the paste position moves behind the new bytes while the cursor stays in front: the
// mark goes from 3 to 3 + 3 = 6, and offsets 3 to 5 are the block "123".
TEST_F(BlocksTest, PastedTextAtTheMarkBecomesTheBlock) {
    SetPaste("123");
    SetText("ab|cd", true);
    CmdPutMark();
    CmdPasteBlock();
    EXPECT_EQ(Text(), "ab123cd");
    EXPECT_EQ(Cur().mark, 6);
    // Emptied first, so that the "123" found afterwards can only have come from the cut.
    SetPaste("");
    CmdCutBlock();
    EXPECT_EQ(PasteText(), "123");
    EXPECT_EQ(Text(), "abcd");
}

// The mark at 1 lies in front of the insertion at 3 and does not move. The block is then still
// "ab", and pasting it at 3 gives "ab" + "ab" + "123cd".
TEST_F(BlocksTest, AMarkBeforeTheCursorStaysWhereItWas) {
    SetPaste("123");
    SetText("ab|cd", true);
    Cur().mark = 1;
    CmdPasteBlock();
    EXPECT_EQ(Cur().mark, 1);
    ASSERT_TRUE(CopyBlock());
    EXPECT_EQ(PasteText(), "ab");  // the cursor is still in front of the pasted bytes
    CmdPasteBlock();
    EXPECT_EQ(Text(), "abab123cd");
}

// No SetPaste here: the test counts on starting with an empty paste buffer. The modified flag is
// set by the command itself, even when no byte goes in.
TEST_F(BlocksTest, PastingNothingStillMarksTheWindowModified) {
    SetText("ab|cd", true);
    CmdPasteBlock();
    EXPECT_EQ(Text(), "abcd");
    EXPECT_TRUE(Cur().modified);
}

// The paste is all or nothing: with 65,533 bytes in the text two more do not fit, and not even the
// first is inserted. The mark at 200 lies behind the cursor, so a paste that went through would
// have moved it to 202.
TEST_F(BlocksTest, PasteIntoAFullTextInsertsNothing) {
    SetPaste("xy");
    const std::string full(65533, 'f');
    SetText(full);
    SetCursor(100);
    Cur().mark = 200;
    int bells = platform.bells;
    QueueErrorAnswer();
    CmdPasteBlock();
    ExpectErrorShown(bells, "Not enough memory");
    EXPECT_TRUE(Text() == full);
    EXPECT_EQ(Cur().cursor.offset, 100);
    EXPECT_EQ(Cur().mark, 200);
    EXPECT_EQ(PasteText(), "xy");
    EXPECT_FALSE(Cur().modified);
}

TEST_F(BlocksTest, OnePasteBufferForAllWindows) {
    SetText("from one");
    Cur().mark = 6;
    SetCursor(9);
    CmdCopyBlock();
    Windows.currentWindow = 2;
    SetText("two: |!", true);
    CmdPasteBlock();
    EXPECT_EQ(Text(), "two: one!");
    EXPECT_TRUE(Windows.windows[2].modified);
    EXPECT_FALSE(Windows.windows[1].modified);
}

TEST_F(BlocksTest, APasteBetweenTheKindsOfWindowIsConverted) {
    struct Row {
        const char* name;
        bool fromUtf8, toUtf8;
        std::string block, pasted;
        bool message;  // "Some pasted characters are not in the character set"
    } rows[] = {
        {"code page bytes into a UTF-8 window", false, true, "caf\x82 \xB3\x01",
         "caf\xC3\xA9 \xE2\x94\x82\x01", false},
        {"UTF-8 into a byte window", true, false, "caf\xC3\xA9 \xE2\x94\x82\r\n",
         "caf\x82 \xB3\r\n", false},
        {"characters beyond the code page become ?", true, false,
         "5\xE2\x82\xAC \xE4\xB8\xAD\xF0\x9F\x91\x8D", "5? ??", true},
        {"between UTF-8 windows as it is", true, true, "\xE4\xB8\xAD", "\xE4\xB8\xAD", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Windows.currentWindow = 1;
        SetText(r.block);
        Cur().format.utf8 = r.fromUtf8;
        Cur().mark = 1;
        SetCursor(static_cast<uint32_t>(r.block.size() + 1));
        ASSERT_TRUE(CopyBlock());
        Windows.currentWindow = 2;
        SetText("[|]", true);
        Cur().format.utf8 = r.toUtf8;
        // Clears the message row, so a warning left by the previous row of the table cannot count
        // for this one.
        ShowMessage("");
        CmdPasteBlock();
        EXPECT_EQ(Text(), "[" + r.pasted + "]");
        EXPECT_EQ(ScreenRow(25).rfind("Some pasted characters", 0) == 0, r.message);
        // Compared as characters: the pasted text is equal, unless a "?" stands for one.
        Cur().mark = 2;
        SetCursor(static_cast<uint32_t>(2 + r.pasted.size()));
        // Equality does not depend on byte counts: in the first row seven bytes in the buffer
        // equal ten in the window. In the third the buffer still holds the original characters, so
        // the "?" in the text differ from them.
        CmdCompareBlock();
        ExpectMessage(r.message ? "Block is not equal to paste buffer"
                                : "Block is equal to paste buffer");
    }
}

// Mark 4 and cursor 10 enclose "Lo\r\nWo". Both lengths must match, so a prefix on either side is
// unequal, and no folding of case or line ends takes place.
TEST_F(BlocksTest, CompareBlockWithThePasteBuffer) {
    struct Row {
        const char* name;
        std::string paste;
        bool equal;
    } rows[] = {
        {"same bytes", "Lo\r\nWo", true},
        {"block is only the start of the buffer", "Lo\r\nWorld", false},
        {"buffer is only the start of the block", "Lo", false},
        {"letter case differs", "lo\r\nWo", false},
        {"line end differs", "Lo\rWo", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetPaste(r.paste);
        SetText("HelLo\r\nWorld");
        Cur().mark = 4;
        SetCursor(10);
        CmdCompareBlock();
        ExpectMessage(r.equal ? "Block is equal to paste buffer"
                              : "Block is not equal to paste buffer");
        // Comparing leaves the block marked, whereas a copy or cut resets the mark to 0.
        EXPECT_EQ(Cur().mark, 4);
        EXPECT_FALSE(Cur().modified);
    }
}

// The copy takes offsets 5 to 7 with the mark in front; the comparison has the mark at 8 and the
// cursor at 5. The same bytes must result with the two ends exchanged.
TEST_F(BlocksTest, CopyThenMarkTheSameTextAgainComparesEqual) {
    SetText("one two three");
    Cur().mark = 5;
    SetCursor(8);
    CmdCopyBlock();
    EXPECT_EQ(Cur().mark, 0);
    CmdPutMark();  // mark at 8, cursor back to 5
    SetCursor(5);
    CmdCompareBlock();
    ExpectMessage("Block is equal to paste buffer");
}

// Removing the x at offset 3 joins a CR and an LF that stood apart, with the cursor between them.
// That can change how lines are counted there, so the position is compared with what PosAt works
// out for offset 3.
TEST_F(BlocksTest, CutLeavesTheCursorExactWhereCrAndLfMeet) {
    SetText("a\r|x\nb", true);
    Cur().mark = 4;
    CmdCutBlock();
    EXPECT_EQ(Text(), "a\r\nb");
    EXPECT_EQ(Where(Cur().cursor), Where(PosAt(3)));
}

}  // namespace

namespace {

// The block commands as the user gives them: keys through the key reader and the dispatcher.
using BlocksKeysTest = CommandScenarioTest;

TEST_F(BlocksKeysTest, BlockCommandsThroughKeys) {
    // The bar shows the cursor in both .start and .expected, and a message of "-" stands for
    // silence. Rows that paste without copying rely on the buffer holding "PQ" at the start. In
    // the last row F7 copies offsets 2 and 3, End moves to 4, and F8 inserts "bc" behind the
    // cursor, giving "abc|bc".
    Play({
        {.name = "F5 F7 empties the paste buffer",
         .start = "ab|c",
         .keys = "<F5><F7>",
         .expected = "ab|c",
         .message = "Block copied into paste buffer"},
        {.name = "Shift+F6 without a mark is silent",
         .start = "ab|c",
         .keys = "<S-F6>",
         .expected = "ab|c",
         .message = "-"},
        {.name = "cut with the mark after the cursor",
         .start = "a|bcd\r\ne",
         .mark = 4,
         .keys = "<F6>",
         .expected = "a|d\r\ne",
         .modified = true},
        {.name = "cut with the mark before the cursor",
         .start = "ab\r\ncd\r\ne|f",
         .mark = 5,
         .keys = "<F6>",
         .expected = "ab\r\n|f",
         .modified = true},
        {.name = "F8 twice stays in front of both copies",
         .start = "x|y",
         .keys = "<F8><F8>",
         .expected = "x|PQPQy",
         .modified = true},
        {.name = "F5 F8 marks the pasted text, F6 cuts it",
         .start = "x|y",
         .keys = "<F5><F8><F6>",
         .expected = "x|y",
         .modified = true},
        {.name = "F5 F8 marks the pasted text",
         .start = "x|y",
         .keys = "<F5><F8>",
         .expected = "x|PQy",
         .markAfter = 4,
         .modified = true},
        {.name = "compare equal",
         .start = "aPQ|b",
         .mark = 2,
         .keys = "<S-F7>",
         .expected = "aPQ|b",
         .markAfter = 2,
         .message = "Block is equal to paste buffer"},
        {.name = "compare a prefix",
         .start = "aP|Qb",
         .mark = 2,
         .keys = "<S-F7>",
         .expected = "aP|Qb",
         .markAfter = 2,
         .message = "Block is not equal to paste buffer"},
        {.name = "compare other case",
         .start = "apq|b",
         .mark = 2,
         .keys = "<S-F7>",
         .expected = "apq|b",
         .markAfter = 2,
         .message = "Block is not equal to paste buffer"},
        {.name = "block to the end of the text",
         .start = "a|bc",
         .mark = 4,
         .keys = "<F7><End><F8>",
         .expected = "abc|bc",
         .modified = true},
    });
}

}  // namespace
