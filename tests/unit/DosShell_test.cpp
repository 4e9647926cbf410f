// The shell escape and the new-buffer command.
#include <string>

#include "Fixture.h"
#include "buffer/Window.h"
#include "files/DosShell.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

// Drives the shell escape and the new-buffer command through the fixture's fake platform, which
// records the programs run and supplies the environment and error codes. Tests either press keys
// or call RunDosShell directly, then check the text, buffer state, screen and error message left
// behind. The table-driven tests clear shared state before each row, so a row's result depends on
// that row alone.
class DosShellTest : public EditorTest {
protected:
};

TEST_F(DosShellTest, ProgramComesFromComspecThenShell) {
    const struct {
        const char* comspec;
        const char* shell;
        const char* program;
    } cases[] = {
        {"/opt/cmd", "/bin/bash", "/opt/cmd"},
        {nullptr, "/bin/bash", "/bin/bash"},
        {"", "/bin/zsh", "/bin/zsh"},
        {nullptr, nullptr, "/bin/sh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        // Without this, COMSPEC from the first row would still win in the second, and shellRuns
        // would hold earlier programs and fail the one-element comparison.
        platform.env.clear();
        platform.shellRuns.clear();
        // A null leaves the variable unset, while "" sets it to empty; the third row expects an
        // empty COMSPEC to fall through to SHELL.
        if (c.comspec) platform.env["COMSPEC"] = c.comspec;
        if (c.shell) platform.env["SHELL"] = c.shell;
        Press("<F10>");
        EXPECT_EQ(platform.shellRuns, std::vector<std::string>{c.program});
    }
}

TEST_F(DosShellTest, TextsStayAndTheEditorLookIsBack) {
    SetText("keep this|", true);
    Cur().modified = true;
    Screen.StartupAttribute = 0x0f;
    Settings.cursorType = 3;
    RunDosShell();
    EXPECT_EQ(Text(), "keep this");
    EXPECT_TRUE(Cur().modified);
    // Offsets count from 1: after the nine characters of "keep this" the cursor is at 10.
    EXPECT_EQ(Cur().cursor.offset, 10);
    EXPECT_EQ(Screen.CurrentAttribute, Colors().textAttr);
    EXPECT_EQ(ReadCursorShape(), 3);
    EXPECT_TRUE(Screen.StatusLineDue);
    // The plain screen the child started on.
    EXPECT_EQ(ScreenRow(1).substr(0, 30), "Type EXIT to return to Wyn ...");
    // The child's screen keeps the startup attribute 0x0f, although the current attribute is
    // already back to the editor's text colour.
    EXPECT_EQ(CellAt(1, 1).attr, 0x0f);
    EXPECT_EQ(ErrorShown(), "");
}

TEST_F(DosShellTest, StartFailuresAreReported) {
    const struct {
        int code;
        const char* error;
    } cases[] = {{2, "Can not find COMMAND.COM  (Press any key)"},
                 {8, "Not enough memory to execute DOS command (Press any key)"},
                 {13, "DOS error 13 (Press any key)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Prog = ProgramState{};
        platform.shellError = c.code;
        RunDosShell();
        EXPECT_EQ(ErrorShown(), c.error);
        EXPECT_EQ(Screen.CurrentAttribute, Colors().textAttr);
    }
}

TEST_F(DosShellTest, NewBuffer) {
    // Fields left out of a row are false, so rows without .emptied expect the buffer to be kept.
    const struct {
        const char* what;
        bool modified;
        const char* keys;  // after Alt+N, key notation
        bool emptied;
    } cases[] = {
        {.what = "unchanged: no question", .keys = "", .emptied = true},
        {.what = "changed, Esc", .modified = true, .keys = "<Esc>"},
        {.what = "changed, N", .modified = true, .keys = "n", .emptied = true},
        {.what = "changed unnamed, Y then Esc at the name", .modified = true, .keys = "y<Esc>"},
        {.what = "changed unnamed, Y then a name",
         .modified = true,
         .keys = "yk<Enter>",
         .emptied = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetState();
        SetText("contents");
        Cur().modified = c.modified;
        // A nonzero mark makes its reset to 0 visible when the buffer is emptied.
        Cur().mark = 3;
        Press(std::string("<M-n>") + c.keys);
        EXPECT_FALSE(Prog.Hangup);  // no key was asked for beyond those given
        EXPECT_EQ(Text(), c.emptied ? "" : "contents");
        EXPECT_EQ(Cur().fileName, "");
        EXPECT_EQ(Cur().mark, c.emptied ? 0 : 3);
        // This holds for the unmodified row too, since every row that keeps its text started out
        // modified.
        EXPECT_EQ(Cur().modified, !c.emptied);
    }
    // Only the last row gives a name, so k holds its text, followed by the 0x1a end-of-file byte.
    EXPECT_EQ(ReadFile("k"), "contents\x1a");
}

TEST_F(DosShellTest, NewBufferAfterAFailedSaveEmptiesAllTheSame) {
    SetText("contents");
    // With a name already set, Y saves without asking for one, so the next key goes to the error
    // message.
    Cur().fileName = dir + "/f";
    Cur().modified = true;
    platform.writeError = 101;
    Press("<M-n>y ");  // the space answers the error
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Cur().modified);
}

}  // namespace
