// Alt+K: the pop-up's rows and their values, Enter and Space stepping a value
// that acts at once, Esc, and the question that saves the options changed.
#include <string>
#include <vector>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "screen/Menu.h"
#include "setup/OptionFile.h"
#include "setup/Options.h"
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
        EXPECT_NE(row.find(OptionTable[i].values[Options.value[i]]), std::string::npos) << row;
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

}  // namespace
