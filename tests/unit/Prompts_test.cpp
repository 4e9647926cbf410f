#include <string>
#include <vector>

#include "Fixture.h"
#include "input/Prompts.h"
#include "screen/Video.h"
#include "shell/State.h"

namespace {

struct LineCase {
    const char* name;
    std::string initial;
    std::vector<uint16_t> keys;
    int maxLength;
    bool upperCase, noControl;
    std::string expected;
    bool cancelled;
    int beeps;
};

class PromptTest : public EditorTest {
protected:
    // Prepares the keys; the answer is read by the caller's prompt call.
    void Queue(const std::vector<uint16_t>& keys) {
        platform.input.clear();
        platform.PushKeys(keys);
        platform.bells = 0;
        Prog.Hangup = false;
    }
};

std::vector<uint16_t> Bytes(const std::string& s) {
    std::vector<uint16_t> k;
    for (unsigned char c : s) k.push_back(c);
    return k;
}

std::vector<uint16_t> Then(std::vector<uint16_t> a, const std::vector<uint16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(PromptTest, InputLineEditing) {
    const std::string oneTwo = "one\r\ntwo";
    const LineCase cases[] = {
        {"a letter replaces the default", "*.*", {'A', KeyEnter}, 79, true, true, "A", false, 0},
        {"End keeps the default", "*.*", {KeyEnd, 'X', KeyEnter}, 79, true, true, "*.*X", false, 0},
        {"Enter at once", "*.*", {KeyEnter}, 79, true, true, "*.*", false, 0},
        {"upper case", "", Then(Bytes("readme"), {KeyEnter}), 79, true, true, "README", false, 0},
        {"case kept", "", Then(Bytes("ReadMe"), {KeyEnter}), 255, false, true, "ReadMe", false, 0},
        {"upper case leaves other characters", "", Then(Bytes("a-1.c"), {KeyEnter}), 79, true, true,
         "A-1.C", false, 0},
        {"code page character refused", "", {200, 'a', KeyEnter}, 79, true, true, "A", false, 1},
        {"code page character allowed", "", {200, KeyEnter}, 255, false, false, "\xC8", false, 0},
        {"control character refused", "x", {KeyEnd, 9, KeyEnter}, 79, false, true, "x", false, 1},
        {"control character allowed", "x", {9, KeyEnter}, 255, false, false, "\t", false, 0},
        {"NUL clears but adds nothing", "x", {0, KeyEnter}, 255, false, false, "", false, 0},
        {"Backspace after the mark removes it whole",
         oneTwo,
         {KeyEnd, KeyLeft, KeyLeft, KeyLeft, KeyBackspace, KeyEnter},
         255,
         false,
         false,
         "onetwo",
         false,
         0},
        {"mark comes back as CR LF", oneTwo, {KeyEnter}, 255, false, false, oneTwo, false, 0},
        {"Ctrl+Enter adds a line break",
         oneTwo,
         {KeyEnd, KeyCtrlEnter, 'x', KeyEnter},
         255,
         false,
         false,
         "one\r\ntwo\r\nx",
         false,
         0},
        {"Ctrl+Enter first replaces the default",
         "abc",
         {KeyCtrlEnter, 'x', KeyEnter},
         255,
         false,
         false,
         "\r\nx",
         false,
         0},
        {"Ctrl+Enter refused without control",
         "ab",
         {KeyEnd, KeyCtrlEnter, KeyEnter},
         79,
         false,
         true,
         "ab",
         false,
         1},
        {"Left jumps over the mark",
         "a\r\nb",
         {KeyEnd, KeyLeft, KeyLeft, 'x', KeyEnter},
         255,
         false,
         false,
         "ax\r\nb",
         false,
         0},
        {"Right jumps over the mark",
         "a\r\nb",
         {KeyHome, KeyRight, KeyRight, 'x', KeyEnter},
         255,
         false,
         false,
         "a\r\nxb",
         false,
         0},
        {"Del takes the mark whole",
         "a\r\nb",
         {KeyHome, KeyRight, KeyDel, KeyEnter},
         255,
         false,
         false,
         "ab",
         false,
         0},
        {"Del at the end does nothing",
         "ab",
         {KeyEnd, KeyDel, KeyEnter},
         79,
         false,
         true,
         "ab",
         false,
         0},
        {"Right at the end does nothing",
         "ab",
         {KeyEnd, KeyRight, 'c', KeyEnter},
         79,
         false,
         true,
         "abc",
         false,
         0},
        {"Left at the start does nothing",
         "ab",
         {KeyLeft, 'c', KeyEnter},
         79,
         false,
         true,
         "cab",
         false,
         0},
        {"Home then insert", "bc", {KeyHome, 'a', KeyEnter}, 79, false, true, "abc", false, 0},
        {"Backspace at the start beeps",
         "ab",
         {KeyHome, KeyBackspace, KeyEnter},
         79,
         false,
         true,
         "ab",
         false,
         1},
        {"fifth character of four beeps", "", Then(Bytes("abcde"), {KeyEnter}), 4, false, true,
         "abcd", false, 1},
        {"Ctrl+Enter beeps with three of four", "", Then(Bytes("abc"), {KeyCtrlEnter, KeyEnter}), 4,
         false, false, "abc", false, 1},
        {"Ctrl+Enter fits with two of four", "", Then(Bytes("ab"), {KeyCtrlEnter, KeyEnter}), 4,
         false, false, "ab\r\n", false, 0},
        {"long default is not shortened",
         "abcdef",
         {KeyEnd, 'x', KeyEnter},
         4,
         false,
         true,
         "abcdef",
         false,
         1},
        {"Esc after editing restores",
         "*.*",
         {'a', 'b', KeyBackspace, KeyEsc},
         79,
         true,
         true,
         "*.*",
         true,
         0},
        {"Esc restores line breaks too", oneTwo, {'x', KeyEsc}, 255, false, false, oneTwo, true, 0},
        {"other keys change nothing silently",
         "ab",
         {KeyF5, KeyAltX, KeyPgDn, KeyEnter},
         79,
         false,
         true,
         "ab",
         false,
         0},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Queue(c.keys);
        Prog.CancelFlag = !c.cancelled;
        std::string answer = c.initial;
        InputLine(answer, "Find: ", c.maxLength, c.upperCase, c.noControl);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, c.beeps);
        EXPECT_TRUE(platform.input.empty());
    }
}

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
        platform.PushKey(KeyEnter);
        std::string answer = "old";
        InputLine(answer, "Find: ", 255, false, c.noControl);
        EXPECT_EQ(answer, c.expected);
    }
}

TEST_F(PromptTest, DefaultAndMarkAreShown) {
    Queue({KeyEnd});
    platform.PushTimeout();  // the reader shows the screen while waiting here
    platform.PushKey(KeyEnter);
    std::string answer = "one\r\ntwo";
    InputLine(answer, "Find: ", 255, false, false);
    EXPECT_EQ(platform.FrameRow(25), "Find: one\x11\xD9two" + std::string(80 - 14, ' '));
    EXPECT_EQ(platform.frameCol, 15);
    EXPECT_EQ(platform.frameRow, 25);
    EXPECT_EQ(ScreenRow(25), std::string(80, ' '));  // cleared when done
}

TEST_F(PromptTest, LongAnswerScrollsWithinColumnEighty) {
    // 200 characters behind a 6-character prompt: 73 are visible.
    std::string typed;
    for (int i = 0; i < 200; ++i) typed += static_cast<char>('A' + i % 26);
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        std::string row;
        int col;
    };
    const Case cases[] = {
        {"at the end", {}, "Find: " + typed.substr(127) + " ", 80},
        {"back home", {KeyHome}, "Find: " + typed.substr(0, 73) + " ", 7},
        {"home then one right", {KeyHome, KeyRight}, "Find: " + typed.substr(0, 73) + " ", 8},
        {"end after home", {KeyHome, KeyEnd}, "Find: " + typed.substr(127) + " ", 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue(Then(Bytes(typed), c.keys));
        platform.PushTimeout();
        platform.PushKey(KeyEnter);
        std::string answer;
        InputLine(answer, "Find: ", 255, false, false);
        EXPECT_EQ(answer, typed);
        EXPECT_EQ(platform.FrameRow(25), c.row);
        EXPECT_EQ(platform.frameCol, c.col);
    }
}

TEST_F(PromptTest, CursorComesBack) {
    PlaceCursor(12, 7);
    Queue({'x', KeyEnter});
    std::string answer;
    InputFileName(answer, "Load file: ");
    EXPECT_EQ(Screen.cursorCol, 12);
    EXPECT_EQ(Screen.cursorRow, 7);
}

TEST_F(PromptTest, FileNamesKeepTheirCaseAndTakeLongNames) {
    std::string name(250, 'a');
    name += "B.txt";  // 255 characters
    Queue(Then(Bytes(name + "x"), {KeyEnter}));
    std::string answer = "*.*";
    InputFileName(answer, "Load file: ");
    EXPECT_EQ(answer, name);
    EXPECT_EQ(platform.bells, 1);
}

TEST_F(PromptTest, InputNumberAnswers) {
    struct Case {
        const char* name;
        uint16_t initial;
        std::vector<uint16_t> keys;
        uint16_t expected;
        bool cancelled;
        int beeps;
    };
    // Refused answers are followed by a Del-cleared field and a good one.
    const std::vector<uint16_t> retry = {KeyHome, KeyDel, KeyDel, KeyDel,
                                         KeyDel,  KeyDel, '5',    KeyEnter};
    const Case cases[] = {
        {"zero refused", 1, Then({'0', KeyEnter}, retry), 5, false, 1},
        {"eleven refused", 1, Then(Then(Bytes("11"), {KeyEnter}), retry), 5, false, 1},
        {"trailing letter refused", 1, Then(Then(Bytes("1a"), {KeyEnter}), retry), 5, false, 1},
        {"beyond sixteen bits refused", 1, Then(Then(Bytes("70000"), {KeyEnter}), retry), 5, false,
         1},
        {"empty refused", 1, Then({KeyDel, KeyEnter}, retry), 5, false, 1},
        {"trailing blank refused", 1, Then(Then(Bytes("7 "), {KeyEnter}), retry), 5, false, 1},
        {"lone dollar refused", 1, Then(Then(Bytes("$"), {KeyEnter}), retry), 5, false, 1},
        {"negative refused", 1, Then(Then(Bytes("-3"), {KeyEnter}), retry), 5, false, 1},
        {"leading blank", 1, Then(Bytes(" 7"), {KeyEnter}), 7, false, 0},
        {"hexadecimal", 1, Then(Bytes("$A"), {KeyEnter}), 10, false, 0},
        {"hexadecimal lower case", 1, Then(Bytes("$a"), {KeyEnter}), 10, false, 0},
        {"plus sign", 1, Then(Bytes("+3"), {KeyEnter}), 3, false, 0},
        {"leading zeros", 1, Then(Bytes("0010"), {KeyEnter}), 10, false, 0},
        {"Enter keeps the value", 4, {KeyEnter}, 4, false, 0},
        {"Esc keeps the value", 4, {'9', KeyEsc}, 4, true, 0},
        {"Esc after a refusal keeps the first value", 4, {'0', KeyEnter, KeyEsc}, 4, true, 1},
        {"Esc with a value outside the range", 0, {KeyEsc}, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue(c.keys);
        uint16_t value = c.initial;
        InputNumber(value, "Define keyboard Macro nr. (1-10): ", 1, 10);
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, c.beeps);
        EXPECT_TRUE(platform.input.empty());
    }
}

TEST_F(PromptTest, InputNumberAsksAgainWithTheTypedText) {
    Queue({'1', '2', KeyEnter, KeyEnd, KeyBackspace, KeyEnter});
    uint16_t value = 3;
    InputNumber(value, "Tab spacing (0 = align): ", 0, 10);
    EXPECT_EQ(value, 1);  // "12" refused, then "12" less its last digit
    EXPECT_EQ(platform.bells, 1);
}

TEST_F(PromptTest, InputNumberWideRange) {
    Queue(Then(Bytes("1000"), {KeyEnter}));
    uint16_t value = 0;
    InputNumber(value, "Top margin: ", 0, 1000);
    EXPECT_EQ(value, 1000);
}

TEST_F(PromptTest, PickYesNo) {
    struct Case {
        const char* name;
        bool initial;
        std::vector<uint16_t> keys;
        bool expected, cancelled;
        int beeps;
    };
    const Case cases[] = {
        {"space toggles", false, {' ', KeyEnter}, true, false, 0},
        {"three arrows toggle three times",
         true,
         {KeyUp, KeyDown, KeyLeft, KeyEnter},
         false,
         false,
         0},
        {"right toggles", false, {KeyRight, KeyEnter}, true, false, 0},
        {"y sets and ends", false, {'y'}, true, false, 0},
        {"Y sets and ends", false, {'Y'}, true, false, 0},
        {"n clears and ends", true, {'n'}, false, false, 0},
        {"N clears and ends", true, {'N'}, false, false, 0},
        {"Esc restores", false, {' ', KeyEsc}, false, true, 0},
        {"other keys beep", true, {'x', KeyF2, KeyEnter}, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue(c.keys);
        bool answer = c.initial;
        PickYesNo(answer, "Keyclick on?");
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, c.beeps);
        EXPECT_TRUE(platform.input.empty());
    }
}

TEST_F(PromptTest, PickYesNoShowsTheAnswer) {
    Queue({' '});
    platform.PushTimeout();
    platform.PushKey(KeyEnter);
    bool answer = true;
    PickYesNo(answer, "Insert mode on?");
    EXPECT_EQ(platform.FrameRow(25), "Insert mode on? No" + std::string(62, ' '));
    EXPECT_EQ(platform.frameCursorMode, CursorHidden);
}

TEST_F(PromptTest, AskYesNo) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        bool expected, cancelled;
    };
    const Case cases[] = {
        {"other keys ignored", {KeyShiftF6, KeyAlt1 + 1, KeyF10, 'x', 'y'}, true, false},
        {"Y", {'Y'}, true, false},
        {"n", {'n'}, false, false},
        {"N", {'N'}, false, false},
        {"Esc", {KeyEsc}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue(c.keys);
        EXPECT_EQ(AskYesNo("Save current setup?"), c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, 0);
        EXPECT_TRUE(platform.input.empty());
        // The question stays until the next refresh.
        EXPECT_EQ(ScreenRow(25).substr(0, 27), "Save current setup? (Y/N)  ");
    }
}

TEST_F(PromptTest, AskYesNoPlacesTheCursorAfterTheQuestion) {
    Queue({});
    platform.PushTimeout();
    platform.PushKey('n');
    EXPECT_FALSE(AskYesNo("Print entire file buffer?"));
    EXPECT_EQ(platform.frameCol, 33);
    EXPECT_EQ(platform.frameRow, 25);
}

TEST_F(PromptTest, AskLetterTakesOnlyThePromptsCapitals) {
    struct Case {
        const char* name;
        std::vector<uint16_t> keys;
        char expected;
        bool cancelled;
        int beeps;
    };
    const Case cases[] = {
        {"y", {'y'}, 'Y', false, 0},
        {"n", {'n'}, 'N', false, 0},
        {"r is only lower case there", {'r', 'y'}, 'Y', false, 1},
        {"d is only lower case there", {'d', 'N'}, 'N', false, 1},
        {"not in the prompt", {'x', KeyF3, 'Y'}, 'Y', false, 2},
        {"Esc", {KeyEsc}, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue(c.keys);
        EXPECT_EQ(AskLetter("Y = replace   N = do not replace"), c.expected);
        EXPECT_EQ(Prog.CancelFlag, c.cancelled);
        EXPECT_EQ(platform.bells, c.beeps);
        EXPECT_TRUE(platform.input.empty());
    }
}
