// Start-up takes the process to the first turn of the main loop in a fixed
// order (later steps read what earlier ones set); shutdown gives the screen back.
#include "shell/Startup.h"

#include "buffer/Buffer.h"
#include "buffer/Search.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Journal.h"
#include "files/JournalRecovery.h"
#include "files/Load.h"
#include "files/Picker.h"
#include "files/Save.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Cell.h"
#include "platform/Platform.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Config.h"
#include "setup/OptionFile.h"
#include "setup/Settings.h"
#include "shell/Mouse.h"
#include "shell/OptionsMenu.h"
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

// --bytes keeps every file's bytes as they are; otherwise new-files or
// WYN_NEWFILE may give files not yet on disk a Linux format.
// True when the mouse was switched on (mouse = on).
bool ChooseFileFormats(bool keepBytes) {
    Loading.keepBytes = keepBytes;
    return ApplyOptions();
}

void OpenCommandLineFile(const std::string& argument) {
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

// Row 25 holds nothing the file step wrote.
bool MessageRowBlank() {
    for (int col = 1; col <= ScreenCols; ++col) {
        const Cell& cell = CellAt(col, ScreenRows);
        if (cell.ch != ' ' || cell.length != 0) return false;
    }
    return true;
}

}  // namespace

void Startup(const std::string& argument, bool keepBytes) {
    Startup(std::vector<std::string>{argument}, keepBytes);
}

void Startup(const std::vector<std::string>& names, bool keepBytes, bool recover,
             const std::vector<OptionAssignment>& options) {
    ResetState();
    LoadOptions(options);
    const bool mouseOn = ChooseFileFormats(keepBytes);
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
    // Each name is read into its own window as a single one would be; an
    // error waits for its key, so the messages of each read are seen in turn.
    // An empty name leaves its window empty. `--recover NAME` of an unnamed
    // window's journal has no file to open.
    const bool recoveredUnnamed = recover && !names.empty() && RecoverUnnamedJournal(names[0]);
    bool opened = recoveredUnnamed;
    for (size_t i = 0;
         !recoveredUnnamed && i < names.size() && i < MaxCommandLineFiles && !Prog.Hangup; ++i) {
        if (names[i].empty()) continue;
        Windows.currentWindow = static_cast<uint8_t>(i + 1);
        OpenCommandLineFile(names[i]);
        opened = true;
    }
    if (!opened) ShowMessage(TitleMessage);
    Windows.currentWindow = 1;
    // A damaged WYN.DAT is reported after the file step so that nothing the
    // file step writes on row 25 hides it; it stays until the first key. What
    // wyn.conf has to say follows it on the same row.
    std::string note = ConfigLoad.ConfigWarning;
    if (!Options.note.empty()) note += (note.empty() ? "" : "; ") + Options.note;
    if (mouseOn) note += (note.empty() ? "" : "; ") + std::string(MouseOnMessage);
    // A terminal that misreads UTF-8 (it answered during the platform's
    // start) is said to be one in place of the title, or on a row 25 the
    // file step left blank; a message there keeps the row, and the key
    // reader says it once the message's key has freed the row.
    if (!Plat().TerminalShowsUtf8() && note.empty() && (!opened || MessageRowBlank())) {
        note = NoUtf8Message;
        Input.toldNoUtf8 = true;
    }
    if (!note.empty()) ShowMessage(note);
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
