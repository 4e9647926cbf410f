// OpenGap, DeleteBytes and ClearWindow: the text's bytes, its length and final
// 26, and how the block mark and the saved positions follow an edit.
#include <cstring>
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "platform/Cell.h"
#include "screen/Messages.h"
#include "shell/State.h"

namespace {

// The helpers act on the current window through Cur(), so a test that switches windows also
// switches what they read and write. Text offsets start at 1, as do the saved position slots, and
// a mark of 0 means there is none.
class BufferTest : public EditorTest {
protected:
    // Replaces the whole list: offsets[0] goes to slot 1 and slot 0 is never written. The count is
    // narrowed to eight bits and the array is not bounds-checked here, so pass short lists only.
    void SetSaved(const std::vector<uint32_t>& offsets) {
        VaviWindow& w = Cur();
        w.savedCount = static_cast<uint8_t>(offsets.size());
        for (size_t i = 0; i < offsets.size(); ++i) w.savedPositions[i + 1] = offsets[i];
    }
    // Copies slots 1 to savedCount. Slots beyond the count are ignored, so stale offsets there
    // cannot affect a comparison.
    std::vector<uint32_t> Saved() const {
        const VaviWindow& w = Cur();
        return std::vector<uint32_t>(w.savedPositions + 1, w.savedPositions + 1 + w.savedCount);
    }
    // A text of `bytes` bytes before the final 26, cycling through a..z.
    void FillText(uint32_t bytes) {
        std::string body(bytes, 'x');
        // Index i lands at text offset i + 1, so offset 1 holds 'a', offset 26 'z' and offset 27
        // 'a' again.
        for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
        // The final 26 is added to the body, so the window's length becomes bytes + 1.
        SetText(body);
    }
};

TEST_F(BufferTest, OpenGapMovesTheTailAndShiftsMarkAndSavedPositions) {
    struct Case {
        const char* name;
        uint32_t at, n;
        uint32_t mark, markAfter;
        std::vector<uint32_t> saved, savedAfter;
    };
    // Text "abcdef" (offsets 1..6, the final 26 at 7).
    const Case cases[] = {
        {"mark at the gap moves with the text after it", 3, 2, 3, 5, {}, {}},
        {"mark just before the gap stays", 3, 2, 2, 2, {}, {}},
        {"no mark stays 0", 1, 4, 0, 0, {}, {}},
        {"mark on the final byte moves", 7, 1, 7, 8, {}, {}},
        {"gap in front of the final byte", 7, 3, 6, 6, {6, 7}, {6, 10}},
        {"saved positions at, before and after the gap", 4, 2, 0, 0, {3, 4, 6}, {3, 6, 8}},
        {"gap at offset 1 shifts everything", 1, 1, 1, 2, {1, 7}, {2, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("abcdef");
        Cur().mark = c.mark;
        SetSaved(c.saved);
        TextPos cursorBefore = Cur().cursor;
        // A failed gap ends the test here, since the checks below index the text by the enlarged
        // length.
        ASSERT_TRUE(OpenGap(c.at, c.n));
        const VaviWindow& w = Cur();
        EXPECT_EQ(w.length, 7 + c.n);
        EXPECT_EQ(w.text[w.length], EndOfTextByte);
        // The bytes before the gap are untouched and the old tail follows it.
        std::string before = std::string("abcdef\x1a").substr(0, c.at - 1);
        // The tail includes the final 26. For at = 3, n = 2, "ab" stays at offsets 1 and 2, and
        // "cdef" with its 26 must start at offset 5. What the gap itself holds is not checked.
        std::string tail = std::string("abcdef\x1a").substr(c.at - 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.text + 1), c.at - 1), before);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.text + c.at + c.n), tail.size()),
                  tail);
        // A mark at or after the gap moves by n: with at = 3 and n = 2, mark 3 becomes 5 while
        // mark 2 stays. A mark of 0 must not be shifted as if it were an offset.
        EXPECT_EQ(w.mark, c.markAfter);
        EXPECT_EQ(Saved(), c.savedAfter);
        EXPECT_TRUE(w.modified);
        EXPECT_EQ(w.cursor, cursorBefore) << "the cursor is the caller's to place";
    }
}

TEST_F(BufferTest, OpenGapOfZeroBytesOnlySetsModified) {
    SetText("a|bc", true);
    Cur().mark = 2;
    SetSaved({2, 3});
    ASSERT_TRUE(OpenGap(2, 0));
    EXPECT_EQ(Text(), "abc");
    // Three letters and the final 26.
    EXPECT_EQ(Cur().length, 4);
    EXPECT_EQ(Cur().mark, 2);
    EXPECT_EQ(Saved(), (std::vector<uint32_t>{2, 3}));
    EXPECT_TRUE(Cur().modified);
}

TEST_F(BufferTest, OpenGapFillsTheBufferToItsLastByte) {
    FillText(MaxTextLength() - 2);  // length 65,533
    ASSERT_EQ(Cur().length, MaxTextLength() - 1);
    // Takes the one free byte, so the length now equals the maximum.
    ASSERT_TRUE(OpenGap(1, 1));
    Cur().text[1] = 'Z';
    EXPECT_EQ(Cur().length, MaxTextLength());
    EXPECT_EQ(Cur().text[MaxTextLength()], EndOfTextByte);
    EXPECT_EQ(Cur().text[1], 'Z');
    EXPECT_EQ(Cur().text[2], 'a');
    // This letter stood one offset lower before the gap, at body index MaxTextLength() - 3. That
    // is 65,531, and 65,531 % 26 = 11, so an 'l' is expected.
    EXPECT_EQ(Cur().text[MaxTextLength() - 1], 'a' + (MaxTextLength() - 3) % 26);
    // Not one byte more.
    EXPECT_FALSE(OpenGap(Cur().length, 1));
    EXPECT_EQ(Cur().length, MaxTextLength());
}

TEST_F(BufferTest, OpenGapThatDoesNotFitChangesNothingAndReportsError1) {
    // What error 1 looks like when reported directly, to compare against.
    int bellsBefore = platform.bells;
    ShowError(ErrNotEnoughMemory);
    int errorBells = platform.bells - bellsBefore;
    std::string errorRow = ScreenRow(25);

    ResetState();
    FillText(MaxTextLength() - 2);  // length 65,533: one byte of room
    VaviWindow& w = Cur();
    w.mark = 100;
    // 65,533 is the offset of the final 26, so the list covers both ends of the text.
    SetSaved({1, 50, 65533});
    // Copies offsets 1 to length + 1: the text, its final 26 and the one free byte behind it. A
    // partial move before the refusal would show up here.
    std::vector<uint8_t> bytes(w.text + 1, w.text + w.length + 2);
    bellsBefore = platform.bells;
    // Blanks the frame left by the direct ShowError above, so the message found there later must
    // come from OpenGap.
    for (Cell& c : platform.frame) c = Cell{};

    EXPECT_FALSE(OpenGap(1, 2));
    EXPECT_EQ(w.length, MaxTextLength() - 1);
    EXPECT_EQ(std::vector<uint8_t>(w.text + 1, w.text + w.length + 2), bytes);
    EXPECT_EQ(w.mark, 100);
    EXPECT_EQ(Saved(), (std::vector<uint32_t>{1, 50, 65533}));
    EXPECT_FALSE(w.modified);
    EXPECT_EQ(platform.bells - bellsBefore, errorBells);
    // Without this check the equality above would also pass if neither report rang.
    EXPECT_GT(platform.bells, bellsBefore) << "error 1 rings the error bell";
    EXPECT_EQ(ScreenRow(25), errorRow);
    // The frame shown while the error waits for its key.
    EXPECT_EQ(platform.FrameRow(25).rfind("Not enough memory", 0), 0u) << platform.FrameRow(25);

    // The largest requests fail whole as well, without wrapping the length.
    EXPECT_FALSE(OpenGap(1, 0xFFFF));
    // 65,533 + 65,535 is 131,068, which cut to 16 bits would be 65,532 and seem to fit.
    EXPECT_EQ(w.length, MaxTextLength() - 1);
    EXPECT_FALSE(w.modified);
}

TEST_F(BufferTest, DeleteBytesDropsAMarkInsideButKeepsSavedPositions) {
    struct Case {
        const char* name;
        uint32_t at, n;
        uint32_t mark, markAfter;
        std::vector<uint32_t> saved, savedAfter;
        const char* textAfter;
    };
    // Text "abcdefghij" (offsets 1..10, the final 26 at 11).
    const Case cases[] = {
        {"mark just after the removed bytes lands on at", 3, 5, 8, 3, {}, {}, "abhij"},
        {"mark on the first removed byte is dropped", 3, 5, 3, 0, {}, {}, "abhij"},
        {"mark on the last removed byte is dropped", 3, 5, 7, 0, {}, {}, "abhij"},
        {"mark before at stays", 3, 5, 2, 2, {}, {}, "abhij"},
        {"mark on the final byte follows it", 1, 10, 11, 1, {}, {}, ""},
        {"no mark stays 0", 1, 3, 0, 0, {}, {}, "defghij"},
        {"saved positions collapse onto at and stay",
         3,
         5,
         0,
         0,
         {5, 7, 8, 2, 3},
         {3, 3, 3, 2, 3},
         "abhij"},
        {"saved positions after the removed bytes shift", 2, 2, 0, 0, {4, 11}, {2, 9}, "adefghij"},
        {"zero bytes removed", 4, 0, 4, 4, {4}, {4}, "abcdefghij"},
        {"the whole text before the final byte", 1, 10, 5, 0, {1, 10}, {1, 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetText("abcdefghij");
        // Puts the cursor in front of the bytes to be removed, where its offset, line and column
        // stay valid after the deletion.
        SetCursor(c.at);
        Cur().mark = c.mark;
        SetSaved(c.saved);
        TextPos cursorBefore = Cur().cursor;
        DeleteBytes(c.at, c.n);
        const VaviWindow& w = Cur();
        EXPECT_EQ(Text(), c.textAfter);
        EXPECT_EQ(w.length, 11 - c.n);
        EXPECT_EQ(w.text[w.length], EndOfTextByte);
        // With at = 3 and n = 5, offsets 3 to 7 go: a mark there becomes 0, mark 8 becomes 3 and
        // mark 2 stays. With n = 0 nothing lies inside, so a mark on at survives.
        EXPECT_EQ(w.mark, c.markAfter);
        // Unlike the mark, a saved position inside the removed bytes moves to at, so the count
        // never shrinks. Several may then share an offset, as 5, 7 and 8 all become 3.
        EXPECT_EQ(Saved(), c.savedAfter);
        EXPECT_TRUE(w.modified);
        EXPECT_EQ(w.cursor, cursorBefore);
    }
}

TEST_F(BufferTest, DeleteThenOpenOverAFullBufferKeepsTheFinalByte) {
    FillText(MaxTextLength() - 1);  // length 65,534: full
    DeleteBytes(1, 1);
    EXPECT_EQ(Cur().length, MaxTextLength() - 1);
    EXPECT_EQ(Cur().text[1], 'b');
    EXPECT_EQ(Cur().text[Cur().length], EndOfTextByte);
    // Removes everything between the first letter and the final 26. The length is 65,533, so
    // 65,531 bytes go from offset 2 and the 26 comes down to offset 2.
    DeleteBytes(2, static_cast<uint32_t>(Cur().length - 2));
    EXPECT_EQ(Text(), "b");
    // The gap opens in front of the final 26 and pushes it to offset 5; the copy below fills
    // exactly offsets 2 to 4.
    ASSERT_TRUE(OpenGap(2, 3));
    std::memcpy(Cur().text + 2, "xyz", 3);
    EXPECT_EQ(Text(), "bxyz");
}

TEST_F(BufferTest, ClearWindowGivesTheEmptyStateOfThatWindowOnly) {
    // The cleared window must take its four save time fields from this clock.
    platform.clock = TimeOfDay{9, 41, 7, 55};
    SetText("first\r\nwindow|", true);
    Cur().mark = 3;
    SetSaved({2, 4});
    Cur().fileName = "/tmp/one.txt";

    // Window 2 is cleared while window 1 is current.
    VaviWindow& two = Windows.windows[2];
    // Five bytes are the four letters and the 26; the literal's closing zero is not copied.
    std::memcpy(two.text + 1, "junk\x1a", 5);
    two.length = 5;
    two.cursor = TextPos{3, 1, 3};
    two.screenTop = TextPos{2, 1, 2};
    two.mark = 4;
    two.savedCount = 2;
    two.modified = true;
    two.firstColumn = 7;
    two.wantedColumn = 9;
    two.fileName = "/tmp/two.txt";
    // Remembered to show that clearing reuses the same buffer and does not replace it.
    uint8_t* buffer = two.text;
    ClearWindow(2);

    EXPECT_EQ(two.text, buffer) << "the buffer is kept";
    // An empty text still holds its final 26, so its length is 1 and not 0.
    EXPECT_EQ(two.length, 1);
    EXPECT_EQ(two.text[1], EndOfTextByte);
    EXPECT_EQ(two.cursor, (TextPos{1, 1, 1}));
    EXPECT_EQ(two.screenTop, (TextPos{1, 1, 1}));
    EXPECT_EQ(two.mark, 0);
    EXPECT_EQ(two.savedCount, 0);
    EXPECT_FALSE(two.modified);
    EXPECT_EQ(two.firstColumn, 1);
    EXPECT_EQ(two.wantedColumn, 1);
    EXPECT_TRUE(two.fileName.empty());
    EXPECT_EQ(two.saveHour, 9);
    EXPECT_EQ(two.saveMinute, 41);
    EXPECT_EQ(two.saveSecond, 7);
    EXPECT_EQ(two.saveHundredths, 55);

    // Window 1 was given its own text, mark, saved positions and file name above, so a clear that
    // acted on the current window would fail here.
    EXPECT_EQ(Text(), "first\r\nwindow");
    EXPECT_EQ(Cur().mark, 3);
    EXPECT_EQ(Saved(), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(Cur().fileName, "/tmp/one.txt");
}

TEST_F(BufferTest, WindowsHaveTheirOwnBuffers) {
    ASSERT_GE(Windows.windowCount, 2);
    SetText("one");
    Windows.currentWindow = 2;
    SetText("second text");
    ASSERT_TRUE(OpenGap(1, 1));
    Cur().text[1] = '>';
    EXPECT_EQ(Text(), ">second text");
    Windows.currentWindow = 1;
    EXPECT_EQ(Text(), "one");
    // The gap in window 2 set only that window's modified flag.
    EXPECT_FALSE(Cur().modified);
}

// The same visible lines, ended by CR, by CR LF or by a mix, count the same
// lines; NextLineStart walks them and ComputeColumn agrees on every byte.
TEST_F(BufferTest, LineEndsOfEitherKindCountTheSameLines) {
    // The lone LF in the third line is an ordinary byte: it ends no line and takes one column.
    const std::vector<std::string> lines = {"alpha", "", "be\nta", "gamma"};
    const char* ends[][3] = {
        {"\r", "\r", "\r"},
        {"\r\n", "\r\n", "\r\n"},
        {"\r\n", "\r", "\r\n"},
        {"\r", "\r\n", "\r"},
    };
    for (const auto& e : ends) {
        std::string text;
        // Only the first three lines get an end; the fourth runs up to the final 26.
        for (size_t i = 0; i < lines.size(); ++i) text += lines[i] + (i < 3 ? e[i] : "");
        SCOPED_TRACE(testing::PrintToString(text));
        SetText(text);
        TextPos p{1, 1, 1};
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(p.line, i + 1);
            EXPECT_EQ(p.column, 1);
            std::string shown;
            TextPos q = p;
            // Moves the copy q to the line's end while p keeps the start, so the bytes between
            // them are the line without its CR or CR LF.
            LineEnd(q);
            shown.assign(reinterpret_cast<const char*>(Cur().text + p.offset), q.offset - p.offset);
            EXPECT_EQ(shown, lines[i]);
            EXPECT_EQ(q.column, lines[i].size() + 1);
            EXPECT_EQ(q.line, i + 1);
            NextLineStart(p);
        }
        EXPECT_EQ(p.offset, Cur().length);
        EXPECT_EQ(p.line, 4);
        EXPECT_EQ(p.column, 6);
    }
}

}  // namespace
