#include <cstdio>
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "input/KeyNames.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

struct ElapsedCase {
    const char* name;
    TimeOfDay saved, now;
    // Sixteen bits wide like the rule itself, so that a wrapped difference can be written down as
    // 65526.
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
    // A save writes the text followed by the byte 0x1A, so the comparison covers that end byte
    // too.
    bool Saved() const { return ReadFile("auto.txt") == std::string("hello") + '\x1A'; }
};

}  // namespace

// Whole minutes count, and one is taken off while the seconds are not reached: 10:00:30 to
// 10:05:10 is 4. From 23:50 to 0:05 the day change is allowed for and gives 15, but 10:30 back to
// 10:20 is -10, which wraps to 65536 - 10 = 65526.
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
        // The current time goes first and the saved time second; swapped, the results would wrap.
        EXPECT_EQ(ElapsedMinutes(c.now.hour, c.now.minute, c.now.second, c.saved.hour,
                                 c.saved.minute, c.saved.second),
                  c.expected);
    }
}

// The save needs all of these at once: a nonzero interval, a modified, named and wholly read
// window, and elapsed minutes that reach the interval. With 15 minutes gone, interval 15 saves and
// 16 does not. A clock set back wraps to a huge elapsed time and therefore saves.
TEST_F(KeyReaderTest, TimedSaveOnlyForDueChangedNamedWholeWindows) {
    struct Case {
        const char* name;
        uint16_t interval;
        bool modified, named, partial;
        TimeOfDay saved, now;
        bool expectSaved;
    };
    // Fields left out of a case are false, so a case without .named or .expectSaved means unnamed
    // or no save.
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
        // A file left by an earlier case would satisfy Saved, so it has to go first.
        std::remove("auto.txt");
        ChangedNamedWindow(c.saved);
        Cur().modified = c.modified;
        if (!c.named) Cur().fileName.clear();
        Cur().partiallyRead = c.partial;
        Settings.autoSaveInterval = c.interval;
        platform.clock = c.now;
        // The check runs while the reader waits, before the key arrives.
        platform.PushTimeout();
        // The key after the timeout ends the wait; without it the read would end in a hangup
        // instead of 'k'.
        platform.PushKey('k');
        EXPECT_EQ(ReadKeyCode(), 'k');
        EXPECT_EQ(Saved(), c.expectSaved);
        if (c.expectSaved) { EXPECT_FALSE(Cur().modified); }
    }
}

// Nineteen hours have passed with an interval of one minute, so the save is long due; a key that
// comes from a macro still does not trigger it.
TEST_F(KeyReaderTest, NoTimedSaveWhilePlaying) {
    ChangedNamedWindow({1, 0, 0, 0});
    Settings.autoSaveInterval = 1;
    platform.clock = {20, 0, 0, 0};
    Macros.keys[1][1] = 'm';
    Macros.lengths[1] = 1;
    Macros.PlayDepth = 1;
    // An entry holds the macro's number and the position of its next key, counted from 1.
    Macros.MacroPlayStack[1] = {1, 1};
    EXPECT_EQ(ReadKeyCode(), 'm');
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(Cur().modified);
}

// Macro 1 plays while macro 2 is being recorded. Its keys must not be copied into macro 2, yet
// recording stays on, so the typed 'r' becomes the first recorded key.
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
    // Position 2 is past macro 1's single key, so this entry is already used up while it lies
    // under macro 2. Reading 'y' must therefore take the depth from 2 to 0 in one call.
    Macros.MacroPlayStack[1] = {1, 2};
    Macros.MacroPlayStack[2] = {2, 1};
    EXPECT_EQ(ReadKeyCode(), 'y');
    EXPECT_EQ(Macros.PlayDepth, 0);
}

// The full macro keeps its keys and the extra one is delivered but not stored. The error display
// takes a key of its own, so 'z' has to be queued behind 'b', and the empty input at the end shows
// that it was used.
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
        {"F1 through the four pages", "<F1>wxyzq", 'q', "q"},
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

// A paste arrives as the single code KeyPaste, with its text, line breaks unchanged, in
// Input.PastedText.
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
    // Cleared first, so that only the read can have set it.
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
    // CellAt counts column and row from 1, the frame from 0: column 5, row 3 is (3 - 1) *
    // ScreenCols + (5 - 1).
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
    // A hangup is final: a key that arrives later is neither reported nor read, and stays in the
    // queue.
    platform.PushKey('a');
    EXPECT_FALSE(KeyWaiting());
    EXPECT_EQ(ReadBiosKey(), KeyEsc);
    EXPECT_EQ(ReadKeyCode(), KeyEsc);
    EXPECT_EQ(platform.input.size(), 1u);
}

// The KeyEsc made up for the hangup is not a typed key, so the macro ends with 'a'.
TEST_F(KeyReaderTest, HangupWhileRecordingLeavesNoKeyInTheMacro) {
    Macros.RecordingMacro = 4;
    platform.PushKey('a');
    EXPECT_EQ(ReadKeyCode(), 'a');
    EXPECT_EQ(ReadKeyCode(), KeyEsc);  // the keyboard ran dry: the terminal is gone
    EXPECT_TRUE(Prog.Hangup);
    EXPECT_EQ(Macros.lengths[4], 1);
    EXPECT_EQ(Macros.keys[4][1], 'a');
}

// Asking with an empty keyboard is not a hangup; otherwise the key pushed next would not be seen.
TEST_F(KeyReaderTest, KeyWaitingSeesTheKeyboard) {
    EXPECT_FALSE(KeyWaiting());
    platform.PushKey('a');
    EXPECT_TRUE(KeyWaiting());
}

// The selecting Shift keys reach only the main loop as themselves, and there
// only with keys = common or from a macro, which recorded them selecting.
TEST_F(KeyReaderTest, ShiftKeysArriveAsTheKeysWithoutShiftWhereTheyDoNotSelect) {
    const struct {
        const char* name;
        bool common;
        bool played;
        bool command;          // read by ReadCommandKey, the main loop's reader
        const char* expected;  // the key handed on for Shift+Ctrl+Home
    } rows[] = {
        {"typed, editor's keys, main loop", false, false, true, "<C-Home>"},
        {"typed, editor's keys, prompt", false, false, false, "<C-Home>"},
        {"typed, common keys, main loop", true, false, true, "<S-C-Home>"},
        {"typed, common keys, prompt", true, false, false, "<C-Home>"},
        {"played, editor's keys, main loop", false, true, true, "<S-C-Home>"},
        {"played, editor's keys, prompt", false, true, false, "<C-Home>"},
        {"played, common keys, prompt", true, true, false, "<C-Home>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ResetState();
        platform.input.clear();
        if (row.common) SetOption(Opt("keys", "common"));
        Macros.RecordingMacro = 3;
        if (row.played) {
            Macros.keys[1][1] = KeyShiftCtrlHome;
            Macros.lengths[1] = 1;
            Macros.PlayDepth = 1;
            Macros.MacroPlayStack[1] = {1, 1};
        } else {
            Queue("<S-C-Home>");
        }
        EXPECT_EQ(KeyName(row.command ? ReadCommandKey() : ReadKeyCode()), row.expected);
        // A key typed is recorded as it was handed on.
        if (!row.played) {
            ASSERT_EQ(Macros.lengths[3], 1);
            EXPECT_EQ(KeyName(Macros.keys[3][1]), row.expected);
            EXPECT_TRUE(Input.keyRecorded);
        }
    }
    // The raw reader of the help pages and the table never hands one on.
    SetOption(Opt("keys", "common"));
    Queue("<S-Right>");
    EXPECT_EQ(KeyName(ReadBiosKey()), "<Right>");
}

// The two turnings of the key reader hold together, whichever comes first and
// also for the key read after the help: Shift keys become the keys without
// Shift where they do not select, and a character beyond the code page
// becomes for a byte window the code page byte of its glyph (a heart is 03h)
// or KeyNotInCharSet.
TEST_F(KeyReaderTest, ShiftKeysAndCharactersBeyondTheCodePageInEitherOrder) {
    const KeyCode heart = KeyUnicode | 0x2665, zhong = KeyUnicode | 0x4E2D;
    const struct {
        const char* name;
        bool common, utf8;
        std::vector<KeyCode> expected;  // for <S-Left>, a heart, <S-Right>, a CJK character
    } rows[] = {
        {"editor's keys, byte window", false, false, {KeyLeft, 3, KeyRight, KeyNotInCharSet}},
        {"common keys, byte window",
         true,
         false,
         {KeyShiftLeft, 3, KeyShiftRight, KeyNotInCharSet}},
        {"editor's keys, UTF-8 window", false, true, {KeyLeft, heart, KeyRight, zhong}},
        {"common keys, UTF-8 window", true, true, {KeyShiftLeft, heart, KeyShiftRight, zhong}},
    };
    for (const auto& row : rows)
        for (const std::string before : {"", "<F1><Esc>"}) {
            SCOPED_TRACE(std::string(row.name) + (before.empty() ? "" : ", after the help"));
            ResetState();
            platform.input.clear();
            if (row.common) SetOption(Opt("keys", "common"));
            Cur().format.utf8 = row.utf8;
            Queue(before + "<S-Left>" + before + "\xE2\x99\xA5" + before + "<S-Right>" + before +
                  "\xE4\xB8\xAD");
            std::vector<KeyCode> got;
            for (size_t i = 0; i < row.expected.size(); ++i) got.push_back(ReadCommandKey());
            EXPECT_EQ(KeyNames(got), KeyNames(row.expected));
            EXPECT_TRUE(platform.input.empty());
        }
}

// A terminal that shows no UTF-8 is told of once, where the main loop waits
// for a key with row 25 free, whether the platform knew it before the wait
// (and the start-up had no room for it) or learnt it while the editor
// waited; a message on the row keeps it until its key. A terminal that shows
// UTF-8 is never mentioned.
TEST_F(KeyReaderTest, ATerminalWithoutUtf8IsToldOfOnceWhenRowTwentyFiveIsFree) {
    const struct {
        const char* name;
        bool showsUtf8;       // what the platform knows before the first wait
        bool news;            // it learns otherwise at the first wait
        const char* message;  // on row 25 before the first wait, "" for none
        int saidAt;           // the wait that says it: 1, 2, or 0 for none
    } rows[] = {
        {"known before the wait", false, false, "", 1},
        {"learnt while waiting", true, true, "", 1},
        {"learnt while a message holds the row", true, true, "Setup saved as WYN.DAT", 2},
        {"known while a message holds the row", false, false, "Setup saved as WYN.DAT", 2},
        {"a terminal that shows UTF-8", true, false, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ResetState();
        platform.input.clear();
        platform.showsUtf8 = row.showsUtf8;
        Screen.StatusLineDue = true;
        if (row.message[0] != '\0') ShowMessage(row.message);
        if (row.news) platform.PushTerminalNews();
        // Three waits, a key after each of the first two.
        for (int wait = 1; wait <= 3; ++wait) {
            SCOPED_TRACE(wait);
            platform.PushTimeout();
            Loop("");
            const bool said = FrameRow(25).rfind(NoUtf8Message, 0) == 0;
            EXPECT_EQ(said, wait == row.saidAt) << FrameRow(25);
            if (wait == 1 && row.message[0] != '\0') {
                EXPECT_EQ(FrameRow(25).rfind(row.message, 0), 0u) << FrameRow(25);
            }
            if (wait < 3) Loop("x");
        }
        EXPECT_EQ(Text(), "xx");
    }
}

TEST_F(KeyReaderTest, ATerminalLearntWithoutUtf8DuringAPromptIsToldOfAfterIt) {
    platform.PushKeys(KeysOf("<F3>"));
    platform.PushTerminalNews();
    // The load prompt waits for more after "ab": the terminal then goes.
    Loop("ab");
    EXPECT_NE(FrameRow(25).find("ab"), std::string::npos) << FrameRow(25);
    EXPECT_EQ(FrameRow(25).find("UTF-8"), std::string::npos) << FrameRow(25);
    platform.PushTimeout();
    Loop("");
    EXPECT_EQ(FrameRow(25), NoUtf8Message);
}
