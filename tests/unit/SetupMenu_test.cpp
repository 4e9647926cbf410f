// Shift+F1: every item of the setup tree through keys, the colour and cursor
// cycles, the insert item's cursor, and the save question.
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "input/KeyNames.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "screen/Video.h"
#include "setup/Config.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

class SetupMenuTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        SetText("some text\r\nto show behind the menus");
    }
    // Shift+F1, the given keys, Esc out of the top menu and N to the save question.
    void Session(const std::string& keys) { Press("<S-F1>" + keys + "<Esc>n"); }
    // The 22 bytes of the settings record as WYN.DAT holds them.
    static std::string RecordBytes() {
        uint8_t image[ConfigBlockSize];
        EncodeConfig(image);
        return std::string(reinterpret_cast<const char*>(image), SetupRecordSize);
    }
    // The cell of the first place the last frame shows text, 1-based.
    std::pair<int, int> Where(const std::string& text) const {
        for (int r = 1; r <= ScreenRows; ++r)
            if (const size_t at = platform.FrameRow(r).find(text); at != std::string::npos)
                return {static_cast<int>(at) + 1, r};
        return {0, 0};
    }
    bool FrameShows(const std::string& text) const {
        for (int r = 1; r <= ScreenRows; ++r)
            if (platform.FrameRow(r).find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SetupMenuTest, EscAtOnceOnlyAsksToSave) {
    const std::string before = RecordBytes();
    Queue("<S-F1><Esc>");
    // Run dry at the question so its frame is kept.
    Press({});
    EXPECT_EQ(platform.FrameRow(25).substr(0, 25), "Save current setup? (Y/N)");
    EXPECT_EQ(RecordBytes(), before);
    EXPECT_FALSE(platform.FileExists("WYN.DAT"));
}

TEST_F(SetupMenuTest, ClicksChooseTheItemsAndAClickOutsideIsEsc) {
    SetOption(Opt("mouse", "on"));
    const auto click = [](std::pair<int, int> at) {
        return KeyName(MouseKey(MouseEvent::Press, at.first, at.second));
    };
    // Where the items are, from the menus as drawn: each run stops at a menu.
    Press("<S-F1>");
    const auto environment = Where("Enviroment");
    ASSERT_GT(environment.second, 0);
    Prog.Hangup = false;
    Press("<S-F1>" + click(environment));
    const auto bell = Where("Bell");
    ASSERT_GT(bell.second, 0);
    Prog.Hangup = false;
    ASSERT_TRUE(Settings.bell);
    // Bell answered N, then a click outside leaves the setup menu as Esc does.
    Press("<S-F1>" + click(environment) + click(bell) + "n" + click({1, 1}) + "n");
    EXPECT_FALSE(Settings.bell);
    EXPECT_FALSE(Prog.Hangup) << "every key was taken where it was meant";
    EXPECT_TRUE(platform.input.empty());
}

TEST_F(SetupMenuTest, MenusShowTheirTitlesAndItems) {
    struct Case {
        const char* keys;  // after Shift+F1, key notation
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"", {"SetUp", "Display", "Enviroment", "File", "Printer"}},
        {"d", {"Colors", "CursorType", "Dots-For-Spaces"}},
        {"e", {"KeyClick", "Bell", "WordWrap", "Tabs", "AutoIndent", "Insert"}},
        {"f", {"Exit-Auto-Save", "Interval-Auto-Save", "BackUp-File"}},
        {"p", {"Page-Length", "Left-Margine", "Top-Margine", "Page-Numbers"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.front());
        ResetState();
        platform.input.clear();
        SetText("x");
        // The keys run out with the menu open: its frame is the last one shown.
        Press(std::string("<S-F1>") + c.keys);
        for (const std::string& text : c.shown) EXPECT_TRUE(FrameShows(text)) << text;
        EXPECT_EQ(platform.frameCursorMode, CursorHidden);
    }
}

TEST_F(SetupMenuTest, YesNoItems) {
    struct Case {
        const char* name;
        const char* path;  // top and item keys, key notation
        const char* prompt;
        bool* field;
    };
    const std::vector<Case> cases = {
        {"Dots-For-Spaces", "dd", "Display spaces as small dots?", &Settings.dotsForSpaces},
        {"KeyClick", "ek", "Keyclick on?", &Settings.keyClick},
        {"Bell", "eb", "Sound bell on errors and warnings?", &Settings.bell},
        {"AutoIndent", "ea", "Auto indent on?", &Settings.autoIndent},
        {"Exit-Auto-Save", "fe", "Save changed files on exit?", &Settings.exitAutoSave},
        {"BackUp-File", "fb", "Make .BAK file when saving?", &Settings.backupFile},
        {"Page-Numbers", "p<Up><Enter>", "Print page numbers?", &Settings.pageNumbers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool start : {false, true}) {
            ResetState();
            platform.input.clear();
            SetText("x");
            *c.field = start;
            // The other answer, by its letter.
            Session(std::string(c.path) + (start ? "n" : "y"));
            EXPECT_EQ(*c.field, !start);
        }
        // The prompt offers the current value; Esc keeps it.
        ResetState();
        platform.input.clear();
        SetText("x");
        *c.field = true;
        Press(std::string("<S-F1>") + c.path);
        EXPECT_EQ(platform.FrameRow(25).substr(0, std::string(c.prompt).size() + 4),
                  std::string(c.prompt) + " Yes");
        EXPECT_TRUE(*c.field);
    }
}

TEST_F(SetupMenuTest, NumberItems) {
    struct Case {
        const char* name;
        const char* path;  // key notation
        const char* prompt;
        uint16_t* field;
        uint16_t high;
    };
    const std::vector<Case> cases = {
        {"WordWrap", "ew", "Line length for word wrap (0 = off): ", &Settings.wrapLength, 255},
        {"Tabs", "et", "Tab spacing (0 = align): ", &Settings.tabSpacing, 255},
        {"Interval-Auto-Save", "fi",
         "Interval for auto-save in minutes (0 = off): ", &Settings.autoSaveInterval, 1000},
        {"Page-Length", "pp", "Lines per page for paged prints (0 = off): ", &Settings.pageLength,
         1000},
        {"Left-Margine", "pl", "Left margin: ", &Settings.leftMargin, 240},
        {"Top-Margine", "pt", "Top margin: ", &Settings.topMargin, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The top of the range is taken.
        ResetState();
        platform.input.clear();
        SetText("x");
        Session(c.path + std::to_string(c.high) + "<Enter>");
        EXPECT_EQ(*c.field, c.high);

        // One above it is refused with the beep and asked again.
        ResetState();
        platform.input.clear();
        platform.bells = 0;
        SetText("x");
        Session(c.path + std::to_string(c.high + 1) + "<Enter>7<Enter>");
        EXPECT_EQ(*c.field, 7);
        EXPECT_EQ(platform.bells, 1);

        // Esc keeps the old value.
        ResetState();
        platform.input.clear();
        SetText("x");
        *c.field = 12;
        Session(std::string(c.path) + "9<Esc>");
        EXPECT_EQ(*c.field, 12);

        // The prompt starts from the current value.
        ResetState();
        platform.input.clear();
        SetText("x");
        *c.field = 42;
        Press(std::string("<S-F1>") + c.path);
        EXPECT_EQ(platform.FrameRow(25).substr(0, std::string(c.prompt).size() + 2),
                  std::string(c.prompt) + "42");
    }
}

TEST_F(SetupMenuTest, ColorsCycleOnColourDisplays) {
    ASSERT_TRUE(Screen.ColorScreen);
    Settings.colorSet = 3;
    const uint8_t expected[] = {4, 5, 6, 7, 8, 1, 2, 3};
    for (uint8_t set : expected) {
        SCOPED_TRACE(static_cast<int>(set));
        ResetState();
        platform.input.clear();
        SetText("coloured text");
        Settings.colorSet = static_cast<uint8_t>(set == 1 ? 8 : set - 1);
        // Display, Colors, then the keys run out in the top menu shown again.
        Press("<S-F1>dc");
        EXPECT_EQ(Settings.colorSet, set);
        EXPECT_EQ(Screen.CurrentAttribute, ColorSetTable[set].textAttr);
        // The text behind the menu was redrawn in the new colours.
        EXPECT_EQ(platform.frame[ScreenCols * 23 + 79].attr, ColorSetTable[set].textAttr)
            << "row 24";
    }
    // Eight changes in one session come back to the start.
    ResetState();
    platform.input.clear();
    SetText("x");
    Settings.colorSet = 3;
    std::string keys;
    for (int i = 0; i < 8; ++i) keys += "<Enter><Enter>";
    Session(keys);
    EXPECT_EQ(Settings.colorSet, 3);
}

TEST_F(SetupMenuTest, ColorsAlternateOnMonochrome) {
    Screen.ColorScreen = false;
    Settings.colorSet = 1;
    Session("dc");
    EXPECT_EQ(Settings.colorSet, 2);
    Session("dc");
    EXPECT_EQ(Settings.colorSet, 1);
    Session("dcdc");
    EXPECT_EQ(Settings.colorSet, 1);
}

TEST_F(SetupMenuTest, CursorTypeCyclesAndShowsOnLeaving) {
    struct Case {
        uint8_t from, to;
    };
    for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{4, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.from));
        ResetState();
        platform.input.clear();
        SetText("x");
        Settings.cursorType = c.from;
        // Down to CursorType: C with Colors highlighted would pick Colors.
        Session("d<Down>c");
        EXPECT_EQ(Settings.cursorType, c.to);
        EXPECT_EQ(ReadCursorShape(), c.to);
    }
}

TEST_F(SetupMenuTest, InsertOffSetsTheBlockCursorAndIsSaved) {
    Settings.insertMode = true;
    Settings.cursorType = 1;
    Press("<S-F1>ein<Esc>y");
    EXPECT_FALSE(Settings.insertMode);
    EXPECT_EQ(Settings.cursorType, 3);
    EXPECT_EQ(ReadCursorShape(), CursorBlock);
    const std::string saved = ReadFile("WYN.DAT");
    ASSERT_EQ(saved.size(), ConfigBlockSize);
    EXPECT_EQ(saved[0], 3);
    EXPECT_EQ(saved[17], 0);
    EXPECT_EQ(ScreenRow(25).substr(0, 43), "Setup saved as WYN.DAT in current directory");

    // Answering yes turns insert on and leaves the cursor type alone.
    Press("<S-F1>eiy<Esc>n");
    EXPECT_TRUE(Settings.insertMode);
    EXPECT_EQ(Settings.cursorType, 3);
    // Esc at the question changes nothing.
    Settings.cursorType = 2;
    Settings.insertMode = false;
    Session("ei<Esc>");
    EXPECT_FALSE(Settings.insertMode);
    EXPECT_EQ(Settings.cursorType, 2);
}

TEST_F(SetupMenuTest, OverwriteWithUnderlineShowsTheUnderlineOnLeaving) {
    Settings.insertMode = false;
    Settings.cursorType = 1;
    Session("");
    EXPECT_EQ(ReadCursorShape(), CursorUnderline);
}

TEST_F(SetupMenuTest, EscInASubMenuChangesNothingAndReturnsToTheTop) {
    const SetupRecord before = Settings;
    const std::string beforeBytes = RecordBytes();
    // Esc in every sub-menu, then a change: the top menu came back each time.
    Session("d<Esc>e<Esc>f<Esc>p<Esc>et8<Enter>");
    EXPECT_EQ(Settings.tabSpacing, 8);
    Settings.tabSpacing = before.tabSpacing;
    EXPECT_EQ(RecordBytes(), beforeBytes);
}

TEST_F(SetupMenuTest, SaveWritesSettingsAndMacros) {
    Macros.lengths[2] = 2;
    Macros.keys[2][1] = 'h';
    Macros.keys[2][2] = KeyEnter;
    Press("<S-F1>ew60<Enter><Esc>y");
    const std::string saved = ReadFile("WYN.DAT");
    ASSERT_EQ(saved.size(), ConfigBlockSize);
    EXPECT_EQ(static_cast<uint8_t>(saved[11]), 60);
    EXPECT_EQ(static_cast<uint8_t>(saved[22 + 200]), 'h');
    EXPECT_EQ(static_cast<uint8_t>(saved[2022 + 2]), 2);
}

TEST_F(SetupMenuTest, SaveOnAWriteProtectedDisk) {
    platform.writeError = 150;
    Press("<S-F1><Esc>y");
    EXPECT_EQ(platform.FrameRow(25).substr(0, 39), "Disk is write-protected (Press any key)");
    EXPECT_EQ(ScreenRow(25).find("Setup saved"), std::string::npos);
    EXPECT_FALSE(platform.FileExists("WYN.DAT"));
}

}  // namespace
