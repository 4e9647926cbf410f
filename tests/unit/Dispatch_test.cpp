// The dispatcher and the main loop: unassigned keys, control characters typed
// as bytes, the wanted-column rule after every command, the commands that
// leave the store's gap where they edit, and how the loop ends.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/Dispatch.h"
#include "shell/Startup.h"
#include "shell/State.h"

namespace {

// Drives single keys and key sequences through the dispatcher and checks text, cursor, message row
// and bell. Tests that call Dispatch directly skip the key reader and can see what becomes of the
// key variable, while MainLoop reads queued keys itself. That variable is how a command answers
// the loop: it holds KeyAltX when the editor should end and 0 when the user cancels. SetText with
// true takes the bar in its text as the cursor position, and offsets count from 1.
constexpr const char* NoFunction = "This key has no function";

class DispatchTest : public EditorTest {
protected:
    // Row 25 without its trailing blanks.
    std::string MessageRow() const {
        std::string row = ScreenRow(25);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and the result is empty.
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    }

    // n lines, line i (1-based) holding `lengths[i-1]` letters, joined by CR LF.
    static std::string Lines(const std::vector<int>& lengths) {
        std::string t;
        for (size_t i = 0; i < lengths.size(); ++i) {
            if (i > 0) t += "\r\n";
            t += std::string(static_cast<size_t>(lengths[i]), static_cast<char>('a' + i % 26));
        }
        return t;
    }
};

TEST_F(DispatchTest, UnassignedKeysBeepAndSayNoFunction) {
    struct Row {
        const char* name;
        KeyCode key;
    };
    const Row rows[] = {
        {"Esc", KeyEsc},        {"F1 delivered", KeyF1},   {"Alt+I delivered", KeyAltI},
        {"Alt+Q", KeyAltQ},     {"Alt+H", KeyAltH},        {"Ctrl+F1", KeyCtrlF1},
        {"Alt+F10", KeyAltF10}, {"code 256", 256},         {"code 999", 999},
        {"Alt+B", KeyAltB},     {"Alt+Tab-like 421", 421},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ResetState();
        Settings.bell = true;
        SetText("one\r\nt|wo", true);
        const TextPos before = Cur().cursor;
        const int bells = platform.bells;
        EXPECT_FALSE(IsAssignedKey(r.key));
        KeyCode key = r.key;
        Dispatch(key);
        EXPECT_EQ(platform.bells, bells + 1);
        EXPECT_EQ(MessageRow(), NoFunction);
        EXPECT_EQ(Text(), "one\r\ntwo");
        EXPECT_FALSE(Cur().modified);
        EXPECT_EQ(Cur().cursor, before);
        EXPECT_EQ(key, r.key);
    }
}

TEST_F(DispatchTest, UnassignedKeyWithBellOffIsSilent) {
    Settings.bell = false;
    SetText("x");
    Press("<Esc>");
    EXPECT_EQ(platform.bells, 0);
    EXPECT_EQ(MessageRow(), NoFunction);
}

TEST_F(DispatchTest, HelpAndTableKeysPlayedFromAMacroReachTheDispatcher) {
    // Typed at the keyboard these two open the help and the character table;
    // held in a macro they come to the dispatcher, which has nothing for them.
    for (KeyCode code : {KeyF1, KeyAltI}) {
        SCOPED_TRACE(code);
        ResetState();
        SetText("abc");
        Macros.keys[3][1] = code;
        Macros.lengths[3] = 1;
        const int bells = platform.bells;
        Press("<M-3>");
        EXPECT_EQ(platform.bells, bells + 1);
        EXPECT_EQ(MessageRow(), NoFunction);
        EXPECT_EQ(Text(), "abc");
        EXPECT_EQ(Macros.PlayDepth, 0);
    }
}

TEST_F(DispatchTest, ControlKeysAreTypedAsTheirBytes) {
    struct Row {
        const char* name;
        KeyCode key;
    };
    const Row rows[] = {{"Ctrl+M", 13}, {"Ctrl+P", 16}, {"Ctrl+J", 10},   {"Ctrl+A", 1},
                        {"Ctrl+@", 0},  {"Ctrl+[", 27}, {"byte 255", 255}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ResetState();
        Settings.insertMode = true;
        SetText("ab|cd", true);
        Press({r.key});
        EXPECT_EQ(Text(), std::string("ab") + static_cast<char>(r.key) + "cd");
        EXPECT_EQ(Cur().cursor, PosAt(4));
        EXPECT_TRUE(Cur().modified);
    }
}

TEST_F(DispatchTest, CopyThenPasteAndInsertToggle) {
    Settings.insertMode = true;
    SetText("|word rest", true);
    Press("<F5><C-Right><F7><C-PgDn><F8>");
    EXPECT_EQ(Text(), "word restword ");
    Press("<Ins>");
    EXPECT_FALSE(Settings.insertMode);
    Press("<C-PgUp>W");
    EXPECT_EQ(Text(), "Word restword ");
    Press("<Ins>");
    EXPECT_TRUE(Settings.insertMode);
}

TEST_F(DispatchTest, PasteKeyInsertsThePastedText) {
    SetText("a|b", true);
    Input.PastedText = "x\r\ny";
    KeyCode key = KeyPaste;
    Dispatch(key);
    EXPECT_EQ(Text(), "ax\r\nyb");
}

TEST_F(DispatchTest, AboutLineOnAltZ) {
    SetText("text");
    Press("<M-z>");
    EXPECT_EQ(MessageRow(), AboutLine);
    EXPECT_NE(std::string(AboutLine).find("1.2"), std::string::npos);
    EXPECT_EQ(Text(), "text");
    EXPECT_FALSE(Cur().modified);
}

TEST_F(DispatchTest, PageDownOverAShortLineWalksBackOutToTheWantedColumn) {
    // Lines 1, 24 and 47 are one page apart; 24 is short.
    std::vector<int> lengths(50, 12);
    lengths[23] = 2;
    SetText(Lines(lengths));
    Press("<End><Left><Left>");  // column 11 of line 1
    ASSERT_EQ(Cur().cursor.column, 11);
    EXPECT_EQ(Cur().wantedColumn, 11);

    Press("<PgDn>");
    EXPECT_EQ(Cur().cursor.line, 24);
    EXPECT_EQ(Cur().cursor.column, 3);  // the end of "xx"
    EXPECT_EQ(Cur().wantedColumn, 11);

    Press("<PgDn>");
    EXPECT_EQ(Cur().cursor.line, 47);
    EXPECT_EQ(Cur().cursor.column, 11);

    Press("<PgUp>");
    EXPECT_EQ(Cur().cursor.line, 24);
    EXPECT_EQ(Cur().cursor.column, 3);
    Press("<PgUp>");
    EXPECT_EQ(Cur().cursor, PosAt(11));
}

TEST_F(DispatchTest, AnyOtherCommandResetsTheWantedColumn) {
    std::vector<int> lengths = {12, 2, 12, 12};
    struct Row {
        const char* name;
        KeyCode key;
    };
    const Row rows[] = {
        {"Left", KeyLeft}, {"End", KeyEnd},    {"Home", KeyHome},          {"letter", 'q'},
        {"Esc", KeyEsc},   {"Alt+Z", KeyAltZ}, {"Backspace", KeyBackspace}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ResetState();
        SetText(Lines(lengths));
        Press("<End><Left><Down>");  // column 12 wanted, line 2 holds two letters
        ASSERT_EQ(Cur().cursor.line, 2);
        ASSERT_EQ(Cur().wantedColumn, 12);
        Press({r.key});
        EXPECT_EQ(Cur().wantedColumn, Cur().cursor.column);
        const uint16_t column = Cur().cursor.column;
        Press("<Down>");
        EXPECT_EQ(Cur().cursor.line, 3);
        EXPECT_EQ(Cur().cursor.column, column);
    }
}

TEST_F(DispatchTest, WantedColumnStopsAtTheFinalByte) {
    SetText("abcdefgh\r\nab");
    Press("<End><Down>");
    EXPECT_EQ(Cur().cursor.offset, Cur().length);  // on the final 26
    EXPECT_EQ(Cur().cursor, PosAt(Cur().length));
    EXPECT_EQ(Cur().wantedColumn, 9);
}

TEST_F(DispatchTest, WantedColumnRuleActsOnTheWindowTheKeyWasFor) {
    // F9 switches windows; the rule still sets window 1's wanted column from
    // its own cursor and leaves window 2 alone.
    Windows.windowCount = 2;
    SetText("abc|def", true);
    Cur().wantedColumn = 9;
    Windows.windows[2].wantedColumn = 7;
    Press("<F9>");
    EXPECT_EQ(Windows.currentWindow, 2);
    EXPECT_EQ(Windows.windows[1].wantedColumn, 4);
    EXPECT_EQ(Windows.windows[2].wantedColumn, 7);
}

TEST_F(DispatchTest, CancelledExitLeavesKeyZero) {
    SetText("ab|cdef", true);
    Cur().modified = true;
    Cur().wantedColumn = 20;
    platform.PushKey(KeyEsc);  // the exit question
    KeyCode key = KeyAltX;
    Dispatch(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Cur().wantedColumn, Cur().cursor.column);
    EXPECT_TRUE(Cur().modified);
}

TEST_F(DispatchTest, ExitFromTheMainMenuActsLikeAltX) {
    // Shift+F10 opens the File menu; End picks its last item, "Exit".
    struct Row {
        const char* name;
        bool modified;
        const char* answers;  // key notation
        KeyCode key;
    };
    const Row rows[] = {{"nothing changed", false, "", KeyAltX},
                        {"changed, Esc at the question", true, "<Esc>", 0},
                        {"changed, Exit at the question", true, "<Down><Enter>", KeyAltX}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ResetState();
        platform.input.clear();
        PrepareMenus();
        SetText("text");
        Cur().modified = r.modified;
        Queue("<End><Enter>");
        Queue(r.answers);
        KeyCode key = KeyShiftF10;
        Dispatch(key);
        EXPECT_EQ(key, r.key);
        EXPECT_TRUE(platform.input.empty());
        EXPECT_EQ(Cur().modified, r.modified);
    }
}

TEST_F(DispatchTest, MainLoopEndsOnExitWithNothingChanged) {
    SetText("hello\r\nworld");
    Queue("<Down><End><M-x>z");
    MainLoop();
    EXPECT_FALSE(Prog.Hangup);
    EXPECT_EQ(Cur().cursor, PosAt(13));
    EXPECT_EQ(Text(), "hello\r\nworld");
    // The 'z' after Alt+X was never read.
    ASSERT_EQ(platform.input.size(), 1u);
    EXPECT_EQ(platform.input.front().key, 'z');
}

TEST_F(DispatchTest, MainLoopGoesOnAfterACancelledExitAndEndsOnHangup) {
    SetText("x");
    Queue("a<M-x><Esc>b");
    MainLoop();
    EXPECT_TRUE(Prog.Hangup);
    EXPECT_EQ(Text(), "abx");
    EXPECT_TRUE(Cur().modified);
}

TEST_F(DispatchTest, MainLoopShowsTheScreenBeforeWaiting) {
    SetText("first line");
    Queue("<End>");
    MainLoop();  // ends when the keys run dry
    EXPECT_EQ(platform.FrameRow(1).substr(0, 10), "first line");
}

// In a large text, typing, line breaks, deletions and the cursor keys leave
// the store's gap between the top row and the cursor, and so does the
// refresh after them: none of them moves the text after the cursor, so that
// a key typed in the middle costs what it costs in a small text. Any other
// command finds the text flat.
TEST_F(DispatchTest, TypingAndTheCursorKeysLeaveTheGapBetweenTheTopRowAndTheCursor) {
    SetOption(Opt("large-files", "on"));
    std::string text;
    for (int i = 1; text.size() < 150000; ++i)
        text += "line " + std::to_string(i) + " of a long text\r\n";
    SetText(text);
    SetCursor(static_cast<uint32_t>(text.size() / 2));
    struct Case {
        const char* keys;
        bool keepsGap;
    };
    const Case cases[] = {
        {"x", true},         {"<Left><Left>", true}, {"ab", true},       {"<Enter>", true},
        {"<BS><BS>", true},  {"<Del>", true},        {"<Tab>", true},    {"<Down><Down>x", true},
        {"<Up><End>", true}, {"<C-Right>", true},    {"<PgDn>", true},   {"<F5>", false},
        {"y", true},         {"<C-PgDn>z", true},    {"<C-PgUp>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const bool wasFlat = Cur().freeAt == FlatText;
        const std::string before = TextCopy(Cur(), 0, Cur().length + 1);
        Loop(c.keys);
        const VaviWindow& w = Cur();
        if (!c.keepsGap) {
            EXPECT_EQ(w.freeAt, FlatText);
            continue;
        }
        // No further back than a screen's rows above the top row (where a
        // scroll down leaves it), and not after the cursor.
        const std::string now = TextCopy(w, 0, w.length + 1);
        size_t bound = w.screenTop.offset - w.screenTop.column;  // before the top row's line
        for (int row = 0; row <= TextRowCount() && bound > 0 && bound != std::string::npos; ++row)
            bound = now.rfind('\r', bound - 1);
        if (bound == std::string::npos) bound = 0;
        // Flat only where that was the shorter move (the cursor nearer the
        // text's end than the rows above it), or where it was flat and the
        // keys changed nothing.
        if (w.freeAt == FlatText) {
            if (wasFlat && now == before) continue;
            EXPECT_LT(w.length - w.cursor.offset, w.cursor.offset - bound)
                << "the text was made flat";
            continue;
        }
        EXPECT_GE(w.freeAt, bound) << "the gap stands more than a screen above the top row";
        EXPECT_LE(w.freeAt, w.cursor.offset + 1) << "the gap stands after the cursor";
    }
}

}  // namespace
