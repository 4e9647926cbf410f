/*
 * Defines the editor's global state records and puts them all back to their start values in one
 * function. Startup() calls it first, so option loading and the later steps write onto fresh
 * records; a value set before the call is lost.
 */
#include "shell/State.h"

#include "buffer/Buffer.h"
#include "buffer/Search.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "files/Load.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Clipboard.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Config.h"
#include "setup/Options.h"
#include "setup/Settings.h"
#include "shell/Mouse.h"
#include "vavi/Blocks.h"

WindowTable Windows;
HistoryTable Histories;
SetupRecord Settings;
MacroTable Macros;
SearchState Search;
ScreenState Screen;
PaintedRows Painted;
MenuState Menus;
PasteBuffer Paste;
IOResultState IOResult;
LoadState Loading;
KeyInputState Input;
ConfigLoadState ConfigLoad;
ProgramState Prog;
JournalState Journal;
// Starts from DefaultOptions(), not an empty record; the reset below must use the same call to
// match.
OptionState Options = DefaultOptions();
ClipboardState Clipboard;
MouseState Mouse;

void ResetState() {
    // Open journals are closed first, while the windows they describe are
    // still there; their files stay. A new run starts with none.
    ReleaseJournals();
    Windows = WindowTable{};
    Histories = HistoryTable{};
    Settings = SetupRecord{};
    Macros = MacroTable{};
    Search = SearchState{};
    Screen = ScreenState{};
    Painted = PaintedRows{};
    Menus = MenuState{};
    Paste = PasteBuffer{};
    IOResult = IOResultState{};
    Loading = LoadState{};
    Input = KeyInputState{};
    ConfigLoad = ConfigLoadState{};
    Prog = ProgramState{};
    Journal = JournalState{};
    Options = DefaultOptions();
    Clipboard = ClipboardState{};
    // Clears reportsOn, so the next ApplyMouseOption() with mouse = on returns true and Startup()
    // shows MouseOnMessage again.
    Mouse = MouseState{};
    // Runs after Windows is replaced, since that assignment would overwrite anything set there
    // earlier.
    AllocateWindowBuffers();
}
