// Row 25: the message line, the error table and its display, I/O checks,
// the any-key pause and number formatting.
#include <string>

#include "Fixture.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

// Checks run against two copies of row 25: the editor's own screen cells, and the frame last
// handed to the platform. A wait for a key blanks the row in the cells once it ends, so text seen
// during the wait is read back from the frame. Key input is queued beforehand, and a wait that
// finds nothing queued still shows its frame before giving up. I/O errors enter through
// SetIOResult and travel through CheckIO to the same display that ShowError uses.
class MessagesTest : public EditorTest {
protected:
    std::string Row25() const { return ScreenRow(ScreenRows); }
    std::string ShownRow25() const { return platform.FrameRow(ScreenRows); }
    // The text must be at most 80 bytes: 80 - s.size() is unsigned, so a longer one would wrap to
    // a huge count and make the string constructor throw.
    static std::string Padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }
};

TEST_F(MessagesTest, MessageLineIsPaddedOrCutToEighty) {
    const std::string eighty(80, 'e');
    struct Row {
        std::string text, shown;
    };
    const Row rows[] = {
        {"", std::string(80, ' ')},
        {"Press any key to continue", "Press any key to continue" + std::string(55, ' ')},
        {eighty, eighty},
        {eighty + "XYZ", eighty},
    };
    // Both the flag and the cursor get known values first, so the checks in the loop can tell that
    // writing the raw line disturbs neither. ShowMessage, in contrast, does change the flag.
    Screen.StatusLineDue = true;
    PlaceCursor(12, 7);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.size());
        WriteMessageLine(r.text);
        EXPECT_EQ(Row25(), r.shown);
        // The attribute is checked in all 80 cells, the padding included, so a short text must not
        // leave old colours behind it. ASSERT ends the test at the first bad column instead of
        // reporting up to 80 failures.
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(CellAt(c, 25).attr, Colors().messageAttr) << c;
        EXPECT_TRUE(Screen.StatusLineDue);
        EXPECT_EQ(Screen.cursorCol, 12);
        EXPECT_EQ(Screen.cursorRow, 7);
    }
}

TEST_F(MessagesTest, ShowMessageOwnsRow25UntilAnEmptyOne) {
    ShowMessage("Saving");
    EXPECT_FALSE(Screen.StatusLineDue);
    EXPECT_EQ(Row25(), Padded("Saving"));
    ShowMessage("");
    EXPECT_TRUE(Screen.StatusLineDue);
    EXPECT_EQ(Row25(), std::string(80, ' '));
}

// A positive width pads on the left, a negative one on the right, and a width too small for the
// digits cuts nothing: 123 with width 2 or -2 stays "123".
TEST_F(MessagesTest, NumberToText) {
    struct Row {
        uint16_t n;
        int width;
        const char* text;
    };
    const Row rows[] = {
        {7, 3, "  7"},     {7, -3, "7  "},     {65535, 0, "65535"}, {0, 0, "0"},
        {123, 2, "123"},   {123, -2, "123"},   {4, 2, " 4"},        {65535, 5, "65535"},
        {42, 6, "    42"}, {42, -6, "42    "}, {100, 3, "100"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.n) + " width " + std::to_string(r.width));
        EXPECT_EQ(NumberToText(r.n, r.width), r.text);
    }
}

// The detail number selects the text for codes 14 and 17. Numbers without a text of their own go
// into a general line; for code 14 they are padded to two places, so 4 gives "DOS error  4" with
// two spaces while 126 keeps its three digits.
TEST_F(MessagesTest, ErrorTable) {
    struct Row {
        uint8_t code;
        int detail;
        const char* text;
    };
    const Row rows[] = {
        {1, 0, "Not enough memory"},
        {4, 0, "Block too large for paste buffer"},
        {5, 0, "No block defined"},
        {6, 0, "Maximum macro length reached. End of define mode"},
        {7, 0, "File too large. Only partially read"},
        {9, 0, "Cyclic macro definition. Key ignored"},
        {10, 0, "Too many macros nested. Execution canceled"},
        {11, 0, "Not in word wrap mode"},
        {12, 0, "Position stack full"},
        {13, 0, "Position stack empty"},
        {14, 2, "Can not find COMMAND.COM "},
        {14, 8, "Not enough memory to execute DOS command"},
        {14, 4, "DOS error  4"},
        {14, 13, "DOS error 13"},
        {14, 126, "DOS error 126"},
        {15, 0, "String not found"},
        {16, 0, "Illegal file name"},
        {17, 2, ""},
        {17, 3, "Path not found"},
        {17, 5, "File acces denied"},
        {17, 101, "Disk write error"},
        {17, 150, "Disk is write-protected"},
        {17, 152, "Drive not ready"},
        {17, 159, "Printer out of paper"},
        {17, 160, "Device write fault"},
        {17, 100, "I/O error 100"},
        {17, 4, "I/O error 4"},
        {18, 0, "File name too long"},
    };
    for (const Row& r : rows) {
        // The uint8_t code prints as a decimal number here because to_string takes it as an
        // integer; streamed directly it would appear as a character.
        SCOPED_TRACE(std::to_string(r.code) + "/" + std::to_string(r.detail));
        EXPECT_EQ(ErrorText(static_cast<ErrorCode>(r.code), r.detail), r.text);
    }
}

TEST_F(MessagesTest, ShowErrorBellsWaitsAndDiscardsTypedAhead) {
    Settings.bell = true;
    // Four keys are waiting. One of them has to answer the wait, so Hangup stays false, and the
    // others must not reach the editor as text or commands afterwards.
    Queue("ab<F2>c");
    ShowError(ErrNotFound);
    EXPECT_EQ(platform.bells, 1);
    EXPECT_TRUE(platform.input.empty()) << "every key typed ahead is discarded";
    EXPECT_EQ(Row25(), std::string(80, ' '));
    EXPECT_TRUE(Screen.StatusLineDue);
    EXPECT_FALSE(Prog.Hangup);
}

TEST_F(MessagesTest, ShowErrorShowsTheTextWhileItWaits) {
    Settings.bell = false;
    ShowError(ErrNoBlock);  // nothing queued: the wait shows the frame, then the terminal is gone
    EXPECT_EQ(platform.bells, 0);
    EXPECT_EQ(ShownRow25(), Padded("No block defined (Press any key)"));
    // The frame is a flat array counted from zero with 80 cells to a row, so row 25, column 1 is
    // index 24 * 80 = 1920.
    EXPECT_EQ(platform.frame[24 * 80].attr, Colors().messageAttr);
}

// Result 2 has an empty text in the error table under code 17, so there is nothing to display: the
// old message stays and the queued key is left for the editor. The result is still recorded in
// LastIOResult.
TEST_F(MessagesTest, FileNotFoundIsOnlyTheBell) {
    Settings.bell = true;
    WriteMessageLine("untouched");
    Queue("x");
    SetIOResult(2);
    CheckIO();
    EXPECT_EQ(IOResult.LastIOResult, 2);
    EXPECT_EQ(platform.bells, 1);
    EXPECT_EQ(Row25(), Padded("untouched"));
    EXPECT_EQ(platform.input.size(), 1u) << "no key was waited for";
}

// Results above 255 are held at 255 rather than cut to their low byte: 300 is stored and shown as
// 255, where truncation would give 44.
TEST_F(MessagesTest, CheckIOFetchesAndShowsTheResult) {
    struct Row {
        int pending;
        uint8_t last;
        const char* shown;  // nullptr: nothing shown
    };
    const Row rows[] = {
        {0, 0, nullptr},
        {5, 5, "File acces denied (Press any key)"},
        {100, 100, "I/O error 100 (Press any key)"},
        {300, 255, "I/O error 255 (Press any key)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.pending);
        // No key is queued for these rows, so a wait ends with the terminal gone; the next row
        // needs a fresh state.
        ResetState();
        // The marker sits in the shown frame, not in the screen cells. It survives only if CheckIO
        // puts no new frame on display, which is what a result of 0 must give.
        platform.frame[24 * 80].ch = '#';
        SetIOResult(r.pending);
        CheckIO();
        EXPECT_EQ(IOResult.LastIOResult, r.last);
        EXPECT_EQ(IOResult.PendingIOResult, 0) << "fetching clears the result";
        if (r.shown == nullptr) EXPECT_EQ(platform.frame[24 * 80].ch, '#');
        else EXPECT_EQ(ShownRow25(), Padded(r.shown));
    }
}

TEST_F(MessagesTest, ChildErrorShowsItsCode) {
    ShowChildError(4);
    EXPECT_EQ(ShownRow25(), Padded("DOS error  4 (Press any key)"));
}

TEST_F(MessagesTest, ErrorDuringPlaybackEndsItWithAMessage) {
    // With playback active, the key that answers the error does not leave row 25 blank as it
    // otherwise would: the cancel message takes the place of the error text and holds off the
    // status line.
    Macros.PlayDepth = 3;
    Queue(" ");
    ShowError(ErrStackEmpty);
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_EQ(Row25(), Padded("Macro execution canceled"));
    EXPECT_FALSE(Screen.StatusLineDue) << "the message stays until the next key";
}

TEST_F(MessagesTest, PressAnyKeySetsCancelOnEsc) {
    struct Row {
        KeyCode key;
        bool cancel;
    };
    const Row rows[] = {{KeyEsc, true}, {'x', false}, {KeyEnter, false}, {KeyF1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // The flag starts as the opposite of the expected value, so the test proves that Esc sets
        // it and also that other keys clear it.
        Prog.CancelFlag = !r.cancel;
        platform.PushTimeout();  // lets the prompt reach the screen first
        platform.PushKey(r.key);
        PressAnyKey();
        EXPECT_EQ(Prog.CancelFlag, r.cancel);
        EXPECT_EQ(Row25(), std::string(80, ' '));
    }
    // The frame shown during the wait carried the prompt.
    EXPECT_EQ(ShownRow25(), "Press any key to continue" + std::string(55, ' '));
}

}  // namespace
