#include <cstdio>
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

struct ElapsedCase {
    const char* name;
    TimeOfDay saved, now;
    uint16_t expected;
};

class KeyReaderTest : public EditorTest {
protected:
    // Makes the current window a changed, named text saved at `saved`.
    void ChangedNamedWindow(const TimeOfDay& saved) {
        SetText("hello");
        VaviWindow& w = Cur();
        w.fileName = dir + "/auto.txt";
        w.modified = true;
        w.saveHour = saved.hour;
        w.saveMinute = saved.minute;
        w.saveSecond = saved.second;
    }
    bool Saved() const { return ReadFile("auto.txt") == std::string("hello") + '\x1A'; }
};

}  // namespace

TEST_F(KeyReaderTest, ElapsedMinutesFollowsTheSixteenBitRule) {
    const ElapsedCase cases[] = {
        {"past midnight", {23, 50, 0, 0}, {0, 5, 0, 0}, 15},
        {"seconds not yet reached", {10, 0, 30, 0}, {10, 5, 10, 0}, 4},
        {"seconds reached", {10, 0, 30, 0}, {10, 5, 30, 0}, 5},
        {"clock set back wraps", {10, 30, 0, 0}, {10, 20, 0, 0}, 65526},
        {"same moment", {8, 15, 20, 0}, {8, 15, 20, 0}, 0},
        {"one second across the hour", {9, 59, 59, 0}, {10, 0, 0, 0}, 0},
        {"nearly a day", {0, 0, 0, 0}, {23, 59, 59, 0}, 1439},
        {"hundredths ignored", {12, 0, 0, 99}, {12, 1, 0, 0}, 1},
    };
    for (const ElapsedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ElapsedMinutes(c.now.hour, c.now.minute, c.now.second, c.saved.hour,
                                 c.saved.minute, c.saved.second),
                  c.expected);
    }
}

TEST_F(KeyReaderTest, TimedSaveOnlyForDueChangedNamedWholeWindows) {
    struct Case {
        const char* name;
        uint16_t interval;
        bool modified, named, partial;
        TimeOfDay saved, now;
        bool expectSaved;
    };
    const Case cases[] = {
        {.name = "due",
         .interval = 15,
         .modified = true,
         .named = true,
         .saved = {23, 50, 0, 0},
         .now = {0, 5, 0, 0},
         .expectSaved = true},
        {.name = "one minute short",
         .interval = 16,
         .modified = true,
         .named = true,
         .saved = {23, 50, 0, 0},
         .now = {0, 5, 0, 0}},
        {.name = "elapsed 4 of 5",
         .interval = 5,
         .modified = true,
         .named = true,
         .saved = {10, 0, 30, 0},
         .now = {10, 5, 10, 0}},
        {.name = "elapsed 5 of 5",
         .interval = 5,
         .modified = true,
         .named = true,
         .saved = {10, 0, 30, 0},
         .now = {10, 5, 30, 0},
         .expectSaved = true},
        {.name = "clock set back counts as due",
         .interval = 30,
         .modified = true,
         .named = true,
         .saved = {10, 30, 0, 0},
         .now = {10, 20, 0, 0},
         .expectSaved = true},
        {.name = "interval off",
         .interval = 0,
         .modified = true,
         .named = true,
         .saved = {1, 0, 0, 0},
         .now = {20, 0, 0, 0}},
        {.name = "unnamed",
         .interval = 1,
         .modified = true,
         .saved = {1, 0, 0, 0},
         .now = {20, 0, 0, 0}},
        {.name = "not modified",
         .interval = 1,
         .named = true,
         .saved = {1, 0, 0, 0},
         .now = {20, 0, 0, 0}},
        {.name = "only partly read",
         .interval = 1,
         .modified = true,
         .named = true,
         .partial = true,
         .saved = {1, 0, 0, 0},
         .now = {20, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        platform.input.clear();
        std::remove("auto.txt");
        ChangedNamedWindow(c.saved);
        Cur().modified = c.modified;
        if (!c.named) Cur().fileName.clear();
        Cur().partiallyRead = c.partial;
        Settings.autoSaveInterval = c.interval;
        platform.clock = c.now;
        // The check runs while the reader waits, before the key arrives.
        platform.PushTimeout();
        platform.PushKey('k');
        EXPECT_EQ(ReadKeyCode(), 'k');
        EXPECT_EQ(Saved(), c.expectSaved);
        if (c.expectSaved) { EXPECT_FALSE(Cur().modified); }
    }
}

TEST_F(KeyReaderTest, NoTimedSaveWhilePlaying) {
    ChangedNamedWindow({1, 0, 0, 0});
    Settings.autoSaveInterval = 1;
    platform.clock = {20, 0, 0, 0};
    Macros.keys[1][1] = 'm';
    Macros.lengths[1] = 1;
    Macros.PlayDepth = 1;
    Macros.MacroPlayStack[1] = {1, 1};
    EXPECT_EQ(ReadKeyCode(), 'm');
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(Cur().modified);
}

TEST_F(KeyReaderTest, PlayedKeysAreNotRecorded) {
    Macros.RecordingMacro = 2;
    Macros.keys[1][1] = 'p';
    Macros.keys[1][2] = 'q';
    Macros.lengths[1] = 2;
    Macros.PlayDepth = 1;
    Macros.MacroPlayStack[1] = {1, 1};
    EXPECT_EQ(ReadKeyCode(), 'p');
    EXPECT_EQ(Macros.PlayDepth, 1);
    EXPECT_EQ(ReadKeyCode(), 'q');
    // The used-up entry goes at once, not on the next call.
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_EQ(Macros.lengths[2], 0);
    platform.PushKey('r');
    EXPECT_EQ(ReadKeyCode(), 'r');
    ASSERT_EQ(Macros.lengths[2], 1);
    EXPECT_EQ(Macros.keys[2][1], 'r');
}

TEST_F(KeyReaderTest, UsedUpEntriesBelowTheTopGoTogether) {
    // Macro 1 ends in a call of macro 2: after macro 2's last key nothing is left.
    Macros.keys[1][1] = KeyAlt1 + 1;
    Macros.lengths[1] = 1;
    Macros.keys[2][1] = 'y';
    Macros.lengths[2] = 1;
    Macros.PlayDepth = 2;
    Macros.MacroPlayStack[1] = {1, 2};
    Macros.MacroPlayStack[2] = {2, 1};
    EXPECT_EQ(ReadKeyCode(), 'y');
    EXPECT_EQ(Macros.PlayDepth, 0);
}

TEST_F(KeyReaderTest, RecordingStopsWithErrorSixAtTheHundredAndFirstKey) {
    Macros.RecordingMacro = 4;
    for (int i = 0; i < MacroMaxKeys; ++i) platform.PushKey('a');
    platform.PushKey('b');  // the 101st
    platform.PushKey('z');  // acknowledges the error
    for (int i = 0; i < MacroMaxKeys; ++i) ASSERT_EQ(ReadKeyCode(), 'a');
    EXPECT_EQ(Macros.lengths[4], MacroMaxKeys);
    EXPECT_EQ(Macros.RecordingMacro, 4);
    int bells = platform.bells;
    EXPECT_EQ(ReadKeyCode(), 'b');  // still delivered
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(Macros.lengths[4], MacroMaxKeys);
    EXPECT_EQ(Macros.keys[4][MacroMaxKeys], 'a');
    EXPECT_GT(platform.bells, bells);
    EXPECT_TRUE(platform.input.empty());
}

TEST_F(KeyReaderTest, AltDIsNeitherRecordedNorCounted) {
    Macros.RecordingMacro = 1;
    Queue("a<M-d>");
    EXPECT_EQ(ReadKeyCode(), 'a');
    EXPECT_EQ(ReadKeyCode(), KeyAltD);
    EXPECT_EQ(Macros.lengths[1], 1);
}

TEST_F(KeyReaderTest, HelpAndCharacterTableNeverReachTheCaller) {
    struct Case {
        const char* name;
        const char* keys;  // key notation
        uint16_t expected;
        const char* recorded;  // key notation
    };
    const Case cases[] = {
        {"F1, Esc on the first page", "<F1><Esc>q", 'q', "q"},
        {"F1 through three pages", "<F1>xyzq", 'q', "q"},
        {"F1 twice", "<F1><Esc><F1><Esc><Home>", KeyHome, "<Home>"},
        {"table, the letter a", "<M-i><Down><Down><Down><Right><Enter>", 97, "a"},
        {"table left with Esc", "<M-i><Esc>b", 'b', "b"},
        {"table at once", "<M-i><Enter>", 0, "<C-@>"},
        {"help then table", "<F1><Esc><M-i><Right><Enter>", 1, "<C-a>"},
        {"table then help", "<M-i><Esc><F1><Esc>c", 'c', "c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetState();
        platform.input.clear();
        Macros.RecordingMacro = 1;
        Queue(c.keys);
        EXPECT_EQ(ReadKeyCode(), c.expected);
        EXPECT_TRUE(platform.input.empty());
        std::vector<KeyCode> recorded(Macros.keys[1] + 1, Macros.keys[1] + 1 + Macros.lengths[1]);
        EXPECT_EQ(recorded, KeysOf(c.recorded));
    }
}

TEST_F(KeyReaderTest, PasteIsDeliveredButNotRecorded) {
    Macros.RecordingMacro = 1;
    platform.PushPaste("one\r\ntwo");
    EXPECT_EQ(ReadKeyCode(), KeyPaste);
    EXPECT_EQ(Input.PastedText, "one\r\ntwo");
    EXPECT_EQ(Macros.lengths[1], 0);
}

TEST_F(KeyReaderTest, RawReaderSkipsPastesAndTimeouts) {
    platform.PushPaste("zz");
    platform.PushTimeout();
    platform.PushKey(KeyF1);
    // No help here: the raw reader hands F1 over as it is.
    EXPECT_EQ(ReadBiosKey(), KeyF1);
}

TEST_F(KeyReaderTest, EveryKeyMakesTheStatusLineDue) {
    Screen.StatusLineDue = false;
    platform.PushKey('a');
    ReadKeyCode();
    EXPECT_TRUE(Screen.StatusLineDue);
}

TEST_F(KeyReaderTest, ScreenIsShownBeforeWaiting) {
    CellAt(5, 3) = Cell{'W', 0x1E};
    platform.PushTimeout();
    platform.PushKey('a');
    EXPECT_EQ(ReadKeyCode(), 'a');
    EXPECT_GT(platform.presents, 0);
    EXPECT_EQ(platform.frame[2 * ScreenCols + 4].ch, 'W');
}

TEST_F(KeyReaderTest, FlushKeyboardDiscardsWaitingKeysOnly) {
    Queue("abc");
    platform.PushTimeout();
    platform.PushKey('d');
    FlushKeyboard();
    EXPECT_FALSE(Prog.Hangup);
    EXPECT_EQ(ReadBiosKey(), 'd');
}

TEST_F(KeyReaderTest, HangupTurnsEveryReadIntoEsc) {
    // The scripted keyboard running dry is the terminal going away.
    EXPECT_EQ(ReadKeyCode(), KeyEsc);
    EXPECT_TRUE(Prog.Hangup);
    platform.PushKey('a');
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(ReadBiosKey(), KeyEsc);
    EXPECT_EQ(ReadKeyCode(), KeyEsc);
    EXPECT_EQ(platform.input.size(), 1u);
}

TEST_F(KeyReaderTest, HangupWhileRecordingLeavesNoKeyInTheMacro) {
    Macros.RecordingMacro = 4;
    platform.PushKey('a');
    EXPECT_EQ(ReadKeyCode(), 'a');
    EXPECT_EQ(ReadKeyCode(), KeyEsc);  // the keyboard ran dry: the terminal is gone
    EXPECT_TRUE(Prog.Hangup);
    EXPECT_EQ(Macros.lengths[4], 1);
    EXPECT_EQ(Macros.keys[4][1], 'a');
}

TEST_F(KeyReaderTest, KeyWaitingSeesTheKeyboard) {
    EXPECT_FALSE(KeyWaiting());
    platform.PushKey('a');
    EXPECT_TRUE(KeyWaiting());
}
