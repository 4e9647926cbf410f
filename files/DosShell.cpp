// The shell escape (F10) and the new-buffer command (Alt+N).
#include "files/DosShell.h"

#include "buffer/Buffer.h"
#include "buffer/ProgramState.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "files/Save.h"
#include "input/Prompts.h"
#include "platform/Platform.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"

namespace {

constexpr const char* ShellBanner = "Type EXIT to return to Wyn ...";

// The interpreter to run: COMSPEC as the user set it, else the login shell.
std::string ShellProgram() {
    std::string program = Plat().GetEnv("COMSPEC");
    if (program.empty()) program = Plat().GetEnv("SHELL");
    if (program.empty()) program = "/bin/sh";
    return program;
}

}  // namespace

void RunDosShell() {
    // The shell may never come back: the journal goes to the disk first.
    JournalSync();
    Screen.CurrentAttribute = Screen.StartupAttribute;
    SetCursorShape(Screen.StartupCursorMode);
    ClearScreen(Screen.StartupAttribute);
    WriteAtCursor(ShellBanner);
    WriteLineEnd();
    // The platform hands the terminal over, shows the banner on the plain
    // screen, runs the program and takes the terminal back with a full repaint.
    const int failure = Plat().RunShell(ShellProgram(), ShellBanner);
    if (failure != 0) ShowChildError(failure);
    Screen.CurrentAttribute = Colors().textAttr;
    SetCursorShape(Settings.cursorType);
    Screen.StatusLineDue = true;
}

void CmdNewBuffer() {
    Prog.CancelFlag = false;
    VaviWindow& w = Cur();
    if (w.modified) {
        if (AskYesNo("File has been changed. Save?")) SaveWindow(Windows.currentWindow);
    }
    if (!Prog.CancelFlag) {
        ClearWindow(Windows.currentWindow);
        JournalCleared(Windows.currentWindow);
    }
}
