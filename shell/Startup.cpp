// Start-up takes the process to the first turn of the main loop in a fixed
// order (later steps read what earlier ones set); shutdown gives the screen back.
#include "shell/Startup.h"

#include "buffer/Buffer.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "files/Load.h"
#include "files/Picker.h"
#include "files/Save.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Config.h"
#include "setup/Settings.h"
#include "shell/State.h"
#include "vavi/Blocks.h"

const char* const AboutLine = "WynVavi 1.2 - a plain text editor for three windows - March 1993";
const char* const CreditLine = "WynVavi 1.2 - thank you for using it";
const char* const TitleMessage = "WynVavi Version 1.2\xE0. Press F1 for help or Shift+F1 for setup";

namespace {

// The console attribute the program hands back: light grey on black. A
// terminal does not tell us the colours it had, so this is also what we assume
// we found.
constexpr uint8_t PlainAttribute = 0x07;

void ChooseColors() {
    // A monochrome screen cannot show the colour sets above 2; the setup keeps
    // the substitute so that saving the setup later stores it.
    if (!Screen.ColorScreen && Settings.colorSet > 2) Settings.colorSet = 1;
    Screen.CurrentAttribute = Colors().textAttr;
    ClearScreen(Screen.CurrentAttribute);
    Screen.CursorCellAttr = Screen.CurrentAttribute;
}

void ResetCommandState() {
    Paste.length = 0;
    Macros.PlayDepth = 0;
    Macros.RecordingMacro = 0;
    Search.FindString.clear();
    Search.ReplaceString.clear();
    Search.SearchOptions.clear();
    Search.LastSearchMode = 1;
}

void OpenWindows() {
    // Every window buffer is a fixed block set up with the process, so all
    // three windows are always there.
    Windows.windowCount = MaxWindows;
    for (int i = 1; i <= Windows.windowCount; ++i) ClearWindow(i);
    Windows.currentWindow = 1;
}

void OpenCommandLineFile(const std::string& argument) {
    if (argument.empty()) {
        ShowMessage(TitleMessage);
        return;
    }
    std::string name;
    if (!FullPathName(argument, name)) {
        ShowError(ErrNameTooLong);
        return;
    }
    Loading.LoadName = name;
    if (HasWildcard(Loading.LoadName)) {
        Prog.CancelFlag = false;
        Loading.LoadName = PickFile(Loading.LoadName);
        if (!Prog.CancelFlag) LoadFileIntoWindow(Loading.LoadName);
    } else {
        LoadFileIntoWindow(Loading.LoadName);
    }
}

}  // namespace

void Startup(const std::string& argument, bool recover) {
    ResetState();
    Journal.recoverWithoutAsking = recover;
    // Row 25 belongs to no one until a message or the first key claims it.
    Screen.StatusLineDue = false;
    DetectAdapter();
    Screen.StartupCursorMode = ReadCursorShape();
    Screen.StartupAttribute = PlainAttribute;
    LoadConfig();
    ChooseColors();
    SetCursorShape(Settings.insertMode ? Settings.cursorType : CursorBlock);
    ResetCommandState();
    FlushKeyboard();
    OpenWindows();
    // `--recover NAME` of an unnamed window's journal: no file to open.
    if (!recover || !RecoverUnnamedJournal(argument)) OpenCommandLineFile(argument);
    // A damaged WYN.DAT is reported after the file step so that nothing the
    // file step writes on row 25 hides it; it stays until the first key.
    if (!ConfigLoad.ConfigWarning.empty()) ShowMessage(ConfigLoad.ConfigWarning);
    PrepareMenus();
}

void Shutdown() {
    // The editor ends normally: whatever was not saved was given up knowingly.
    EndJournals();
    SetCursorShape(Screen.StartupCursorMode);
    // Background black and foreground light grey, whatever the editor or the
    // console used before.
    Screen.CurrentAttribute = PlainAttribute;
    ClearScreen(Screen.CurrentAttribute);
    FlushScreen();
}
