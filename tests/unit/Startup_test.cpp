// Start-up: the title message, the command-line file, the configuration look-up,
// the monochrome rule and the cursor; shutdown's plain screen.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Fixture.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Video.h"
#include "setup/Config.h"
#include "setup/Settings.h"
#include "shell/Startup.h"
#include "shell/State.h"

namespace {

// Each test prepares files, a WYN.DAT or platform settings, calls Startup with the command line's
// name ("" for none), and then looks at the global state it left: the windows, the settings, the
// macros and the screen. MessageRow reads the editor's own grid, while FrameRow reads what the
// platform was last given to show, so the two can differ until the next refresh or key wait. The
// state is shared by the whole process, which is why WriteConfig resets it around its work and why
// table rows clear away what the row before them left behind.
class StartupTest : public EditorTest {
protected:
    // Row 25 of the editor's grid without trailing blanks.
    std::string MessageRow() const {
        std::string row = ScreenRow(25);
        // On a row of nothing but blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so
        // the whole string is erased and the result is "".
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    }

    // A WYN.DAT at path holding the defaults changed by `change`.
    template <typename F>
    void WriteConfig(const std::string& path, F change) {
        // EncodeConfig takes its values from the global state, so the state goes back to the
        // defaults first; otherwise the file would also carry leftovers of an earlier row.
        ResetState();
        change();
        uint8_t block[ConfigBlockSize];
        EncodeConfig(block);
        WriteFile(path, std::string(reinterpret_cast<char*>(block), ConfigBlockSize));
        // Without this second reset the changed value would still be in memory, and a test would
        // pass even if Startup never read the file.
        ResetState();
    }

    // The text starts at index 1 and its closing end-of-text byte counts in the length, so an
    // empty window has length 1, not 0.
    static bool WindowIsEmptyAndUnnamed(int i) {
        const VaviWindow& w = Windows.windows[i];
        return w.length == 1 && w.text[1] == EndOfTextByte && w.fileName.empty() && !w.modified;
    }
};

TEST_F(StartupTest, NoArgumentShowsTheTitle) {
    Startup("");
    // The full stop is no hex digit and so ends the \xE0 escape; a letter from a to f there would
    // be read as part of it.
    EXPECT_EQ(MessageRow(), "WynVavi Version 1.2\xE0. Press F1 for help or Shift+F1 for setup");
    EXPECT_EQ(Windows.windowCount, 3);
    EXPECT_EQ(Windows.currentWindow, 1);
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(WindowIsEmptyAndUnnamed(i));
    }
    EXPECT_EQ(Search.LastSearchMode, 1);
    EXPECT_EQ(Macros.PlayDepth, 0);
    EXPECT_EQ(Macros.RecordingMacro, 0);
    EXPECT_EQ(Menus.MainPick, 1);
    EXPECT_EQ(Menus.ExitQuestion.title, "Lose Chainges?");
    EXPECT_EQ(Menus.SearchDirectionMenu.title, "Search");
}

TEST_F(StartupTest, TypeAheadIsDiscarded) {
    // These keys are waiting before Startup runs. Were they kept, the first turns of the main loop
    // would type them into window A.
    Queue("ab<F2>");
    Startup("");
    EXPECT_TRUE(platform.input.empty());
    // Emptying the keyboard must stop at the end of the queue and not take the lack of further
    // keys for a lost terminal.
    EXPECT_FALSE(Prog.Hangup);
}

TEST_F(StartupTest, FileArgumentIsLoadedIntoWindow1) {
    // The 1Ah byte is joined on as a char of its own, because inside the literal the "af" of
    // "after" would be taken as more hex digits. Reading ends at that byte, so the words behind it
    // must not reach the window.
    WriteFile("notes.txt", std::string("line one\r\nline two") + '\x1A' + "after the end");
    Startup("notes.txt");
    EXPECT_EQ(Cur().fileName, dir + "/notes.txt");
    EXPECT_EQ(Text(), "line one\r\nline two");
    EXPECT_FALSE(Cur().modified);
    EXPECT_TRUE(WindowIsEmptyAndUnnamed(2));
    EXPECT_EQ(MessageRow().find("WynVavi Version"), std::string::npos);
}

TEST_F(StartupTest, MissingFileGivesAnEmptyNamedWindow) {
    // The test creates no directory sub, so the name has to be shortened as text, without asking
    // the file system about its parts.
    Startup("sub/../new.txt");
    EXPECT_EQ(Cur().fileName, dir + "/new.txt");
    EXPECT_EQ(Cur().length, 1);
    EXPECT_FALSE(Cur().modified);
}

TEST_F(StartupTest, WildcardLeftWithEscLoadsNothing) {
    WriteFile("a.txt", "alpha");
    WriteFile("b.txt", "beta");
    // The picker's keys come after start-up has emptied the keyboard; with
    // nothing more typed the terminal is gone and every wait answers Esc.
    Startup("*.txt");
    EXPECT_TRUE(WindowIsEmptyAndUnnamed(1));
    EXPECT_EQ(Windows.windows[1].length, 1);
}

// The refused name leaves the window as if no name had been given: no text, no file name, not
// modified.
TEST_F(StartupTest, NameTooLongIsRefused) {
    Startup(std::string(300, 'n'));
    EXPECT_TRUE(WindowIsEmptyAndUnnamed(1));
    // The error was on the screen when it waited for its key.
    EXPECT_EQ(FrameRow(25), "File name too long (Press any key)");
}

TEST_F(StartupTest, ConfigurationLookUp) {
    ASSERT_EQ(mkdir((dir + "/prog").c_str(), 0755), 0);
    platform.programDir = dir + "/prog";
    struct Row {
        const char* name;
        int inProgramDir;  // colour set written there, 0 = no file
        int inCurrentDir;
        int expected;
    };
    // Both files are written with different sets where both exist, so the result tells which one
    // was used: 5 in the program directory and 6 in the current one must give 6.
    const Row rows[] = {
        {"program directory only", 5, 0, 5},
        {"current directory wins", 5, 6, 6},
        {"current directory only", 0, 2, 2},
        {"none: defaults", 0, 0, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Both files go before each row, or the file of an earlier row would decide this one.
        std::remove("WYN.DAT");
        std::remove((dir + "/prog/WYN.DAT").c_str());
        if (r.inProgramDir != 0)
            WriteConfig(dir + "/prog/WYN.DAT",
                        [&] { Settings.colorSet = static_cast<uint8_t>(r.inProgramDir); });
        if (r.inCurrentDir != 0)
            WriteConfig("WYN.DAT",
                        [&] { Settings.colorSet = static_cast<uint8_t>(r.inCurrentDir); });
        // In the last row WriteConfig does not run and nothing resets the state, so Startup itself
        // must replace the 2 left by the row before with the default 3.
        Startup("");
        EXPECT_EQ(Settings.colorSet, r.expected);
        EXPECT_EQ(Screen.CurrentAttribute, ColorSetTable[r.expected].textAttr);
        EXPECT_EQ(Screen.CursorCellAttr, ColorSetTable[r.expected].textAttr);
    }
}

TEST_F(StartupTest, MacrosComeWithTheConfiguration) {
    WriteConfig("WYN.DAT", [] {
        // A macro's keys start at index 1 and lengths holds their number, so "hi" fills places 1
        // and 2 of macro 2.
        Macros.keys[2][1] = 'h';
        Macros.keys[2][2] = 'i';
        Macros.lengths[2] = 2;
    });
    Startup("");
    EXPECT_EQ(Macros.lengths[2], 2);
    Press("<M-2>");
    EXPECT_EQ(Text(), "hi");
}

TEST_F(StartupTest, MonochromeScreenLimitsTheColourSet) {
    struct Row {
        bool monochrome;
        int configured;
        int expected;
    };
    // On a monochrome screen sets 1 and 2 are kept, and the higher ones tried, 3 and 8, fall back
    // to 1. On a colour screen 3 and 8 stay as configured.
    const Row rows[] = {{true, 3, 1}, {true, 8, 1},  {true, 2, 2},
                        {true, 1, 1}, {false, 8, 8}, {false, 3, 3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.monochrome) + " set " + std::to_string(r.configured));
        platform.monochrome = r.monochrome;
        WriteConfig("WYN.DAT", [&] { Settings.colorSet = static_cast<uint8_t>(r.configured); });
        Startup("");
        EXPECT_EQ(Screen.ColorScreen, !r.monochrome);
        EXPECT_EQ(Settings.colorSet, r.expected);
        // The whole screen was cleared in the chosen set's text colour.
        EXPECT_EQ(CellAt(40, 12).attr, ColorSetTable[r.expected].textAttr);
    }
}

TEST_F(StartupTest, CursorFollowsTheInsertMode) {
    struct Row {
        bool insertMode;
        int cursorType;
        int expected;
    };
    // The cursor type counts in insert mode only: overwrite mode gives the block for type 1 and
    // type 2 alike.
    const Row rows[] = {{false, 1, CursorBlock},
                        {false, 2, CursorBlock},
                        {true, 2, CursorHalfBlock},
                        {true, 1, CursorUnderline}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.insertMode) + " type " + std::to_string(r.cursorType));
        WriteConfig("WYN.DAT", [&] {
            Settings.insertMode = r.insertMode;
            Settings.cursorType = static_cast<uint8_t>(r.cursorType);
        });
        Startup("");
        EXPECT_EQ(ReadCursorShape(), r.expected);
    }
}

TEST_F(StartupTest, DamagedConfigurationIsReportedAfterTheFile) {
    WriteFile("WYN.DAT", std::string(10, 'x'));
    WriteFile("f.txt", "text");
    Startup("f.txt");
    EXPECT_FALSE(ConfigLoad.ConfigWarning.empty());
    // The warning may be longer than the row, which shows its first 80 characters.
    EXPECT_EQ(MessageRow(), ConfigLoad.ConfigWarning.substr(0, 80));
    // A status line still due would be painted over the warning at the next refresh.
    EXPECT_FALSE(Screen.StatusLineDue);
    EXPECT_EQ(Text(), "text");
}

TEST_F(StartupTest, ShutdownLeavesAPlainScreen) {
    WriteConfig("WYN.DAT", [] { Settings.colorSet = 5; });
    Startup("");
    // If set 5 had 07h as its text colour, the checks after Shutdown would hold without it doing
    // anything.
    ASSERT_NE(Screen.CurrentAttribute, 0x07);
    // A stray character in the grid, so that the blank frame below proves that the cells were
    // cleared.
    CellAt(10, 5).ch = 'Q';
    // Set after Startup to a known shape, which Shutdown must hand back as the terminal's cursor.
    Screen.StartupCursorMode = CursorHalfBlock;
    Shutdown();
    EXPECT_EQ(Screen.CurrentAttribute, 0x07);
    for (int i = 0; i < ScreenRows * ScreenCols; ++i) {
        ASSERT_EQ(platform.frame[i].ch, ' ') << "cell " << i;
        ASSERT_EQ(platform.frame[i].attr, 0x07) << "cell " << i;
    }
    EXPECT_EQ(platform.frameCol, 1);
    EXPECT_EQ(platform.frameRow, 1);
    EXPECT_EQ(ReadCursorShape(), CursorHalfBlock);
}

TEST_F(StartupTest, TitleStaysUntilTheFirstKey) {
    Startup("");
    // A run of the loop without keys: waiting alone must not replace the title.
    Loop({});
    EXPECT_EQ(FrameRow(25), "WynVavi Version 1.2\xE0. Press F1 for help or Shift+F1 for setup");
    EXPECT_TRUE(Cur().fileName.empty());
    EXPECT_FALSE(Cur().modified);
    // In an empty text End has nowhere to move, so it is the reading of a key that brings the
    // status line.
    Loop("<End>");
    EXPECT_EQ(FrameRow(25).substr(0, 9), "A  L 1   ");
}

TEST_F(StartupTest, ANewFileNamedAtStartUpLeavesRowTwentyFiveBlankUntilTheFirstKey) {
    Startup("new.txt");
    std::string full;
    ASSERT_TRUE(FullPathName("new.txt", full));
    EXPECT_EQ(Cur().fileName, full);
    EXPECT_FALSE(Screen.StatusLineDue);
    RefreshDisplay();
    RefreshDisplay();
    EXPECT_EQ(Row(25), "");

    Type("x");
    RefreshDisplay();
    // The name field holds 34 columns of the path.
    EXPECT_EQ(Row(25).substr(21, std::min<size_t>(full.size(), 34)), full.substr(0, 34));
    EXPECT_EQ(Row(25)[19], '*');
}

// A terminal that has shown at start that it misreads UTF-8 is said to be
// one in place of the title or on a blank row 25; a start-up message keeps
// the row, and the first wait after its key says it instead. Once.
TEST_F(StartupTest, ATerminalWithoutUtf8IsSaidByTheStartUpMessagesOrAfterThem) {
    const struct {
        const char* name;
        const char* file;  // on the command line, "" for none
        bool damagedSetup;
        bool saidFirst;  // at the first wait, else at the wait after a key
    } rows[] = {
        {"in place of the title", "", false, true},
        {"after a file read without a word", "f.txt", false, true},
        {"after the damaged WYN.DAT's note and its key", "f.txt", true, false},
        {"after the note and its key, with the title", "", true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.damagedSetup) WriteFile("WYN.DAT", std::string(10, 'x'));
        else std::remove("WYN.DAT");
        WriteFile("f.txt", "text");
        // Drops events an earlier row may have left, which would shift the waits counted below.
        platform.input.clear();
        platform.showsUtf8 = false;
        Startup(row.file);
        // The pause lets one wait pass with the screen refreshed and no key read, so the frame
        // shows what the user sees before typing.
        platform.PushTimeout();
        Loop("");
        if (row.saidFirst) {
            EXPECT_EQ(FrameRow(25), NoUtf8Message);
        } else {
            EXPECT_EQ(FrameRow(25), ConfigLoad.ConfigWarning.substr(0, 80));
            // The warning outlasts this second pause too; End then releases the row, and the
            // message appears at the wait of the next Loop.
            platform.PushTimeout();
            Loop("<End>");
            platform.PushTimeout();
            Loop("");
            EXPECT_EQ(FrameRow(25), NoUtf8Message);
        }
        // Said once: the key after it gives the row back for good.
        Loop("<End>");
        platform.PushTimeout();
        Loop("");
        EXPECT_EQ(FrameRow(25).find("UTF-8"), std::string::npos) << FrameRow(25);
    }
}

}  // namespace
