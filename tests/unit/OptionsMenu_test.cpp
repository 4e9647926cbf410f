// Alt+K: the pop-up's rows and their values, Enter and Space stepping a value
// that acts at once, Esc, and the question that saves the options changed.
#include <string>
#include <vector>

#include "Fixture.h"
#include "Utf8Windows.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "input/KeyNames.h"
#include "screen/Menu.h"
#include "setup/OptionFile.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/Mouse.h"
#include "shell/OptionsMenu.h"
#include "shell/State.h"

namespace {

class OptionsMenuTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        platform.env["HOME"] = dir;
        PrepareMenus();
    }
    std::string Conf() const { return ReadFile(dir + "/.config/wyn/wyn.conf"); }
    // The frame's row holding `name`, trailing blanks gone; empty when none.
    std::string RowWith(const std::string& name) const {
        for (int r = 1; r <= 24; ++r) {
            const std::string row = FrameRow(r);
            if (row.find(" " + name + " ") != std::string::npos) return row;
        }
        return "";
    }
};

TEST_F(OptionsMenuTest, EachOptionHasARowWithItsValue) {
    SetOption(Opt("clipboard", "osc52"));
    Loop("<M-k>");  // the keys run out with the pop-up open
    EXPECT_NE(RowWith("Options"), "");
    for (size_t i = 0; i < OptionCount; ++i) {
        SCOPED_TRACE(OptionTable[i].name);
        const std::string row = RowWith(OptionTable[i].name);
        EXPECT_NE(row.find(std::string(OptionTable[i].name) + "   "), std::string::npos) << row;
        EXPECT_NE(row.find(OptionValueText(OptionTable[i], Options.value[i])), std::string::npos)
            << row;
    }
    EXPECT_NE(RowWith("clipboard").find("osc52"), std::string::npos);
}

TEST_F(OptionsMenuTest, EnterAndSpaceStepAndTheChangeActsAtOnce) {
    SetText("typed|", true);
    // Down to keys, Enter: common; Esc; N keeps it for this run.
    Press("<M-k><Down><Enter><Esc>n");
    EXPECT_TRUE(OptionIs(Opt("keys", "common")));
    EXPECT_EQ(Conf(), "");
    // Ctrl+A is the common keys' now.
    Press("<C-a>");
    EXPECT_EQ(Cur().mark, 1);
    // Enter and Space step it there and back: nothing changed, nothing is asked.
    Cur().mark = 0;
    Press("<M-k><Down><Enter> <Esc>x");
    EXPECT_TRUE(OptionIs(Opt("keys", "common")));
    EXPECT_EQ(Text(), "typedx");
}

TEST_F(OptionsMenuTest, YesWritesOnlyTheOptionsChanged) {
    ASSERT_EQ(system(("mkdir -p '" + dir + "/.config/wyn'").c_str()), 0);
    WriteFile(dir + "/.config/wyn/wyn.conf", "# mine\nkeys = dos  # was\nclipboard = off\n");
    LoadOptions({});
    // keys stepped twice is as it was; clipboard once; the profile once.
    Press("<M-k><Down><Enter><Enter><Down><Enter><Home><Enter><Esc>y");
    EXPECT_EQ(Conf(), "# mine\nkeys = dos  # was\nclipboard = osc52\nprofile = linux\n");
    ExpectMessage("Options saved in ~/.config/wyn/wyn.conf");
    // The profile took its options along for this run at once.
    EXPECT_TRUE(OptionIs(Opt("new-files", "linux")));
    EXPECT_TRUE(OptionIs(Opt("keys", "dos")));
}

TEST_F(OptionsMenuTest, TheMouseSwitchedOnAsksTheTerminalAndSaysShift) {
    // mouse is the last row.
    Press("<M-k><End><Enter><Esc>n");
    EXPECT_TRUE(OptionIs(Opt("mouse", "on")));
    EXPECT_TRUE(platform.mouseReports);
    ExpectMessage(MouseOnMessage);
    // A click on a row steps it, as Enter does.
    Loop("<M-k>");
    int keysRow = 0, column = 0;
    for (int r = 1; r <= 24; ++r)
        if (const size_t at = FrameRow(r).find(" keys "); at != std::string::npos) {
            keysRow = r;
            column = static_cast<int>(at) + 2;
        }
    ASSERT_GT(keysRow, 0);
    Prog.Hangup = false;
    Press("<M-k>" + KeyName(MouseKey(MouseEvent::Press, column, keysRow)) + "<Esc>n");
    EXPECT_TRUE(OptionIs(Opt("keys", "common")));
    // Off again: the terminal is told, and nothing is said.
    Press("<M-k><End><Enter><Esc>n");
    EXPECT_FALSE(platform.mouseReports);
    EXPECT_EQ(ScreenRow(25).find("Mouse"), std::string::npos) << ScreenRow(25);
}

TEST_F(OptionsMenuTest, TheTabOptionsStepAndActOnTheOpenWindowsAtOnce) {
    ASSERT_EQ(system(("mkdir -p '" + dir + "/.config/wyn'").c_str()), 0);
    WriteFile(dir + "/.config/wyn/wyn.conf", "tab-width = 16\n");
    LoadOptions({});
    ApplyOptions();  // as at start-up
    WriteFile("Makefile", "all:\n\techo hi\n");
    LoadFileIntoWindow("Makefile");
    ASSERT_TRUE(Cur().typesTabs);
    EXPECT_EQ(Cur().tabWidth, 16);
    // tab-width is the row after tabs: 16 steps round to 0, then 1 (Space as
    // Enter); tabs one row up, auto to spaces; both act on the window at once.
    std::string down;
    for (size_t i = 0; i < OptNumber("tab-width"); ++i) down += "<Down>";
    Press("<M-k><Home>" + down + "<Enter> <Up><Enter><Esc>y");
    EXPECT_EQ(Cur().tabWidth, 1);
    EXPECT_FALSE(Cur().typesTabs);
    EXPECT_EQ(Conf(), "tab-width = 1\ntabs = spaces\n");
    Press("<Down><End><Tab>");
    EXPECT_EQ(Text().find('\t', 7), std::string::npos) << Text();  // the one tab is the file's
    // The pop-up's row shows the number.
    Loop("<M-k>");
    const std::string row = RowWith("tab-width");
    const size_t name = row.find("tab-width");
    ASSERT_NE(name, std::string::npos) << row;
    const size_t value = row.find_first_not_of(' ', name + std::string("tab-width").size());
    EXPECT_EQ(row.substr(value, 2), "1 ") << row;
}

TEST_F(OptionsMenuTest, EscAtTheQuestionKeepsTheValuesForThisRun) {
    Loop("<M-k><Down><Down><Enter><Esc>");
    EXPECT_EQ(FrameRow(25), "Save options in wyn.conf? (Y/N)");
    Prog.Hangup = false;
    Press("<Esc>");
    EXPECT_TRUE(OptionIs(Opt("clipboard", "osc52")));
    EXPECT_EQ(Conf(), "");
}

TEST_F(OptionsMenuTest, NewFilesActsOnTheWindowsNotOnDiskYet) {
    WriteFile("old.txt", "old\r\n");
    LoadFileIntoWindow("old.txt");
    Windows.currentWindow = 2;
    ApplyOptions();
    Windows.currentWindow = 1;
    SetOption(Opt("new-files", "linux"));
    ApplyOptions();
    EXPECT_FALSE(Windows.windows[1].format.linuxLines);  // read from its file
    EXPECT_TRUE(Windows.windows[2].format.linuxLines);   // empty and unnamed
    EXPECT_TRUE(Windows.newFileFormat.linuxLines);
    // --bytes keeps new files in the editor's own format.
    Loading.keepBytes = true;
    ApplyOptions();
    EXPECT_FALSE(Windows.windows[2].format.linuxLines);
}

// The kind of text (byte or UTF-8) goes with new-files too: a window not on
// disk yet takes it only while it holds nothing, text or steps to undo, since
// its bytes are of the kind they were typed in; one with text keeps its
// whole format.
TEST_F(OptionsMenuTest, AWindowWithTextKeepsTheKindItWasTypedIn) {
    Settings.backupFile = false;
    Windows.currentWindow = 2;
    Press("caf\xC3\xA9");  // a byte window: its code page 82h
    Windows.currentWindow = 3;
    Press("\xC3\xA9<BS>");  // nothing left, but 82h to redo
    Windows.currentWindow = 1;
    const FileFormat own = Windows.windows[2].format;
    SetOption(Opt("new-files", "linux"));
    ApplyOptions();
    EXPECT_TRUE(Windows.windows[1].format.utf8);
    EXPECT_TRUE(Windows.windows[1].format.linuxLines);
    for (int i : {2, 3}) {
        SCOPED_TRACE("window " + std::to_string(i));
        EXPECT_FALSE(Windows.windows[i].format.utf8);
        EXPECT_EQ(Windows.windows[i].format.linuxLines, own.linuxLines);
        EXPECT_EQ(Windows.windows[i].format.hadEofByte, own.hadEofByte);
    }
    // The typed text goes to disk as it was typed, in the editor's own format.
    Windows.currentWindow = 2;
    Press("<F2>caf.txt<Enter>");
    EXPECT_EQ(ReadFile("caf.txt"), "caf\x82\x1a");
    // And back: the empty window becomes a byte window again, the UTF-8 text
    // typed into it meanwhile keeps it UTF-8.
    Windows.currentWindow = 1;
    Press("\xE4\xB8\xAD");
    SetOption(Opt("new-files", "dos"));
    ApplyOptions();
    EXPECT_TRUE(Windows.windows[1].format.utf8);
    EXPECT_EQ(Utf8WindowFault(Windows.windows[1]), "");
}

}  // namespace
