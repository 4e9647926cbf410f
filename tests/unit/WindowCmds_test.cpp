// Window switching and the exit command with its questions about changed windows.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "platform/Cell.h"
#include "screen/Menu.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/State.h"
#include "shell/WindowCmds.h"

namespace {

// Answers to the exit question: the pop-up opens on "Save".
const std::string AnswerSave = "<Enter>";
const std::string AnswerExit = "<Down><Enter>";
const std::string AnswerEsc = "<Esc>";
// A key that must still be waiting when the exit asked nothing.
constexpr uint16_t Sentinel = 'z';

class WindowCmdsTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Restart();
    }

    // Three windows and the menus as start-up leaves them, nothing queued.
    void Restart() {
        ResetState();
        platform.input.clear();
        Windows.windowCount = 3;
        PrepareMenus();
    }

    // Window i gets `body` as its text, named `name` in the scratch directory
    // (unnamed when empty), and is marked modified when `changed`.
    void Prepare(int i, const std::string& body, const std::string& name, bool changed) {
        const uint8_t keep = Windows.currentWindow;
        Windows.currentWindow = static_cast<uint8_t>(i);
        SetText(body);
        Cur().fileName = name.empty() ? "" : (name[0] == '/' ? name : dir + "/" + name);
        Cur().modified = changed;
        Windows.currentWindow = keep;
    }

    // Runs the exit command with the answers (key notation) queued; returns the key it left.
    uint16_t Exit(const std::string& answers) {
        Queue(answers);
        platform.PushKey(Sentinel);
        KeyCode key = KeyAltX;
        Dispatch(key);
        return key;
    }

    bool SentinelStillWaiting() const {
        return platform.input.size() == 1 && platform.input.front().key == Sentinel;
    }

    bool ScreenShows(const std::string& text) const {
        for (int r = 1; r <= ScreenRows; ++r)
            if (ScreenRow(r).find(text) != std::string::npos) return true;
        return false;
    }

    bool Exists(const std::string& name) { return platform.FileExists(dir + "/" + name); }
};

TEST_F(WindowCmdsTest, SwitchingWithOneTwoAndThreeWindows) {
    struct Row {
        int count;
        const char* keys;          // key notation
        std::vector<int> current;  // current window after each key
    };
    const Row rows[] = {
        {1, "<F9><S-F9><M-a><F9>", {1, 1, 1, 1}},
        {2, "<F9><F9><S-F9><S-F9><F9><M-a>", {2, 1, 2, 1, 2, 1}},
        {3, "<F9><F9><F9><S-F9><S-F9><F9><M-a><M-a>", {2, 3, 1, 3, 2, 3, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count);
        ResetState();
        Windows.windowCount = static_cast<uint8_t>(r.count);
        const std::vector<KeyCode> keys = KeysOf(r.keys);
        for (size_t k = 0; k < keys.size(); ++k) {
            Press({keys[k]});
            EXPECT_EQ(Windows.currentWindow, r.current[k]) << "after key " << k;
        }
    }
}

TEST_F(WindowCmdsTest, EachWindowKeepsItsOwnState) {
    Prepare(1, "first text", "one.txt", false);
    Prepare(2, "second\r\ntext", "two.txt", true);
    SetCursor(4);
    Cur().mark = 2;
    Press("<F9><End>");  // window 2: cursor to the end of "second"
    const TextPos two = Cur().cursor;
    Press("<F9><F9>");  // through 3 back to 1
    EXPECT_EQ(Windows.currentWindow, 1);
    EXPECT_EQ(Text(), "first text");
    EXPECT_EQ(Cur().cursor, PosAt(4));
    EXPECT_EQ(Cur().mark, 2);
    Press("<F9>");
    EXPECT_EQ(Text(), "second\r\ntext");
    EXPECT_EQ(Cur().cursor, two);
    EXPECT_EQ(Cur().fileName, dir + "/two.txt");
    EXPECT_TRUE(Cur().modified);
}

TEST_F(WindowCmdsTest, NothingChangedEndsAtOnce) {
    Prepare(1, "a", "a.txt", false);
    Prepare(2, "b", "", false);
    EXPECT_EQ(Exit(""), KeyAltX);
    EXPECT_TRUE(SentinelStillWaiting());
    EXPECT_FALSE(ScreenShows("Lose Chainges?"));
}

TEST_F(WindowCmdsTest, EscAtTheFirstQuestionStillAsksTheSecond) {
    Prepare(1, "one", "one.txt", true);
    Prepare(2, "two", "two.txt", true);
    EXPECT_EQ(Exit(AnswerEsc + AnswerSave), 0);
    EXPECT_TRUE(SentinelStillWaiting());
    EXPECT_TRUE(Windows.windows[1].modified);
    EXPECT_FALSE(Windows.windows[2].modified);
    EXPECT_FALSE(Exists("one.txt"));
    EXPECT_EQ(ReadFile("two.txt"), std::string("two") + '\x1A');
}

TEST_F(WindowCmdsTest, ExitEverywhereEndsWithoutSaving) {
    Prepare(1, "one", "one.txt", true);
    Prepare(2, "two", "", true);
    Prepare(3, "three", "three.txt", true);
    EXPECT_EQ(Exit(AnswerExit + AnswerExit + AnswerExit), KeyAltX);
    EXPECT_TRUE(SentinelStillWaiting());
    EXPECT_FALSE(Exists("one.txt"));
    EXPECT_FALSE(Exists("three.txt"));
    EXPECT_TRUE(ScreenShows("Lose Chainges?"));
}

TEST_F(WindowCmdsTest, QuestionsTakeWindowsInOrderWhicheverIsCurrent) {
    // Window 3 is current; window 1 is asked first ("Exit"), then window 3
    // (the pick is back on "Save").
    Prepare(1, "one", "one.txt", true);
    Prepare(3, "three", "three.txt", true);
    Windows.currentWindow = 3;
    EXPECT_EQ(Exit(AnswerExit + AnswerSave), KeyAltX);
    EXPECT_TRUE(SentinelStillWaiting());
    EXPECT_FALSE(Exists("one.txt"));
    EXPECT_EQ(ReadFile("three.txt"), std::string("three") + '\x1A');
    EXPECT_EQ(Windows.currentWindow, 3);
}

TEST_F(WindowCmdsTest, ExitAutoSaveSavesNamedWindowsWithoutAsking) {
    Settings.exitAutoSave = true;
    Prepare(1, "one", "one.txt", true);
    Prepare(2, "same", "two.txt", false);
    Prepare(3, "three\r\n", "three.txt", true);
    EXPECT_EQ(Exit(""), KeyAltX);
    EXPECT_TRUE(SentinelStillWaiting());
    EXPECT_EQ(ReadFile("one.txt"), std::string("one") + '\x1A');
    EXPECT_FALSE(Exists("two.txt"));
    EXPECT_EQ(ReadFile("three.txt"), std::string("three\r\n") + '\x1A');
    EXPECT_FALSE(ScreenShows("Lose Chainges?"));
}

TEST_F(WindowCmdsTest, ExitAutoSaveOnAnUnnamedWindowAsksForAName) {
    struct Row {
        const char* name;
        const char* answer;  // key notation
    };
    const Row rows[] = {{"Esc", "<Esc>"}, {"empty name", "<Enter>"}, {"typed then Esc", "x<Esc>"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Restart();
        Settings.exitAutoSave = true;
        Prepare(1, "unnamed", "", true);
        Prepare(2, "two", "two.txt", true);
        EXPECT_EQ(Exit(r.answer), 0);
        EXPECT_TRUE(Windows.windows[1].modified);
        // The exit stopped at window 1: window 2 was not saved.
        EXPECT_TRUE(Windows.windows[2].modified);
        EXPECT_FALSE(Exists("two.txt"));
        EXPECT_FALSE(Exists("x"));
    }
}

TEST_F(WindowCmdsTest, ExitAutoSaveWithANameTypedSavesAndGoesOn) {
    Settings.exitAutoSave = true;
    Prepare(1, "unnamed", "", true);
    Prepare(2, "two", "two.txt", true);
    EXPECT_EQ(Exit("new.txt<Enter>"), KeyAltX);
    EXPECT_EQ(ReadFile("new.txt"), std::string("unnamed") + '\x1A');
    EXPECT_EQ(ReadFile("two.txt"), std::string("two") + '\x1A');
}

TEST_F(WindowCmdsTest, WriteErrorCancelsAndLaterWindowsAreNotSaved) {
    Settings.exitAutoSave = true;
    Prepare(1, "one", dir + "/no-such-dir/one.txt", true);
    Prepare(2, "two", "two.txt", true);
    const int bells = platform.bells;
    // One key answers the error's "(Press any key)"; the error display then
    // discards the keys typed ahead.
    EXPECT_EQ(Exit("k"), 0);
    EXPECT_TRUE(platform.input.empty());
    EXPECT_GT(platform.bells, bells);
    EXPECT_TRUE(Windows.windows[1].modified);
    EXPECT_TRUE(Windows.windows[2].modified);
    EXPECT_FALSE(Exists("two.txt"));
}

TEST_F(WindowCmdsTest, SaveAnswerThatFailsCancelsTheExit) {
    Prepare(1, "one", dir + "/no-such-dir/one.txt", true);
    Prepare(2, "two", "two.txt", true);
    EXPECT_EQ(Exit(AnswerSave + "k"), 0);
    EXPECT_TRUE(Windows.windows[1].modified);
    EXPECT_TRUE(Windows.windows[2].modified);
    EXPECT_FALSE(Exists("two.txt"));
}

TEST_F(WindowCmdsTest, PartlyReadWindowIsAskedEvenWithExitAutoSave) {
    // Saving such a window silently would cut its file to what was read.
    struct Row {
        const char* name;
        std::string answer;  // key notation
        KeyCode key;
        bool written;
    };
    // "Save" then asks whether the part may replace the whole file.
    const Row rows[] = {{"Save", AnswerSave + "y", KeyAltX, true},
                        {"Exit", AnswerExit, KeyAltX, false},
                        {"Esc", AnswerEsc, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Restart();
        Settings.exitAutoSave = true;
        WriteFile("big.txt", "the whole file, longer than the window");
        Prepare(1, "the start", "big.txt", true);
        Windows.windows[1].partiallyRead = true;
        Prepare(2, "two", "two.txt", true);
        EXPECT_EQ(Exit(r.answer), r.key);
        EXPECT_TRUE(SentinelStillWaiting());
        EXPECT_TRUE(ScreenShows("Lose Chainges?"));
        EXPECT_EQ(ReadFile("big.txt"), r.written
                                           ? std::string("the start") + '\x1A'
                                           : std::string("the whole file, longer than the window"));
        // Window 2 is not partly read: it is saved without a question.
        EXPECT_EQ(ReadFile("two.txt"), std::string("two") + '\x1A');
    }
}

}  // namespace
