// Undo and redo through the dispatcher: every changing command taken back and
// done again, what one step is (typed runs, macro playbacks, replace-all),
// the modified flag, the bound of the history, and Alt+L.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "input/Macros.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/State.h"
#include "vavi/Blocks.h"

namespace {

// Each test drives the dispatcher with keys and reads the result back from the current window:
// Now() takes a snapshot before and after a command, and ExpectState() compares the window with
// such a snapshot once Alt+U or Alt+O has run. Text offsets in this fixture count from 1, so a
// cursor at the end of "abc" has offset 4.
class UndoTest : public EditorTest {
protected:
    struct State {
        std::string text;
        TextPos cursor;
        uint32_t mark = 0;
        bool modified = false;
    };

    State Now() const {
        const VaviWindow& w = Cur();
        return State{Text(), w.cursor, w.mark, w.modified};
    }

    // Offset, line and column are compared apart, because a step that restores the right offset
    // but leaves an old line number would otherwise pass. The checks are EXPECTs, so one failure
    // still reports the other fields.
    void ExpectState(const State& want, const char* what) const {
        SCOPED_TRACE(what);
        const State got = Now();
        EXPECT_EQ(got.text, want.text);
        EXPECT_EQ(got.cursor.offset, want.cursor.offset);
        EXPECT_EQ(got.cursor.line, want.cursor.line);
        EXPECT_EQ(got.cursor.column, want.cursor.column);
        EXPECT_EQ(got.mark, want.mark);
        EXPECT_EQ(got.modified, want.modified);
    }

    // Both go through the key dispatcher instead of calling the history directly, so whatever the
    // dispatcher does around a command, such as ending a typed run, is part of the test.
    void Undo() { Press("<M-u>"); }
    void Redo() { Press("<M-o>"); }
};

struct CommandRow {
    const char* name;
    std::string text;  // '|' marks the cursor
    // Counted from 1 within the row's own text, with the '|' left out. In "one\r\ntw|o" the mark 7
    // is the 'w', and the cursor stands at 8. It may lie before the cursor or after it.
    uint32_t mark;     // 0 = no block
    const char* keys;  // key notation
    uint16_t wrapLength = 0;
    bool overwrite = false;
    std::string pasteBuffer = {};    // F8's bytes
    std::string terminalPaste = {};  // pasted by the terminal after the keys
};

TEST_F(UndoTest, EveryChangingCommandUndoesAndRedoes) {
    WriteFile("ins.txt", "inserted\r\nfile");
    const std::vector<CommandRow> rows = {
        {"typed character", "ab|c\r\n", 0, "x"},
        {"typed character overwriting", "ab|c\r\n", 0, "x", 0, true},
        {"Ctrl+Z types byte 26", "ab|c", 0, "<C-z>"},
        {"typed character wrapping", "aaaa bbbbb|", 0, "b", 10},
        {"Enter", "  ab|cd\r\nxy", 0, "<Enter>"},
        {"Tab", "one two\r\nab|cd", 0, "<Tab>"},
        {"Del of a CR LF", "ab|\r\ncd", 0, "<Del>"},
        {"Backspace over a CR LF", "ab\r\n|cd", 0, "<BS>"},
        {"Alt+W", "one |two three", 0, "<M-w>"},
        {"Alt+Y", "one\r\ntw|o\r\nthree", 0, "<M-y>"},
        {"Alt+Y with the mark in the line", "one\r\ntw|o\r\nthree", 7, "<M-y>"},
        {"Alt+C", "  centre| me  \r\nnext", 0, "<M-c>", 30},
        {"Alt+J", "right| \r\nnext", 0, "<M-j>", 30},
        {"Alt+F", "|a paragraph of words\r\nthat is formatted again\r\nby Alt+F\r\n\r\nend", 0,
         "<M-f>", 12},
        {"Alt+T", "Mixed| Case", 1, "<M-t>"},
        {"F6 cut", "abc|def", 2, "<F6>"},
        {"Shift+F6 delete block", "abc|def", 6, "<S-F6>"},
        {"F8 paste", "ab|cd", 0, "<F8>", 0, false, "PASTE\r\n"},
        {"F8 paste between CR and LF", "ab\r|\ncd", 0, "<F8>", 0, false, "xy"},
        {"Shift+F4 with query, one of two found", "|foo foo foo", 0,
         "<S-F4>foo<Enter>barbaz<Enter><Enter>YN"},
        {"Shift+F4 no query", "|foo x foo\r\nfoo", 0, "<S-F4>foo<Enter>b<Enter>N<Enter>"},
        {"Shift+F3 insert file", "ab|cd", 0, "<S-F3>ins.txt<Enter>"},
        {"terminal paste", "ab|cd", 0, "", 0, false, "", "pasted\r\ntext"},
    };
    // As they stand, and with large-files = on after 70 KB and 300 KB of
    // lines: offsets and lines past 65,535 in the records.
    for (const TextPrefix& prefix : LargeTextPrefixes())
        for (const CommandRow& row : rows) {
            SCOPED_TRACE(prefix.name);
            SCOPED_TRACE(row.name);
            ResetState();
            PrepareMenus();
            // The row's text comes after the prefix, so the mark and the screen top have to move
            // by the prefix's length. With a prefix of 70,000 bytes the mark 7 would become
            // 70,007.
            const auto shift = static_cast<uint32_t>(prefix.bytes.size());
            // Set after ResetState() and before SetText(), so that the option is on when the long
            // text goes in.
            if (shift != 0) SetOption(Opt("large-files", "on"));
            Settings.wrapLength = row.wrapLength;
            Settings.insertMode = !row.overwrite;
            SetText(prefix.bytes + row.text, true);
            if (row.text.find('|') == std::string::npos) SetCursor(shift + 1);
            Cur().screenTop = PosAt(shift + 1);
            // Zero has to stay zero, as it means there is no block; adding the shift to it would
            // make a mark at the last byte of the prefix.
            Cur().mark = row.mark == 0 ? 0 : row.mark + shift;
            Paste.length = static_cast<uint32_t>(row.pasteBuffer.size());
            for (size_t i = 0; i < row.pasteBuffer.size(); ++i)
                Paste.bytes[i] = static_cast<uint8_t>(row.pasteBuffer[i]);
            const State before = Now();
            // Queued before Press(), which works through the waiting input. The terminal paste row
            // has no keys, so the paste is then all there is to handle.
            if (!row.terminalPaste.empty()) platform.PushPaste(row.terminalPaste);
            Press(row.keys);
            const State after = Now();
            // A command that did nothing would leave no step of its own, and the undo below would
            // then be tested on nothing.
            ASSERT_NE(after.text, before.text) << "the command changed nothing";
            ASSERT_TRUE(after.modified);
            Undo();
            ExpectState(before, "after Alt+U");
            Redo();
            ExpectState(after, "after Alt+O");
            // The second undo shows that the redo put the step back where Alt+U finds it, with its
            // contents intact.
            Undo();
            ExpectState(before, "after Alt+U again");
        }
}

// The blanks after a word belong to its run, so the typed text falls into "one ", "two  " and
// "three", and three undos empty it.
TEST_F(UndoTest, TypingUndoesAWordAtATime) {
    SetText("");
    Type("one two  three");
    Undo();
    EXPECT_EQ(Text(), "one two  ");
    Undo();
    EXPECT_EQ(Text(), "one ");
    Undo();
    EXPECT_EQ(Text(), "");
    // Reaching either end of the history shows a message but must not ring, so the count taken
    // here is compared again after the last redo.
    const int bells = platform.bells;
    Undo();
    ExpectMessage("Nothing to undo");
    EXPECT_EQ(platform.bells, bells);
    Redo();
    Redo();
    Redo();
    EXPECT_EQ(Text(), "one two  three");
    // The text has 14 characters and offsets start at 1, so 15 is the place just after the last
    // one.
    EXPECT_EQ(Cur().cursor.offset, 15);
    Redo();
    ExpectMessage("Nothing to redo");
    EXPECT_EQ(platform.bells, bells);
}

TEST_F(UndoTest, TypedLineBreakEndsTheRunAndBelongsToIt) {
    SetText("");
    Type("ab\rcd");  // byte 13 typed as a character (Alt+I, a macro)
    Undo();
    EXPECT_EQ(Text(), "ab\r");
    Undo();
    EXPECT_EQ(Text(), "");
}

// If the run went on across the key in between, the single undo would take "ab" away together with
// "cd", and the text would not match the one noted after the key.
TEST_F(UndoTest, AnyOtherCommandEndsTheRun) {
    const std::vector<std::pair<const char*, const char*>> between = {
        {"Enter", "<Enter>"},
        {"Left", "<Left>"},
        {"Right at the end", "<Right>"},
        {"F5", "<F5>"},
        {"Alt+L to the same line", "<M-l><Enter>"},
        {"an unassigned key", "<Esc>"},
    };
    for (const auto& [name, keys] : between) {
        SCOPED_TRACE(name);
        ResetState();
        SetText("");
        Type("ab");
        Press(keys);
        const std::string middle = Text();
        // Left and Alt+L leave the cursor before the end, so it is put back there by assignment.
        // Pressing a key for it would add another command to the one under test. The length is
        // itself the offset just after the last character, 3 for "ab".
        Cur().cursor = PosAt(Cur().length);
        Type("cd");
        Undo();
        EXPECT_EQ(Text(), middle);
    }
}

// The sixth b is the eleventh character and passes the wrap length of 10, so the blank gives way
// to a CR LF. That break is recorded with the typed run: one undo removes the b's and brings the
// blank back.
TEST_F(UndoTest, WordWrapBelongsToTheTypedCharactersStep) {
    Settings.wrapLength = 10;
    SetText("");
    Type("aaaa bbbbbbb");
    ASSERT_EQ(Text(), "aaaa\r\nbbbbbbb");
    Undo();
    EXPECT_EQ(Text(), "aaaa ");
    Redo();
    EXPECT_EQ(Text(), "aaaa\r\nbbbbbbb");
    // Four a's, two bytes of line end and seven b's make 13 bytes, so the cursor belongs at 14.
    EXPECT_EQ(Cur().cursor, PosAt(14));
}

// The macro mixes typing, Enter, Alt+Y and Del, which are steps of their own when pressed by hand.
// During a playback they have to be gathered into one, so the second undo already finds nothing.
TEST_F(UndoTest, MacroPlaybackIsOneStep) {
    SetText("first\r\nsecond|\r\nthird", true);
    const State before = Now();
    const std::vector<KeyCode> macro = KeysOf("xy z<Enter><Home><Up><M-y><Down><Del><C-PgDn>end");
    // The key slots of a macro count from 1 while the vector counts from 0. The length stored
    // below is the plain number of keys.
    for (size_t i = 0; i < macro.size(); ++i) Macros.keys[3][i + 1] = macro[i];
    Macros.lengths[3] = static_cast<uint16_t>(macro.size());
    Press("<M-3>");
    const State after = Now();
    ASSERT_NE(after.text, before.text);
    Undo();
    ExpectState(before, "one undo");
    Undo();
    ExpectMessage("Nothing to undo");
    Redo();
    ExpectState(after, "one redo");
    // Typing right after the playback is a step of its own.
    Type("more");
    Undo();
    ExpectState(after, "typing after the playback");
}

// Four finds on two lines each grow by three bytes, so every later find has moved by the time it
// is replaced. One undo has to put all four back, and the cursor too.
TEST_F(UndoTest, ReplaceAllWithoutQueryIsOneStep) {
    SetText("|a foo b foo\r\nfoo foo", true);
    const State before = Now();
    Press("<S-F4>foo<Enter>barbar<Enter>N<Enter>");
    ASSERT_EQ(Text(), "a barbar b barbar\r\nbarbar barbar");
    const State after = Now();
    Undo();
    ExpectState(before, "undo");
    Undo();
    ExpectMessage("Nothing to undo");
    Redo();
    ExpectState(after, "redo");
}

// The history has to know which of its places is the text on disk. Leaving that place in either
// direction sets the flag and coming back clears it: here "base1" is the saved text, while "base"
// before it and "base12" after it are modified.
TEST_F(UndoTest, ModifiedFollowsTheSavedText) {
    WriteFile("a.txt", "base");
    Press("<F3>a.txt<Enter>");
    ASSERT_EQ(Text(), "base");
    Cur().cursor = PosAt(5);
    Type("1");
    Press("<F2>");
    ASSERT_FALSE(Cur().modified);
    ASSERT_EQ(ReadFile("a.txt").substr(0, 5), "base1");
    Type("2");  // a run of its own: the save ended the one before
    EXPECT_TRUE(Cur().modified);
    Undo();
    EXPECT_EQ(Text(), "base1");
    EXPECT_FALSE(Cur().modified);
    Undo();
    EXPECT_EQ(Text(), "base");
    EXPECT_TRUE(Cur().modified);
    Redo();
    EXPECT_FALSE(Cur().modified);
    Redo();
    EXPECT_TRUE(Cur().modified);
    // A new change after an undo drops the saved text's step as well.
    Undo();
    // This second undo goes back past the save, so the typing that follows discards the step
    // leading to "base1". The text "base" then counts as modified although it is what was loaded,
    // since the file now holds "base1", and no redo can reach the saved text.
    Undo();
    Type("x");
    Undo();
    EXPECT_EQ(Text(), "base");
    EXPECT_TRUE(Cur().modified);
    Redo();
    Redo();
    ExpectMessage("Nothing to redo");
    EXPECT_EQ(Text(), "basex");
}

// With "ab<F2>c" the playback is one step from the empty text to "abc". The saved "ab" lies inside
// that step, so the flag stays set on both sides of it.
TEST_F(UndoTest, SaveInsideAMacroPlayback) {
    // A save at the end of the playback is the text after its step; a save in
    // the middle of it is a text no undo or redo comes back to.
    struct Row {
        const char* name;
        const char* macro;  // key notation
        bool modifiedAfterRedo;
    };
    const std::vector<Row> rows = {
        {"saved last", "ab<F2>", false},
        {"saved in the middle", "ab<F2>c", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResetState();
        WriteFile("m.txt", "");
        Press("<F3>m.txt<Enter>");
        const std::vector<KeyCode> macro = KeysOf(row.macro);
        for (size_t i = 0; i < macro.size(); ++i) Macros.keys[1][i + 1] = macro[i];
        Macros.lengths[1] = static_cast<uint16_t>(macro.size());
        Press("<M-1>");
        ASSERT_EQ(ReadFile("m.txt").substr(0, 2), "ab");
        Undo();
        EXPECT_EQ(Text(), "");
        // The empty text was the loaded one, but the playback has since written "ab" to the file,
        // so going back to it is a change.
        EXPECT_TRUE(Cur().modified);
        Redo();
        EXPECT_EQ(Cur().modified, row.modifiedAfterRedo);
    }
}

// The flag follows the place in the history and not a comparison of texts: after the Backspace the
// text equals the loaded one and still counts as modified, while two undos reach the loaded place
// itself.
TEST_F(UndoTest, UndoBackToTheLoadedTextIsUnmodified) {
    SetText("abc|", true);
    Type("d");
    Press("<BS>");
    ASSERT_EQ(Text(), "abc");
    EXPECT_TRUE(Cur().modified);
    Undo();
    EXPECT_EQ(Text(), "abcd");
    EXPECT_TRUE(Cur().modified);
    Undo();
    EXPECT_EQ(Text(), "abc");
    EXPECT_FALSE(Cur().modified);
}

// Were the old step kept, the redo would insert "ab" into a text it was not recorded for.
TEST_F(UndoTest, NewChangeAfterUndoDropsTheRedo) {
    SetText("");
    Type("ab");
    Undo();
    Type("c");
    Redo();
    ExpectMessage("Nothing to redo");
    EXPECT_EQ(Text(), "c");
}

// Recorded steps hold places in the text they were made in, so they must go when F3 or Alt+N puts
// another text into the window.
TEST_F(UndoTest, LoadAndNewStartAfresh) {
    WriteFile("a.txt", "file text");
    SetText("");
    Type("typed");
    Press("<F2>b.txt<Enter>");  // unnamed: asks for a name
    ASSERT_FALSE(Cur().modified);
    Press("<F3>a.txt<Enter>");
    ASSERT_EQ(Text(), "file text");
    Undo();
    ExpectMessage("Nothing to undo");
    EXPECT_EQ(Text(), "file text");
    Type("x");
    Press("<F2><M-n>");
    ASSERT_EQ(Text(), "");
    Undo();
    ExpectMessage("Nothing to undo");
}

TEST_F(UndoTest, EachWindowHasItsOwnHistory) {
    SetText("");
    Type("one");
    Press("<F9>");
    SetText("");
    Type("two");
    Press("<F9><F9>");  // back to window 1
    ASSERT_EQ(Windows.currentWindow, 1);
    Undo();
    EXPECT_EQ(Text(), "");
    // The text starts at index 1 and the length is the index just after it, so "two" has a length
    // of 4 and 3 bytes are taken.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Windows.windows[2].text + 1),
                          Windows.windows[2].length - 1),
              "two");
}

TEST_F(UndoTest, AltBackspaceUndoes) {
    SetText("");
    Type("word");
    Press("<M-BS>");
    EXPECT_EQ(Text(), "");
    Redo();
    EXPECT_EQ(Text(), "word");
}

// The two bytes typed at the top move the saved position from 7 to 9, and undoing them moves it
// back like any other deletion. The count stays 1, because Alt+S is not a step that undo takes
// back.
TEST_F(UndoTest, PositionStackFollowsTheTextNotTheHistory) {
    SetText("abcdef|", true);
    Press("<M-s>");  // saved at 7
    Press("<C-PgUp>");
    Type("xy");
    ASSERT_EQ(Cur().savedPositions[1], 9);
    Undo();
    EXPECT_EQ(Cur().savedCount, 1);
    EXPECT_EQ(Cur().savedPositions[1], 7);
}

TEST_F(UndoTest, UndoThatCannotFitChangesNothing) {
    SetText("one |two three", true);
    Press("<M-w>");
    ASSERT_EQ(Text(), "one three");
    // The text grows behind the history's back until the removed bytes no
    // longer fit.
    VaviWindow& w = Cur();
    // Alt+W removed the four bytes "two ", and a text grown to two below the maximum has no room
    // to take them back.
    const uint32_t target = MaxTextLength() - 2;
    for (uint32_t i = static_cast<uint32_t>(w.length); i < target; ++i) w.text[i] = 'z';
    w.length = target;
    // Writing past the old length destroyed its end byte, so the byte that closes the text is set
    // again at the new length, with a zero after it.
    w.text[w.length] = EndOfTextByte;
    w.text[w.length + 1] = 0;
    const std::string full = Text();
    const int bells = platform.bells;
    // The key and the answer to the error are both queued first, so that Press() with no keys of
    // its own finds the answer waiting when the error is shown.
    platform.PushKey(KeyAltU);
    QueueErrorAnswer();
    Press({});
    ExpectErrorShown(bells, "Not enough memory");
    EXPECT_EQ(Text(), full);
}

TEST_F(UndoTest, HistoryDropsTheOldestStepsPastItsBound) {
    SetText("");
    constexpr int Pairs = 40;
    constexpr size_t PasteBytes = 30000;
    auto content = [](int i) { return std::string(PasteBytes, static_cast<char>('A' + i % 26)); };
    for (int i = 0; i < Pairs; ++i) {
        platform.PushPaste(content(i));
        Press({});
        Press("<C-PgUp><F5><C-PgDn><S-F6>");
        ASSERT_EQ(Text(), "");
        // Checked after each pair, so the bound has to hold while the history grows and not just
        // at the end.
        ASSERT_LE(HistoryBytes(1), MaxHistoryBytes);
    }
    int undone = 0;
    for (;;) {
        const std::string before = Text();
        Undo();
        // Both conditions are needed: the message alone could be left from before, and each real
        // step here changes the text between empty and 30,000 bytes.
        if (ScreenRow(25).rfind("Nothing to undo", 0) == 0 && Text() == before) break;
        ++undone;
        ASSERT_LT(undone, 2 * Pairs);
    }
    // Steps kept: as many as fit in the bound, and not one more.
    const uint32_t stepBytes = HistoryBytes(1) / static_cast<uint32_t>(undone);
    EXPECT_LE(static_cast<uint64_t>(undone) * stepBytes, MaxHistoryBytes);
    EXPECT_GT(static_cast<uint64_t>(undone + 1) * stepBytes, MaxHistoryBytes);
    EXPECT_LT(undone, 2 * Pairs);
    // The text is the one after the steps that were dropped.
    const int applied = 2 * Pairs - undone;
    EXPECT_EQ(Text(), applied % 2 == 0 ? std::string() : content((applied - 1) / 2));
    for (int i = 0; i < undone; ++i) Redo();
    EXPECT_EQ(Text(), "");
    Redo();
    ExpectMessage("Nothing to redo");
}

TEST_F(UndoTest, TopLineIsCountedAgainWhenTheTextAboveItChanges) {
    std::string text;
    // The lines cut are longer than the others: the top's offset then falls
    // on another line once they are back.
    for (int i = 1; i <= 100; ++i)
        text += "line " + std::to_string(i) + std::string(i >= 10 && i < 60 ? 30 : 0, '-') + "\r\n";
    SetText(text);
    Press("<M-l>10<Enter><F5>");
    Press("<M-l>60<Enter>");
    RefreshDisplay();
    ASSERT_GT(Cur().screenTop.line, 10);
    Press("<S-F6>");  // lines 10 to 59 go
    RefreshDisplay();
    const TextPos topAfterCut = Cur().screenTop;
    // Two pages down put the top of the screen well below the place of the cut, so the undo
    // inserts fifty lines above it.
    Press("<PgDn><PgDn>");
    RefreshDisplay();
    ASSERT_GT(Cur().screenTop.offset, topAfterCut.offset);
    Undo();
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(Cur().cursor.line, 60);
    // The top's line and column must be the ones its offset has in the restored text. A line
    // number kept from the shortened text would no longer belong to that offset.
    EXPECT_EQ(Cur().screenTop, PosAt(Cur().screenTop.offset));
    RefreshDisplay();
    EXPECT_LE(Cur().screenTop.line, 60);
    EXPECT_GT(Cur().screenTop.line + 24, 60);
    EXPECT_EQ(ScreenRow(60 - Cur().screenTop.line + 1).rfind("line 60", 0), 0u);
}

TEST_F(UndoTest, GoToLine) {
    SetText("l1\r\nl2\r\n|l3\r\nl4\r\nl5", true);
    struct Row {
        const char* name;
        const char* keys;  // key notation
        uint32_t line;     // 0: the cursor stays
    };
    // The rows run in this order on one window, and each starts from the line the one before it
    // left. The default of the second row is 4 only because the first row went there.
    const std::vector<Row> rows = {
        {"a line", "<M-l>4<Enter>", 4},
        {"the current line as the default", "<M-l><Enter>", 4},
        {"past the last line", "<M-l>99<Enter>", 5},
        {"the first", "<M-l>1<Enter>", 1},
        {"Esc stays", "<M-l>3<Esc>", 0},
        {"0 is refused, then Esc", "<M-l>0<Enter>2<Esc>", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One byte further along, so that a jump has to bring the column back to 1 even when the
        // line stays the same.
        Cur().cursor = PosAt(static_cast<uint32_t>(Cur().cursor.offset + 1));  // mid-line
        const TextPos before = Cur().cursor;
        const int bells = platform.bells;
        Press(row.keys);
        if (row.line == 0) {
            EXPECT_EQ(Cur().cursor, before);
        } else {
            EXPECT_EQ(Cur().cursor.line, row.line);
            EXPECT_EQ(Cur().cursor.column, 1);
            EXPECT_EQ(Cur().cursor, PosAt(Cur().cursor.offset));
        }
        // The bell is expected just for the row whose name begins with "0 is", so renaming that
        // row changes what is tested.
        EXPECT_EQ(platform.bells > bells, std::string(row.name).rfind("0 is", 0) == 0);
    }
    // Moving by line number records no step, so after all the jumps there is still nothing to take
    // back.
    Undo();
    ExpectMessage("Nothing to undo");
}

}  // namespace
