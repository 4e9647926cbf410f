// The file picker on real directories. When the scripted keys run out the
// terminal hangs up, the list is left as after Esc, and the last frame shows
// the list as it stood at that key wait.
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "files/Picker.h"
#include "input/KeyNames.h"
#include "platform/Cell.h"
#include "screen/Video.h"
#include "shell/State.h"

namespace {

// Runs PickFile against files and directories made for each test and judges it by its result and
// by the last frame drawn. Pick queues the keys and then opens the list; Shown and Selected
// afterwards read the names and the highlight back from that frame. A Pick whose keys run out
// leaves Prog.Hangup set, so tests that open the list again first clear it or reset Prog as a
// whole. Names are given relative to the current directory, which is dir, and a chosen file comes
// back with its full path.
class PickerTest : public EditorTest {
protected:
    // The names in the list box of the last frame, one per used row.
    std::vector<std::string> Shown() const {
        std::vector<std::string> rows;
        // Names can stand in twenty rows, 3 to 22. Blank rows are dropped, so the result holds
        // just the entries in view, not the whole list when it is longer.
        for (int r = 3; r <= 22; ++r) {
            std::string row = platform.FrameRow(r).substr(61, 15);  // columns 62..76
            while (!row.empty() && row.back() == ' ') row.pop_back();
            if (!row.empty()) rows.push_back(row);
        }
        return rows;
    }
    // The highlighted name of the last frame; empty when no row is highlighted.
    std::string Selected() const {
        // The cell tested is the one in column 61, index 60 from zero, directly left of the name.
        // The search stops at the first highlighted row.
        for (int r = 3; r <= 22; ++r)
            if (platform.frame[(r - 1) * ScreenCols + 60].attr == Colors().highlightAttr) {
                std::string row = platform.FrameRow(r).substr(61, 15);
                while (!row.empty() && row.back() == ' ') row.pop_back();
                return row;
            }
        return "";
    }
    // The file picker on pattern, with keys in the key notation waiting.
    std::string Pick(const std::string& pattern, std::string_view keys) {
        // The keys must be waiting before PickFile starts, because it returns only after the list
        // has been closed.
        Queue(keys);
        return PickFile(pattern);
    }
    // ASSERT_EQ needs a void function, and a failure here leaves just Dir, not the test that
    // called it.
    void Dir(const std::string& name) { ASSERT_EQ(mkdir(name.c_str(), 0755), 0); }
};

TEST_F(PickerTest, Masks) {
    const struct {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "a.txt", true},
        {"*.*", "README", true},
        {"*.*", "a.b.c", true},
        {"*.txt", "a.txt", true},
        {"*.txt", "a.TXT", false},
        {"*.txt", "a.txt.bak", false},
        {"?.c", "x.c", true},
        {"?.c", "xy.c", false},
        {"a*", "a", true},
        {"*", "anything.at.all", true},
        {"READ*.*", "README", true},
        {"READ*.*", "RED", false},
        {"*.*", "", true},
        {"x.*", "x", true},
        {"x.*", "y", false},
        {"*a*b", "xxaxxb", true},
        {"*a*b", "xxaxxbc", false},
        {"", "", true},
        {"", "a", false},
        {"notes", "notes", true},
        {"notes", "Notes", false},
        {"*.?", "a.", false},
        {"*.?", "a.c", true},
    };
    // A final ".*" also accepts a name without a dot, so "x.*" takes "x" and "*.*" even the empty
    // name. "*.?" still wants one character after the dot and refuses "a.". Upper and lower case
    // differ.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.name);
        EXPECT_EQ(MaskMatches(c.mask, c.name), c.match);
    }
}

TEST_F(PickerTest, FilesSortedThenParentThenDirectories) {
    WriteFile("b.txt", "");
    WriteFile("A.TXT", "");
    WriteFile("a.txt", "");
    WriteFile("notes", "");
    WriteFile(".hidden", "");
    Dir("zeta");
    Dir("SUB");
    Dir(".cache");
    const std::string result = Pick("*.*", "");
    EXPECT_EQ(result, "*.*");  // the keys ran out: as after Esc
    EXPECT_TRUE(Prog.CancelFlag);
    // Files are sorted by byte value, so "A.TXT" comes before "a.txt". Names that start with a dot
    // are left out, for files and directories alike, except for the parent entry.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"A.TXT", "a.txt", "b.txt", "notes", "[..]",
                                                 "[SUB]", "[zeta]"}));
    EXPECT_EQ(Selected(), "A.TXT");
}

TEST_F(PickerTest, MaskSelectsFilesButNotDirectories) {
    WriteFile("a.c", "");
    WriteFile("b.h", "");
    Dir("src.d");
    (void)Pick("*.c", "");
    // The mask drops b.h, but src.d stays although "*.c" does not match it; otherwise a mask would
    // block the way into directories.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a.c", "[..]", "[src.d]"}));
}

TEST_F(PickerTest, LongAndOddNamesAreCutButReturnedWhole) {
    const std::string longName = "a-rather-long-file-name.txt";
    WriteFile(longName, "");
    // The literal is split because "\x01" followed by "c" would be read as one longer hex escape.
    // The length 6 counts the bytes 01, c, t, l, FF and C3.
    const std::string odd = std::string(
        "\x01"
        "ctl\xff\xc3",
        6);
    WriteFile(odd, "");
    Dir("directory-with-a-long-name");
    (void)Pick("*.*", "");
    // Byte 1 sorts first; the cells hold the name's bytes, the terminal shows their glyphs.
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{odd, "a-rather-long-~", "[..]", "[directory-wit~"}));
    // The Pick above ran out of keys; its hang-up must not end the next list.
    Prog.Hangup = false;
    // A cut name fills the 15 columns with 14 characters and "~", yet the choice returns the name
    // as it is on disk.
    EXPECT_EQ(Pick("*.*", "<Down><Enter>"), dir + "/" + longName);
    Prog.Hangup = false;
    EXPECT_EQ(Pick("*.*", "<Enter>"), dir + "/" + odd);
}

TEST_F(PickerTest, EnterReturnsTheFullNameAndTheDirectoryStays) {
    WriteFile("A.TXT", "");
    WriteFile("B.TXT", "");
    Dir("SUB");
    EXPECT_EQ(Pick("*.*", "<Down><Enter>"), dir + "/B.TXT");
    EXPECT_FALSE(Prog.CancelFlag);
    EXPECT_EQ(platform.CurrentDir(), dir);
}

TEST_F(PickerTest, PatternWithADirectoryListsThatDirectory) {
    Dir("SUB");
    WriteFile("SUB/in.txt", "");
    WriteFile("out.txt", "");
    // The part before the last slash chooses the directory and the rest is the mask, so in.txt is
    // the first entry and out.txt does not appear.
    EXPECT_EQ(Pick("SUB/*.txt", "<Enter>"), dir + "/SUB/in.txt");
    EXPECT_EQ(platform.CurrentDir(), dir);
}

TEST_F(PickerTest, DirectoriesAreEnteredAndLeft) {
    WriteFile("top.txt", "");
    Dir("SUB");
    WriteFile("SUB/inner.txt", "");
    // Into SUB (third entry), then [..] (second there), then top.txt.
    EXPECT_EQ(Pick("*.txt", "<Down><Down><Enter><Down><Enter><Enter>"), dir + "/top.txt");
    Prog.Hangup = false;
    // Ctrl+PgDn goes to the last entry, here [SUB]; the first Enter opens it and the second takes
    // inner.txt, its first entry.
    EXPECT_EQ(Pick("*.txt", "<C-PgDn><Enter><Enter>"), dir + "/SUB/inner.txt");
    EXPECT_EQ(platform.CurrentDir(), dir);
    Prog.Hangup = false;
    (void)Pick("*.txt", "<C-PgDn><Enter>");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"inner.txt", "[..]"}));
    // The list was left while it showed SUB, and the current directory is still the one from
    // before the call.
    EXPECT_EQ(platform.CurrentDir(), dir);
}

TEST_F(PickerTest, ClicksChooseAndAClickOutsideIsEsc) {
    SetOption(Opt("mouse", "on"));
    WriteFile("a.txt", "");
    WriteFile("b.txt", "");
    Dir("SUB");
    WriteFile("SUB/in.txt", "");
    platform.PushTimeout();
    (void)Pick("*.txt", "<Esc>");
    // Where the names are, from the list as drawn.
    int bRow = 0, subRow = 0, column = 0;
    for (int r = 1; r <= ScreenRows; ++r) {
        const std::string shown = platform.FrameRow(r);
        if (shown.find(" b.txt") != std::string::npos) {
            bRow = r;
            // find gives the zero-based index of the blank before the name. One more reaches the
            // "b" and another turns the index into a column counted from 1: index 60 gives column
            // 62.
            column = static_cast<int>(shown.find(" b.txt")) + 2;
        }
        if (shown.find("[SUB]") != std::string::npos) subRow = r;
    }
    // A row still at 0 means the name was not found, and the clicks built from it below would test
    // nothing.
    ASSERT_GT(bRow, 0);
    ASSERT_GT(subRow, 0);
    // The click is written in key notation, so it can be joined with typed keys in one string for
    // Pick.
    const auto click = [](int c, int r) { return KeyName(MouseKey(MouseEvent::Press, c, r)); };
    const struct {
        const char* name;
        std::string keys;
        std::string expected;  // empty: cancelled
    } rows[] = {
        {"a file", click(column, bRow), dir + "/b.txt"},
        {"its row right of the name", click(column + 10, bRow), dir + "/b.txt"},
        {"a directory is entered", click(column, subRow) + "<Enter>", dir + "/SUB/in.txt"},
        {"a row without a name", click(column, subRow + 3) + "<Enter>", dir + "/a.txt"},
        {"the frame", click(column, bRow - 2) + "<Enter>", dir + "/a.txt"},
        {"a release", KeyName(MouseKey(MouseEvent::Release, column, bRow)) + "<Enter>",
         dir + "/a.txt"},
        {"outside the frame", click(10, 10), ""},
    };
    // Where a click should do nothing, the Enter after it shows that the selection has not moved:
    // it returns a.txt, the first entry. With names from row 3 on, b.txt is in row 4, so bRow - 2
    // is the frame's row 2, and [SUB] is in row 6, so subRow + 3 is the blank row 9.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Prog.Hangup = false;
        Prog.CancelFlag = false;
        const std::string got = Pick("*.txt", row.keys);
        EXPECT_EQ(Prog.CancelFlag, row.expected.empty());
        if (!row.expected.empty()) { EXPECT_EQ(got, row.expected); }
        // Nothing may be left waiting, so a click that closes the list has also been consumed.
        EXPECT_TRUE(platform.input.empty());
        EXPECT_EQ(platform.CurrentDir(), dir);
    }
}

TEST_F(PickerTest, FirstLetterSearchGoesForwardWithoutWrapping) {
    WriteFile("alpha", "");
    WriteFile("Beta", "");
    WriteFile("bravo", "");
    Dir("SUB");
    Dir("sys");
    // The list: Beta, alpha, bravo (byte order), [..], [SUB], [sys].
    const struct {
        const char* what;
        const char* keys;  // key notation
        const char* selected;
    } cases[] = {
        {"a letter in the other case", "A", "alpha"},
        {"the search starts after the selection", "b", "bravo"},
        {"no later match keeps the selection", "bB", "bravo"},
        {"a directory by its first letter inside the bracket", "s", "[SUB]"},
        {"then the next directory", "ss", "[sys]"},
        {"no wrap to an earlier entry", "<C-PgDn>a", "[sys]"},
        {"the parent by its dot", ".", "[..]"},
        {"no match at all", "q", "Beta"},
    };
    // In "bB" the first key passes alpha and stops at bravo; the second looks below bravo, finds
    // no match and stays there.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh state clears the hang-up and the cancel flag that the row before has left.
        Prog = ProgramState{};
        (void)Pick("*.*", c.keys);
        EXPECT_EQ(Selected(), c.selected);
    }
}

TEST_F(PickerTest, PagingThroughFortyFiveEntries) {
    // 44 files and [..]: entry n is "fNN" for n up to 44, the 45th is [..].
    for (int i = 1; i <= 44; ++i) {
        char name[8];
        // Two digits with a leading zero make the byte order of the names equal to their number
        // order.
        std::snprintf(name, sizeof name, "f%02d", i);
        WriteFile(name, "");
    }
    const struct {
        const char* what;
        const char* keys;  // key notation
        const char* selected;
    } cases[] = {
        {"PgDn", "<PgDn>", "f20"},
        {"PgDn twice", "<PgDn><PgDn>", "f39"},
        {"PgDn three times", "<PgDn><PgDn><PgDn>", "[..]"},
        {"PgUp from the last", "<C-PgDn><PgUp>", "f26"},
        {"PgUp near the top", "<Down><Down><PgUp>", "f01"},
        {"Up at the top", "<Up>", "f01"},
        {"Down at the bottom", "<C-PgDn><Down>", "[..]"},
        {"Ctrl+PgUp", "<PgDn><C-PgUp>", "f01"},
    };
    // A page moves 19 entries, one less than the 20 rows: 1, 20, 39, then 58, which is held at 45,
    // the parent entry. PgUp from 45 gives 26, and from 3 it stops at 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Prog = ProgramState{};
        (void)Pick("*.*", c.keys);
        EXPECT_EQ(Selected(), c.selected);
    }
    // The window follows the selection: the last entry at the bottom row.
    Prog = ProgramState{};
    (void)Pick("*.*", "<C-PgDn>");
    // Twenty rows that end with entry 45 begin with entry 26.
    EXPECT_EQ(Shown().front(), "f26");
    EXPECT_EQ(Shown().back(), "[..]");
}

TEST_F(PickerTest, EscLeavesThePatternAndTheScreen) {
    WriteFile("x.txt", "");
    // The letter changes from cell to cell, so a restored area that is shifted by a row or column
    // shows up as a difference.
    for (int r = 1; r <= 25; ++r)
        for (int c = 1; c <= 80; ++c)
            CellAt(c, r) = Cell{static_cast<uint8_t>('A' + (r + c) % 26), 0x1e};
    std::vector<Cell> before = Screen.cells;
    const uint8_t attr = Screen.CurrentAttribute;
    EXPECT_EQ(Pick("*.txt", "<Down><Esc>"), "*.txt");
    EXPECT_TRUE(Prog.CancelFlag);
    // Tells a real Esc from the keys running out, which also sets the cancel flag.
    EXPECT_FALSE(Prog.Hangup);
    // Row 25 belongs to the status line afterwards; the rest is as it was.
    for (int i = 0; i < ScreenCols * TextRowCount(); ++i) {
        SCOPED_TRACE(i);
        // ASSERT stops at the first wrong cell, and the trace gives its index.
        ASSERT_EQ(Screen.cells[i], before[i]);
    }
    EXPECT_EQ(Screen.CurrentAttribute, attr);
    EXPECT_TRUE(Screen.StatusLineDue);
    EXPECT_EQ(platform.CurrentDir(), dir);
}

TEST_F(PickerTest, OtherKeysBeep) {
    WriteFile("x.txt", "");
    platform.bells = 0;
    (void)Pick("*.*", "<F5><Left>");
    // One bell for each of the two keys; the end of the keys adds none.
    EXPECT_EQ(platform.bells, 2);
}

TEST_F(PickerTest, MissingDirectoryReportsAndListsTheCurrentOne) {
    WriteFile("here.txt", "");
    // One key answers the error; the list then waits in the current directory.
    (void)Pick("nowhere/*.txt", " ");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"here.txt", "[..]"}));
    Prog = ProgramState{};
    (void)Pick("nowhere/*.txt", "");
    std::string row = platform.FrameRow(25);
    // With no key to answer it, the message is still on the bottom row of the last frame. The 31
    // characters include the blank after the bracket.
    EXPECT_EQ(row.substr(0, 31), "Path not found (Press any key) ");
}

TEST_F(PickerTest, ReadOnlyFilesAreListedByThePicker) {
    WriteFile("a.txt", "a");
    WriteFile("ro.txt", "r");
    ASSERT_EQ(chmod("ro.txt", 0444), 0);
    Queue("<Down><Enter>");
    const std::string chosen = PickFile("*.txt");
    EXPECT_EQ(chosen, dir + "/ro.txt");
    EXPECT_FALSE(Prog.CancelFlag);
}

}  // namespace
