/*
 * Drives the prompts on the bottom row with queued keys and checks the answer, the cancel flag,
 * the bells and what was shown. Keys go into the queue first; the prompt is then called directly
 * and reads them until one ends it, so an empty queue afterwards proves that it took them all. A
 * timeout in the queue makes the reader pause and show the screen, which is how the tests get a
 * frame of a prompt that is still open. The later tests repeat the line editing in a UTF-8 window,
 * where characters can take several bytes and one or two cells.
 */
#include <string>
#include <vector>

#include "Fixture.h"
#include "input/Prompts.h"
#include "screen/Video.h"
#include "shell/State.h"

namespace {

// One run of InputLine. The tables name the fields they set, and a field left out is false or 0,
// so a row without beeps expects silence. maxLength counts bytes, and a line break counts as two.
struct LineCase {
    const char* name;
    std::string initial;
    std::string keys;  // key notation
    int maxLength;
    bool upperCase, noControl;
    std::string expected;
    bool cancelled;
    int beeps;
};

// Answer prepares the shared platform and Prog state for one prompt and must be called before it,
// since the prompt reads its keys from there.
class PromptTest : public EditorTest {
protected:
    // Queues the keys (key notation) alone, without bells or a hang-up from
    // before; the prompt the caller opens reads them.
    void Answer(std::string_view notation) {
        // Queue adds behind what is already waiting, so keys left by an earlier prompt would be
        // read first if they were not dropped here.
        platform.input.clear();
        Queue(notation);
        platform.bells = 0;
        Prog.Hangup = false;
    }
};

}  // namespace

// The prompt opens with the cursor at the start of the default. A character typed as the first key
// replaces the default, while a movement key or Del keeps it for editing; that is why many rows
// begin with End or Home.
TEST_F(PromptTest, InputLineEditing) {
    const std::string oneTwo = "one\r\ntwo";
    // A line break is edited as one mark but stored as CR LF. In the Backspace row, End and three
    // times Left put the cursor before the t of two, and one Backspace removes both bytes, giving
    // onetwo. The limit counts both bytes as well: with a maximum of 4, a break after abc would
    // make 5 and beeps, while after ab it makes 4 and fits.
    const LineCase cases[] = {
        {.name = "a letter replaces the default",
         .initial = "*.*",
         .keys = "A<Enter>",
         .maxLength = 79,
         .upperCase = true,
         .noControl = true,
         .expected = "A"},
        {.name = "End keeps the default",
         .initial = "*.*",
         .keys = "<End>X<Enter>",
         .maxLength = 79,
         .upperCase = true,
         .noControl = true,
         .expected = "*.*X"},
        {.name = "Enter at once",
         .initial = "*.*",
         .keys = "<Enter>",
         .maxLength = 79,
         .upperCase = true,
         .noControl = true,
         .expected = "*.*"},
        {.name = "upper case",
         .initial = "",
         .keys = "readme<Enter>",
         .maxLength = 79,
         .upperCase = true,
         .noControl = true,
         .expected = "README"},
        {.name = "case kept",
         .initial = "",
         .keys = "ReadMe<Enter>",
         .maxLength = 255,
         .noControl = true,
         .expected = "ReadMe"},
        {.name = "upper case leaves other characters",
         .initial = "",
         .keys = "a-1.c<Enter>",
         .maxLength = 79,
         .upperCase = true,
         .noControl = true,
         .expected = "A-1.C"},
        {.name = "code page character refused",
         .initial = "",
         .keys = "<#200>a<Enter>",
         .maxLength = 79,
         .upperCase = true,
         .noControl = true,
         .expected = "A",
         .beeps = 1},
        {.name = "code page character allowed",
         .initial = "",
         .keys = "<#200><Enter>",
         .maxLength = 255,
         .expected = "\xC8"},
        {.name = "control character refused",
         .initial = "x",
         .keys = "<End><C-i><Enter>",
         .maxLength = 79,
         .noControl = true,
         .expected = "x",
         .beeps = 1},
        {.name = "control character allowed",
         .initial = "x",
         .keys = "<C-i><Enter>",
         .maxLength = 255,
         .expected = "\t"},
        {.name = "NUL clears but adds nothing",
         .initial = "x",
         .keys = "<C-@><Enter>",
         .maxLength = 255,
         .expected = ""},
        {.name = "Backspace after the mark removes it whole",
         .initial = oneTwo,
         .keys = "<End><Left><Left><Left><BS><Enter>",
         .maxLength = 255,
         .expected = "onetwo"},
        {.name = "mark comes back as CR LF",
         .initial = oneTwo,
         .keys = "<Enter>",
         .maxLength = 255,
         .expected = oneTwo},
        {.name = "Ctrl+Enter adds a line break",
         .initial = oneTwo,
         .keys = "<End><C-Enter>x<Enter>",
         .maxLength = 255,
         .expected = "one\r\ntwo\r\nx"},
        {.name = "Ctrl+Enter first replaces the default",
         .initial = "abc",
         .keys = "<C-Enter>x<Enter>",
         .maxLength = 255,
         .expected = "\r\nx"},
        {.name = "Ctrl+Enter refused without control",
         .initial = "ab",
         .keys = "<End><C-Enter><Enter>",
         .maxLength = 79,
         .noControl = true,
         .expected = "ab",
         .beeps = 1},
        {.name = "Left jumps over the mark",
         .initial = "a\r\nb",
         .keys = "<End><Left><Left>x<Enter>",
         .maxLength = 255,
         .expected = "ax\r\nb"},
        {.name = "Right jumps over the mark",
         .initial = "a\r\nb",
         .keys = "<Home><Right><Right>x<Enter>",
         .maxLength = 255,
         .expected = "a\r\nxb"},
        {.name = "Del takes the mark whole",
         .initial = "a\r\nb",
         .keys = "<Home><Right><Del><Enter>",
         .maxLength = 255,
         .expected = "ab"},
        {.name = "Del at the end does nothing",
         .initial = "ab",
         .keys = "<End><Del><Enter>",
         .maxLength = 79,
         .noControl = true,
         .expected = "ab"},
        {.name = "Right at the end does nothing",
         .initial = "ab",
         .keys = "<End><Right>c<Enter>",
         .maxLength = 79,
         .noControl = true,
         .expected = "abc"},
        {.name = "Left at the start does nothing",
         .initial = "ab",
         .keys = "<Left>c<Enter>",
         .maxLength = 79,
         .noControl = true,
         .expected = "cab"},
        {.name = "Home then insert",
         .initial = "bc",
         .keys = "<Home>a<Enter>",
         .maxLength = 79,
         .noControl = true,
         .expected = "abc"},
        {.name = "Backspace at the start beeps",
         .initial = "ab",
         .keys = "<Home><BS><Enter>",
         .maxLength = 79,
         .noControl = true,
         .expected = "ab",
         .beeps = 1},
        {.name = "fifth character of four beeps",
         .initial = "",
         .keys = "abcde<Enter>",
         .maxLength = 4,
         .noControl = true,
         .expected = "abcd",
         .beeps = 1},
        {.name = "Ctrl+Enter beeps with three of four",
         .initial = "",
         .keys = "abc<C-Enter><Enter>",
         .maxLength = 4,
         .expected = "abc",
         .beeps = 1},
        {.name = "Ctrl+Enter fits with two of four",
         .initial = "",
         .keys = "ab<C-Enter><Enter>",
         .maxLength = 4,
         .expected = "ab\r\n"},
        {.name = "long default is not shortened",
         .initial = "abcdef",
         .keys = "<End>x<Enter>",
         .maxLength = 4,
         .noControl = true,
         .expected = "abcdef",
         .beeps = 1},
        {.name = "Esc after editing restores",
         .initial = "*.*",
         .keys = "ab<BS><Esc>",
         .maxLength = 79,
         .upperCase = true,
         .noControl = true,
         .expected = "*.*",
         .cancelled = true},
        {.name = "Esc restores line breaks too",
         .initial = oneTwo,
         .keys = "x<Esc>",
         .maxLength = 255,
         .expected = oneTwo,
         .cancelled = true},
        {.name = "other keys change nothing silently",
         .initial = "ab",
         .keys = "<F5><M-x><PgDn><Enter>",
         .maxLength = 79,
         .noControl = true,
         .expected = "ab"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.keys);
        // The flag starts as the opposite of what is expected, so the check passes only if
        // InputLine sets it on Enter and on Esc alike.
        Prog.CancelFlag = !c.cancelled;
        // The string carries the default in and the answer out. After Esc it must hold the default
        // again, line breaks included.
        std::string answer = c.initial;
        InputLine(answer, "Find: ", c.maxLength, c.upperCase, c.noControl);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, c.beeps);
        // The key that ends the prompt must be the last one taken: keys left over would mean that
        // it ended too early.
        EXPECT_TRUE(platform.input.empty());
    }
}

// A paste replaces the default just as a typed character does. Where control characters are
// refused, the line break ends the paste, so cd is dropped and does not follow ab.
TEST_F(PromptTest, PasteGoesInAsTyped) {
    struct Case {
        const char* name;
        bool noControl;
        std::string expected;
    };
    const Case cases[] = {
        {"line breaks kept where allowed", false, "ab\r\ncd"},
        {"ends at the first line break", true, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.input.clear();
        Prog.Hangup = false;
        platform.PushPaste("ab\r\ncd");
        // The Enter comes after the paste as a key of its own; the line break inside the paste
        // does not end the prompt.
        platform.PushKey(KeyEnter);
        std::string answer = "old";
        InputLine(answer, "Find: ", 255, false, c.noControl);
        EXPECT_EQ(answer, c.expected);
    }
}

TEST_F(PromptTest, DefaultAndMarkAreShown) {
    Answer("<End>");
    platform.PushTimeout();  // the reader shows the screen while waiting here
    platform.PushKey(KeyEnter);
    std::string answer = "one\r\ntwo";
    InputLine(answer, "Find: ", 255, false, false);
    // The mark takes two cells, so the row holds 6 + 3 + 2 + 3 = 14 characters and 66 blanks.
    // After End the cursor stands in the next column, 15.
    EXPECT_EQ(platform.FrameRow(25), "Find: one\x11\xD9two" + std::string(80 - 14, ' '));
    EXPECT_EQ(platform.frameCol, 15);
    EXPECT_EQ(platform.frameRow, 25);
    // The frame keeps what was last shown during the wait, while the screen already has the row
    // blanked by the prompt on its way out.
    EXPECT_EQ(ScreenRow(25), std::string(80, ' '));  // cleared when done
}

TEST_F(PromptTest, LongAnswerScrollsWithinColumnEighty) {
    // 200 characters behind a 6-character prompt: 73 are visible.
    std::string typed;
    // Neighbouring characters differ, so a view that starts one character too early or too late
    // does not match the expected row.
    for (int i = 0; i < 200; ++i) typed += static_cast<char>('A' + i % 26);
    struct Case {
        const char* name;
        const char* keys;  // key notation
        std::string row;
        int col;
    };
    // At the end the view starts at 200 - 73 = 127 and fills columns 7 to 79, which leaves column
    // 80 for the cursor. Home brings the view back to the first character, and one step right from
    // there moves the cursor without scrolling.
    const Case cases[] = {
        {"at the end", "", "Find: " + typed.substr(127) + " ", 80},
        {"back home", "<Home>", "Find: " + typed.substr(0, 73) + " ", 7},
        {"home then one right", "<Home><Right>", "Find: " + typed.substr(0, 73) + " ", 8},
        {"end after home", "<Home><End>", "Find: " + typed.substr(127) + " ", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cursor keys follow the typed text in the same queue, so the view has already
        // scrolled to the end when Home is read.
        Answer(Literal(typed) + c.keys);
        platform.PushTimeout();
        platform.PushKey(KeyEnter);
        std::string answer;
        InputLine(answer, "Find: ", 255, false, false);
        EXPECT_EQ(answer, typed);
        EXPECT_EQ(platform.FrameRow(25), c.row);
        EXPECT_EQ(platform.frameCol, c.col);
    }
}

// The prompt moves the cursor to the bottom row while it reads. The caller relies on finding it
// afterwards where it was.
TEST_F(PromptTest, CursorComesBack) {
    PlaceCursor(12, 7);
    Answer("x<Enter>");
    std::string answer;
    InputFileName(answer, "Load file: ");
    EXPECT_EQ(Screen.cursorCol, 12);
    EXPECT_EQ(Screen.cursorRow, 7);
}

TEST_F(PromptTest, FileNamesKeepTheirCaseAndTakeLongNames) {
    // 250 letters and the five of B.txt make 255, which is the limit. The x typed after them is
    // the 256th character and is refused with the single bell checked below.
    std::string name(250, 'a');
    name += "B.txt";  // 255 characters
    Answer(Literal(name + "x") + "<Enter>");
    std::string answer = "*.*";
    InputFileName(answer, "Load file: ");
    EXPECT_EQ(answer, name);
    EXPECT_EQ(platform.bells, 1);
}

// Leading blanks, a plus sign, leading zeros and hexadecimal after a dollar sign are accepted. An
// answer that is no number or lies outside the range beeps and is asked for again, and the
// caller's value changes only when an answer is accepted.
TEST_F(PromptTest, InputNumberAnswers) {
    struct Case {
        const char* name;
        uint16_t initial;
        std::string keys;  // key notation
        uint16_t expected;
        bool cancelled;
        int beeps;
    };
    // Refused answers are followed by a Del-cleared field and a good one.
    const std::string retry = "<Home><Del><Del><Del><Del><Del>5<Enter>";
    // The refused text stays in the field, so retry has to delete it. Home comes first because a
    // typed digit would replace the text outright, and five Dels are enough for the longest
    // refusal, 70000. Spare Dels at the end of the field are silent, so the one beep counted is
    // that of the refusal.
    const Case cases[] = {
        {.name = "zero refused",
         .initial = 1,
         .keys = "0<Enter>" + retry,
         .expected = 5,
         .beeps = 1},
        {.name = "eleven refused",
         .initial = 1,
         .keys = "11<Enter>" + retry,
         .expected = 5,
         .beeps = 1},
        {.name = "trailing letter refused",
         .initial = 1,
         .keys = "1a<Enter>" + retry,
         .expected = 5,
         .beeps = 1},
        {.name = "beyond sixteen bits refused",
         .initial = 1,
         .keys = "70000<Enter>" + retry,
         .expected = 5,
         .beeps = 1},
        {.name = "empty refused",
         .initial = 1,
         .keys = "<Del><Enter>" + retry,
         .expected = 5,
         .beeps = 1},
        {.name = "trailing blank refused",
         .initial = 1,
         .keys = "7 <Enter>" + retry,
         .expected = 5,
         .beeps = 1},
        {.name = "lone dollar refused",
         .initial = 1,
         .keys = "$<Enter>" + retry,
         .expected = 5,
         .beeps = 1},
        {.name = "negative refused",
         .initial = 1,
         .keys = "-3<Enter>" + retry,
         .expected = 5,
         .beeps = 1},
        {.name = "leading blank", .initial = 1, .keys = " 7<Enter>", .expected = 7},
        {.name = "hexadecimal", .initial = 1, .keys = "$A<Enter>", .expected = 10},
        {.name = "hexadecimal lower case", .initial = 1, .keys = "$a<Enter>", .expected = 10},
        {.name = "plus sign", .initial = 1, .keys = "+3<Enter>", .expected = 3},
        {.name = "leading zeros", .initial = 1, .keys = "0010<Enter>", .expected = 10},
        {.name = "Enter keeps the value", .initial = 4, .keys = "<Enter>", .expected = 4},
        {.name = "Esc keeps the value",
         .initial = 4,
         .keys = "9<Esc>",
         .expected = 4,
         .cancelled = true},
        {.name = "Esc after a refusal keeps the first value",
         .initial = 4,
         .keys = "0<Enter><Esc>",
         .expected = 4,
         .cancelled = true,
         .beeps = 1},
        {.name = "Esc with a value outside the range",
         .initial = 0,
         .keys = "<Esc>",
         .expected = 0,
         .cancelled = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.keys);
        uint16_t value = c.initial;
        InputNumber(value, "Define keyboard Macro nr. (1-10): ", 1, 10);
        // Esc gives back the value the caller passed in, not the refused text. This holds even for
        // 0, which lies outside the range of 1 to 10 and is not moved into it.
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, c.beeps);
        EXPECT_TRUE(platform.input.empty());
    }
}

// The second question must offer the refused 12 and not the original 3: End and Backspace then
// leave 1, which is in range. With the 3 offered again the field would be empty and be refused.
TEST_F(PromptTest, InputNumberAsksAgainWithTheTypedText) {
    Answer("12<Enter><End><BS><Enter>");
    uint16_t value = 3;
    InputNumber(value, "Tab spacing (0 = align): ", 0, 10);
    EXPECT_EQ(value, 1);  // "12" refused, then "12" less its last digit
    EXPECT_EQ(platform.bells, 1);
}

// The upper limit itself is accepted, here with four digits.
TEST_F(PromptTest, InputNumberWideRange) {
    Answer("1000<Enter>");
    uint16_t value = 0;
    InputNumber(value, "Top margin: ", 0, 1000);
    EXPECT_EQ(value, 1000);
}

// Space and the arrows switch the answer and leave the prompt open for Enter, so three arrows from
// Yes end on No. The letters Y and N, in either case, set the answer and end the prompt at once.
TEST_F(PromptTest, PickYesNo) {
    struct Case {
        const char* name;
        bool initial;
        const char* keys;  // key notation
        bool expected, cancelled;
        int beeps;
    };
    const Case cases[] = {
        {.name = "space toggles", .initial = false, .keys = " <Enter>", .expected = true},
        {.name = "three arrows toggle three times",
         .initial = true,
         .keys = "<Up><Down><Left><Enter>",
         .expected = false},
        {.name = "right toggles", .initial = false, .keys = "<Right><Enter>", .expected = true},
        {.name = "y sets and ends", .initial = false, .keys = "y", .expected = true},
        {.name = "Y sets and ends", .initial = false, .keys = "Y", .expected = true},
        {.name = "n clears and ends", .initial = true, .keys = "n", .expected = false},
        {.name = "N clears and ends", .initial = true, .keys = "N", .expected = false},
        {.name = "Esc restores",
         .initial = false,
         .keys = " <Esc>",
         .expected = false,
         .cancelled = true},
        {.name = "other keys beep",
         .initial = true,
         .keys = "x<F2><Enter>",
         .expected = true,
         .beeps = 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.keys);
        // The prompt changes this variable in place. In the Esc row the space has already switched
        // it, so the original answer has to be put back.
        bool answer = c.initial;
        PickYesNo(answer, "Keyclick on?");
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, c.beeps);
        // For the rows with a single letter this shows that no Enter is needed; for the others,
        // that the Enter was used up.
        EXPECT_TRUE(platform.input.empty());
    }
}

TEST_F(PromptTest, PickYesNoShowsTheAnswer) {
    // The space turns Yes into No before the pause, so the frame shows the changed answer and not
    // the one passed in.
    Answer(" ");
    platform.PushTimeout();
    platform.PushKey(KeyEnter);
    bool answer = true;
    PickYesNo(answer, "Insert mode on?");
    EXPECT_EQ(platform.FrameRow(25), "Insert mode on? No" + std::string(62, ' '));
    // There is no text to edit in this prompt, so it hides the cursor while it waits.
    EXPECT_EQ(platform.frameCursorMode, CursorHidden);
}

// Keys that do not answer are skipped without a bell, whereas PickYesNo beeps at them. Esc returns
// false just as N does, so a caller that must tell the two apart has to look at Prog.CancelFlag.
TEST_F(PromptTest, AskYesNo) {
    struct Case {
        const char* name;
        const char* keys;  // key notation
        bool expected, cancelled;
    };
    const Case cases[] = {
        {.name = "other keys ignored", .keys = "<S-F6><M-2><F10>xy", .expected = true},
        {.name = "Y", .keys = "Y", .expected = true},
        {.name = "n", .keys = "n", .expected = false},
        {.name = "N", .keys = "N", .expected = false},
        {.name = "Esc", .keys = "<Esc>", .expected = false, .cancelled = true},
    };
    for (const Case& c : cases) {
        // In the first row the function keys and the x are passed over and the y behind them gives
        // the answer.
        SCOPED_TRACE(c.name);
        Answer(c.keys);
        EXPECT_EQ(AskYesNo("Save current setup?"), c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, 0);
        EXPECT_TRUE(platform.input.empty());
        // The question stays until the next refresh.
        EXPECT_EQ(ScreenRow(25).substr(0, 27), "Save current setup? (Y/N)  ");
    }
}

TEST_F(PromptTest, AskYesNoPlacesTheCursorAfterTheQuestion) {
    Answer("");
    platform.PushTimeout();
    platform.PushKey('n');
    EXPECT_FALSE(AskYesNo("Print entire file buffer?"));
    // The question has 25 characters, the added (Y/N) with its leading blank makes 31, and one
    // more blank makes 32, so the cursor waits in column 33.
    EXPECT_EQ(platform.frameCol, 33);
    EXPECT_EQ(platform.frameRow, 25);
}

// The capitals in the prompt text are the permitted answers, here Y and N. A typed letter counts
// in either case and comes back as the capital, while r and d appear in the text only in lower
// case and are refused with a beep.
TEST_F(PromptTest, AskLetterTakesOnlyThePromptsCapitals) {
    struct Case {
        const char* name;
        const char* keys;  // key notation
        char expected;
        bool cancelled;
        int beeps;
    };
    const Case cases[] = {
        {.name = "y", .keys = "y", .expected = 'Y'},
        {.name = "n", .keys = "n", .expected = 'N'},
        {.name = "r is only lower case there", .keys = "ry", .expected = 'Y', .beeps = 1},
        {.name = "d is only lower case there", .keys = "dN", .expected = 'N', .beeps = 1},
        {.name = "not in the prompt", .keys = "x<F3>Y", .expected = 'Y', .beeps = 2},
        {.name = "Esc", .keys = "<Esc>", .expected = 0, .cancelled = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.keys);
        // Esc returns 0, which cannot be mistaken for a letter, and sets the cancel flag as well.
        EXPECT_EQ(AskLetter("Y = replace   N = do not replace"), c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, c.beeps);
        EXPECT_TRUE(platform.input.empty());
    }
}

// ---------------------------------------------------------------- UTF-8 windows

namespace {

// Samples of two, three, four and eight bytes. Flag consists of two code points of four bytes each
// that the prompt must treat as one character.
const std::string EAcute = "\xC3\xA9", Zhong = "\xE4\xB8\xAD", Thumb = "\xF0\x9F\x91\x8D",
                  Flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";

// The prompts take their encoding from the current window, so the whole fixture runs with that
// window switched to UTF-8.
class Utf8PromptTest : public PromptTest {
protected:
    void SetUp() override {
        // The base set-up has to run first: the format set below belongs to the current window.
        PromptTest::SetUp();
        Cur().format.utf8 = true;
    }
    // Row 25 of the last frame as the terminal shows it, in UTF-8, trailing
    // blanks left off.
    std::string Shown() const {
        std::string s;
        for (int c = 1; c <= ScreenCols; ++c) {
            // Rows and columns count from 1 but the cells are stored row after row from 0, so the
            // bottom row starts at (ScreenRows - 1) * ScreenCols.
            const Cell& cell = platform.frame[(ScreenRows - 1) * ScreenCols + (c - 1)];
            // A wide character fills two cells and its bytes are taken from the first one; adding
            // the second would put something extra into the string.
            if (cell.wide == CellWideSecond) continue;
            // A cell with a length holds its character as UTF-8; one without has just the single
            // byte in ch.
            if (cell.length > 0) s.append(reinterpret_cast<const char*>(cell.utf8), cell.length);
            else s += static_cast<char>(cell.ch);
        }
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

}  // namespace

// One key moves over or deletes one character as the user sees it, whatever its number of bytes.
// In the row with the combining accent, Left passes the z, a second Left passes the e together
// with its accent, and Del removes both code points, leaving a, Flag and z. In the last row the
// first Enter picks from the table and the second ends the prompt.
TEST_F(Utf8PromptTest, TheAnswerIsEditedByWholeCharacters) {
    const struct {
        const char* name;
        std::string keys;
        std::string expected;
    } cases[] = {
        {"typed characters are their UTF-8", "\xC3\xA9" + Zhong + Thumb + "<Enter>",
         EAcute + Zhong + Thumb},
        {"Backspace takes a whole character", "a" + Zhong + Flag + "<BS><BS>b<Enter>", "ab"},
        {"Left and Right step over characters", "a" + Flag + "e<U+0301>z<Left><Left><Del><Enter>",
         "a" + Flag + "z"},
        {"Home, Right and Del", Zhong + Thumb + "<Home><Right><Del><Enter>", Zhong},
        {"a code page character picked from the table",
         "<M-i><Down><Down><Down><Down><Right><Right>"
         "<Enter><Enter>",
         EAcute},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.keys);
        // The default is there to be replaced: the first character must clear it even when it is
        // several bytes long or comes from the table.
        std::string answer = "old";
        InputLine(answer, "Find: ", 255, false, false);
        EXPECT_EQ(answer, c.expected);
        EXPECT_FALSE(Prog.CancelFlag);
        EXPECT_EQ(platform.bells, 0);
    }
}

// Scrolling must go by cells here, since bytes, characters and cells all differ: the 40 wide
// characters of the first part are 120 bytes and 80 cells.
TEST_F(Utf8PromptTest, TheAnswerIsShownInItsCellsAndScrollsByScreenColumns) {
    // The prompt "Find: " leaves columns 7..79: 73 cells for the answer.
    std::string typed, answer;
    for (int i = 0; i < 40; ++i) typed += Zhong;  // 80 cells
    Answer(typed);
    InputLine(answer, "Find: ", 255, false, false);
    EXPECT_TRUE(Prog.CancelFlag) << "the keys ran out before Enter";
    // The frame shown while it waited: the cursor in view after the last
    // character, the view from the answer's cell 8 on, the wide character cut
    // at its left edge left blank.
    std::string view = "Find:  ";
    // 80 cells less the 73 visible ones hide the first 7, which is three and a half characters.
    // The cut half shows as one blank, and the remaining 36 characters fill 72 cells, 73 in all.
    for (int i = 0; i < 36; ++i) view += Zhong;
    EXPECT_EQ(Shown(), view);
    EXPECT_EQ(platform.frameCol, 80);
    // Ten characters of three bytes each and an a, which fit without scrolling; Home puts the
    // cursor right behind the prompt.
    Answer(typed.substr(0, 3 * 10) + "a<Home>");
    answer.clear();
    InputLine(answer, "Find: ", 255, false, false);
    EXPECT_EQ(platform.frameCol, 7);
    Answer(Zhong + "x" + Thumb + "<Left>");
    answer.clear();
    InputLine(answer, "Find: ", 255, false, false);
    // Left steps back over Thumb, so the cursor stands after a character two cells wide and the x:
    // 2 + 1 = 3 cells from the start, although they are 4 bytes.
    EXPECT_EQ(platform.frameCol, 7 + 3);
    EXPECT_EQ(Shown(), "Find: " + Zhong + "x" + Thumb);
}

TEST_F(Utf8PromptTest, APasteGoesInWholeAndAByteWindowsPasteAsItsBytes) {
    Answer("");
    platform.PushPaste(Zhong + "\xC3\xA9");
    // The Backspace shows that pasted text is edited like typed text: it removes both bytes of the
    // last character and leaves the first one whole.
    Queue("<BS><Enter>");
    std::string answer;
    InputLine(answer, "Find: ", 255, false, false);
    EXPECT_EQ(answer, Zhong);
    Cur().format.utf8 = false;
    Answer("");
    platform.PushPaste(Zhong + "\xC3\xA9");
    Queue("<Enter>");
    answer.clear();
    InputLine(answer, "Find: ", 255, false, false);
    // In a byte window the paste is converted to the code page. The second character becomes the
    // byte 82 hex, and the first, which has no place there, becomes one question mark, not one for
    // each of its three bytes.
    EXPECT_EQ(answer, "?\x82");
}
