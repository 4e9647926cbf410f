// The main loop and the command table: every key code bound to its command in
// one place. Commands act on the current window; the dispatcher applies the
// wanted-column rule to the window that was current when the key arrived.
#include "shell/Dispatch.h"

#include <vector>

#include "buffer/Buffer.h"
#include "buffer/Characters.h"
#include "buffer/Motion.h"
#include "buffer/Search.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/DosShell.h"
#include "files/Journal.h"
#include "files/Load.h"
#include "files/Save.h"
#include "input/AddedKeys.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/Cp437.h"
#include "platform/KeyCodes.h"
#include "platform/Unicode.h"
#include "print/Print.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "setup/SetupMenu.h"
#include "shell/Keymap.h"
#include "shell/Mouse.h"
#include "shell/OptionsMenu.h"
#include "shell/Startup.h"
#include "shell/State.h"
#include "shell/WindowCmds.h"
#include "vavi/Blocks.h"
#include "vavi/Find.h"
#include "vavi/LineCmds.h"
#include "vavi/Positions.h"
#include "vavi/Typing.h"
#include "vavi/UndoCmds.h"

namespace {

// A command receives the current key code: most ignore it, the exit and the
// main menu may replace it, and the macro keys read which macro they play.
using Command = void (*)(KeyCode& key);

// Whether a row's key is the original's or one added to it: the added ones
// are the help's last page (input/AddedKeys.h).
enum class KeyOrigin { Original, Added };
constexpr KeyOrigin Added = KeyOrigin::Added;

struct CommandEntry {
    // Rows are written {code, command} or {code, command, Added}.
    constexpr CommandEntry(KeyCode c, Command r, KeyOrigin o = KeyOrigin::Original)
        : code(c), origin(o), run(r) {}
    KeyCode code;
    KeyOrigin origin;
    Command run;
};

// Adapters for commands that take no key.
template <void (*F)()>
void Plain(KeyCode&) {
    F();
}

// Printing can wait on a printer for ever: the journal goes to the disk first.
template <void (*F)()>
void Synced(KeyCode&) {
    JournalSync();
    F();
}

// The page commands take the page of the layout in use.
void PageUp(KeyCode&) { CmdPageUp(PageLength()); }
void PageDown(KeyCode&) { CmdPageDown(PageLength()); }
void ScreenBottom(KeyCode&) { CmdScreenBottom(PageLength()); }

void PlayMacro(KeyCode& key) { CmdPlayMacro(key); }
void Paste(KeyCode&) {
    const uint32_t before = Cur().length;
    InsertPastedText(Input.PastedText);
    // The "?" standing for a lost character is said once for the paste, not left to be found.
    if (Input.PasteReplaced && Cur().length != before)
        ShowMessage("Some pasted characters are not in the character set");
}

// The whole command table. Codes 0..255 and KeyUnicode characters (typed
// characters) and the mouse keys (shell/Mouse.cpp) are handled before the
// look-up; every code listed here has exactly one command. A row of a key
// the original did not have is marked Added, and the help's last page must
// list it (the check below).
constexpr CommandEntry CommandTable[] = {
    // cursor motion: buffer/Motion.cpp
    {KeyLeft, Plain<CmdCharLeft>},
    {KeyRight, Plain<CmdCharRight>},
    {KeyUp, Plain<CmdLineUp>},
    {KeyDown, Plain<CmdLineDown>},
    {KeyHome, Plain<CmdLineHome>},
    {KeyEnd, Plain<CmdLineEnd>},
    {KeyPgUp, PageUp},
    {KeyPgDn, PageDown},
    {KeyCtrlLeft, Plain<CmdWordLeft>},
    {KeyCtrlRight, Plain<CmdWordRight>},
    {KeyCtrlHome, Plain<CmdScreenTop>},
    {KeyCtrlEnd, ScreenBottom},
    {KeyCtrlPgUp, Plain<CmdTextStart>},
    {KeyCtrlPgDn, Plain<CmdTextEnd>},
    // typing and paste: vavi/Typing.cpp
    {KeyEnter, Plain<CmdNewLine>},
    {KeyCtrlEnter, Plain<CmdNewLine>},
    {KeyTab, Plain<CmdTab>},
    {KeyShiftTab, Plain<CmdTabBack>},
    {KeyIns, Plain<CmdToggleInsert>},
    {KeyDel, Plain<CmdDeleteChar>},
    {KeyBackspace, Plain<CmdBackspace>},
    {KeyPaste, Paste, Added},
    // lines, words, paragraphs: vavi/LineCmds.cpp
    {KeyAltW, Plain<CmdDeleteWord>},
    {KeyAltY, Plain<CmdDeleteLine>},
    {KeyAltC, Plain<CmdCentreLine>},
    {KeyAltJ, Plain<CmdJustifyRight>},
    {KeyAltF, Plain<CmdFormatParagraph>},
    {KeyAltT, Plain<CmdToggleCase>},
    // blocks: vavi/Blocks.cpp
    {KeyF5, Plain<CmdPutMark>},
    {KeyShiftF5, Plain<CmdEraseMark>},
    {KeyF6, Plain<CmdCutBlock>},
    {KeyShiftF6, Plain<CmdDeleteBlock>},
    {KeyF7, Plain<CmdCopyBlock>},
    {KeyShiftF7, Plain<CmdCompareBlock>},
    {KeyF8, Plain<CmdPasteBlock>},
    // find and replace: vavi/Find.cpp
    {KeyF4, Plain<CmdFind>},
    {KeyShiftF4, Plain<CmdReplace>},
    {KeyAltR, Plain<CmdRepeatFind>},
    // positions and brackets: vavi/Positions.cpp
    {KeyAltS, Plain<CmdSavePosition>},
    {KeyAltG, Plain<CmdGetPosition>},
    {KeyAltM, Plain<CmdMatchBracket>},
    {KeyAltL, Plain<CmdGoToLine>, Added},
    // undo and redo: vavi/UndoCmds.cpp
    {KeyAltU, Plain<CmdUndo>, Added},
    {KeyAltBackspace, Plain<CmdUndo>, Added},
    {KeyAltO, Plain<CmdRedo>, Added},
    // saving: files/Save.cpp
    {KeyF2, Plain<CmdSaveFile>},
    {KeyShiftF2, Plain<CmdSaveAs>},
    // loading: files/Load.cpp
    {KeyF3, Plain<CmdLoadFile>},
    {KeyShiftF3, Plain<CmdInsertFile>},
    // new text and the shell: files/DosShell.cpp
    {KeyAltN, Plain<CmdNewBuffer>},
    {KeyF10, Plain<RunDosShell>},
    // printing: print/Print.cpp
    {KeyShiftF8, Synced<CmdPrintBlock>},
    {KeyAltP, Synced<CmdPrintFile>},
    {KeyAltE, Synced<CmdEjectPage>},
    // macros (Alt+1 .. Alt+9, Alt+0): input/Macros.cpp
    {KeyAlt1, PlayMacro},
    {KeyAlt2, PlayMacro},
    {KeyAlt3, PlayMacro},
    {KeyAlt4, PlayMacro},
    {KeyAlt5, PlayMacro},
    {KeyAlt6, PlayMacro},
    {KeyAlt7, PlayMacro},
    {KeyAlt8, PlayMacro},
    {KeyAlt9, PlayMacro},
    {KeyAlt0, PlayMacro},
    {KeyAltD, Plain<CmdDefineMacro>},
    // windows and exit: shell/WindowCmds.cpp
    {KeyF9, Plain<CmdNextWindow>},
    {KeyShiftF9, Plain<CmdPrevWindow>},
    {KeyAltA, Plain<CmdWindow1>},
    {KeyAltX, CmdExit},
    // setup: setup/SetupMenu.cpp
    {KeyShiftF1, Plain<SetupMenu>},
    // main menu: this file (the menu kit is screen/Menu.cpp)
    {KeyShiftF10, CmdMainMenu},
    // about: this file
    {KeyAltZ, Plain<CmdAbout>},
    // selection with Shift and the whole text selected: shell/Keymap.cpp
    {KeyShiftUp, CmdSelect, Added},
    {KeyShiftDown, CmdSelect, Added},
    {KeyShiftLeft, CmdSelect, Added},
    {KeyShiftRight, CmdSelect, Added},
    {KeyShiftHome, CmdSelect, Added},
    {KeyShiftEnd, CmdSelect, Added},
    {KeyShiftPgUp, CmdSelect, Added},
    {KeyShiftPgDn, CmdSelect, Added},
    {KeyShiftCtrlLeft, CmdSelect, Added},
    {KeyShiftCtrlRight, CmdSelect, Added},
    {KeyShiftCtrlHome, CmdSelect, Added},
    {KeyShiftCtrlEnd, CmdSelect, Added},
    {KeyShiftCtrlPgUp, CmdSelect, Added},
    {KeyShiftCtrlPgDn, CmdSelect, Added},
    {KeySelectAll, Plain<CmdSelectAll>, Added},
    // the options pop-up: shell/OptionsMenu.cpp
    {KeyAltK, Plain<CmdOptions>, Added},
    // a typed character with no byte in the code page: refused as a key without a command is
    {KeyNotInCharSet, Plain<CmdNotInCharSet>, Added},
    // F1 (315) and Alt+I (279) are taken by the key reader; Esc (283) and every
    // other code have no command.
};

// The rows marked Added and the lines of the help's last page cover the
// same codes: a new key in the table that the page does not name, or a line
// of the page for a key the table does not add, stops the build.
constexpr bool AddedKeysMatchTheHelpPage() {
    for (const CommandEntry& e : CommandTable)
        if ((e.origin == Added) != IsAddedKey(e.code)) return false;
    for (const AddedKeyLine& line : AddedKeyLines)
        for (KeyCode key = line.first; key <= line.last; ++key) {
            bool inTable = false;
            for (const CommandEntry& e : CommandTable) inTable = inTable || e.code == key;
            if (!inTable) return false;
        }
    return true;
}
static_assert(AddedKeysMatchTheHelpPage(),
              "every row marked Added, and only those, has its line in input/AddedKeys.h");

const CommandEntry* FindCommand(KeyCode key) {
    for (const CommandEntry& e : CommandTable)
        if (e.code == key) return &e;
    return nullptr;
}

}  // namespace

std::vector<CommandRow> CommandRows() {
    std::vector<CommandRow> rows;
    for (const CommandEntry& e : CommandTable) rows.push_back({e.code, e.origin == Added});
    return rows;
}

bool IsAssignedKey(KeyCode key) {
    return key <= 255 || IsUnicodeKey(key) || FindCommand(key) != nullptr;
}

void CmdAbout() { ShowMessage(AboutLine); }

void CmdNotInCharSet() {
    Beep();
    ShowMessage("Character not in the character set");
}

namespace {

// The byte a typed character put last into the current text, -1 for a key
// that is no character (Tab is one in a window that types tabs): the key itself, or in a UTF-8 window the last byte of
// the character's UTF-8 (as a typed run of the same keys leaves it).
int LastTypedByte(KeyCode key) {
    // Tab types a character where it types a tab byte: it joins a typed run.
    if (key == KeyTab) return Cur().typesTabs ? TabByte : -1;
    if (key < 0x80 || (key <= 0xFF && !IsUtf8Window(Cur()))) return static_cast<int>(key);
    if (key > 0xFF && !IsUnicodeKey(key)) return -1;
    uint8_t bytes[4];
    const int n = EncodeUtf8(key <= 0xFF ? Cp437ToUnicode[key] : KeyCodePoint(key), bytes);
    return bytes[n - 1];
}

}  // namespace

// The pull-down menu's picks are the commands of their keys, dispatched as
// those keys would be; Save is F2's save without its key.
void CmdMainMenu(KeyCode& key) {
    SetCursorShape(CursorHidden);
    PullDownMenu(MenuWithKeys(MenuDefinition), Menus.MainPick, Menus.SubPick);
    if (Menus.MainPick == 1) {
        static constexpr KeyCode FileCommands[8] = {0,          KeyAltN, KeyF3,  0,
                                                    KeyShiftF2, KeyAltP, KeyF10, KeyAltX};
        if (Menus.SubPick == 3) {
            SaveWindow(Windows.currentWindow);
        } else if (Menus.SubPick >= 1 && Menus.SubPick <= 7) {
            key = FileCommands[Menus.SubPick];
            Dispatch(key);
        }
    } else if (Menus.MainPick == 2) {
        // The Vavi items are the block commands of F6, F7, F8 and Shift+F5.
        static constexpr KeyCode BlockCommands[5] = {0, KeyF6, KeyF7, KeyF8, KeyShiftF5};
        if (Menus.SubPick >= 1 && Menus.SubPick <= 4) {
            key = BlockCommands[Menus.SubPick];
            Dispatch(key);
        }
    }
    SetCursorShape(Settings.insertMode ? Settings.cursorType : CursorBlock);
}

void FinishCommand(KeyCode key, bool fromPlayback, int lastTyped) {
    CommandFacts facts;
    facts.typed = LastTypedByte(key);
    facts.lastTyped = lastTyped >= 0 ? lastTyped : facts.typed;
    facts.fromPlayback = fromPlayback;
    facts.playbackGoesOn = Macros.PlayDepth > 0;
    facts.typedRun = lastTyped >= 0;
    for (int i = 1; i <= Windows.windowCount; ++i) {
        VaviWindow& w = Windows.windows[i];
        // Most commands change one window or none: the others cost a test.
        if (w.edits.empty() && w.gapLength == 0) {
            if (HistoryWatches(i, facts)) AddToHistory(i, {}, facts);
            if (JournalWatches(i)) {
                std::vector<Edit> none;
                JournalCommand(i, none);
            }
            continue;
        }
        std::vector<Edit> edits = TakeEdits(w);
        AddToHistory(i, edits, facts);
        // Last: the journal may take the edits' bytes over.
        JournalCommand(i, edits);
        ReturnEdits(w, std::move(edits));
    }
    ShowJournalNotice();
}

void RunCommand(KeyCode& key) {
    if (key <= 255) {
        CmdTypeChar(static_cast<uint8_t>(key));
    } else if (IsUnicodeKey(key)) {
        CmdTypeUnicode(KeyCodePoint(key));
    } else if (IsMouseKey(key)) {
        CmdMouse(key);
    } else if (const CommandEntry* e = FindCommand(key)) {
        e->run(key);
    } else {
        Beep();
        ShowMessage("This key has no function");
    }
}

namespace {

// The commands that read the text only through the accessors of
// buffer/Buffer.h: typing, line breaks, tabs, single deletions and the
// cursor keys. Their edits leave the store's gap where they happen, so that a key
// typed anywhere in a large text moves only the bytes between its place and
// the last one; every other command finds every text flat.
bool KeepsGap(KeyCode key) {
    if (key <= 255 || IsUnicodeKey(key)) return true;
    switch (key) {
        case KeyLeft:
        case KeyRight:
        case KeyUp:
        case KeyDown:
        case KeyHome:
        case KeyEnd:
        case KeyPgUp:
        case KeyPgDn:
        case KeyCtrlLeft:
        case KeyCtrlRight:
        case KeyCtrlHome:
        case KeyCtrlEnd:
        case KeyCtrlPgUp:
        case KeyCtrlPgDn:
        case KeyEnter:
        case KeyCtrlEnter:
        case KeyTab:
        case KeyShiftTab:
        case KeyIns:
        case KeyDel:
        case KeyBackspace: return true;
        default: return false;
    }
}

}  // namespace

void Dispatch(KeyCode& key, void (*prelude)()) {
    // The command may switch windows; the wanted-column rule stays with the
    // window the key was meant for.
    VaviWindow& w = Cur();
    const KeyCode code = key;  // the exit and the main menu may change key
    const bool fromPlayback = Macros.playedKeys > 0;
    const bool keepGap = prelude == nullptr && KeepsGap(key);
    if (!keepGap) FlattenWindows();
    Windows.keepGap = keepGap;
    NoteCommandStart();
    Search.matchesShown = false;  // the matches a find showed stay until the next key
    if (prelude != nullptr) prelude();
    RunCommand(key);
    KeepOnCharBoundaries(w);
    if (&Cur() != &w) KeepOnCharBoundaries(Cur());
    ApplyWantedColumn(w, key);
    FinishCommand(code, fromPlayback);
    Windows.keepGap = false;
}

bool DispatchTypedRun(KeyCode key) {
    if (key > 255 || !Input.keyFromKeyboard) return false;
    VaviWindow& w = Cur();
    NoteCommandStart();
    Search.matchesShown = false;
    Windows.keepGap = true;
    if (!TypeCharRun(static_cast<uint8_t>(key))) {
        Windows.keepGap = false;
        return false;
    }
    KeepOnCharBoundaries(w);
    ApplyWantedColumn(w, key);
    // The run ends just before the cursor.
    FinishCommand(key, false, TextByte(w, w.cursor.offset - 1));
    Windows.keepGap = false;
    return true;
}

bool MainLoopTurn(bool typedRuns) {
    if (!KeyWaiting() && Macros.PlayDepth == 0) RefreshDisplay();
    // The key read, taken to its command by the keymap (shell/Keymap.cpp) and run.
    const KeyCode key = RunNextKey(typedRuns);
    return key != KeyAltX && !Prog.Hangup;
}

void MainLoop() {
    while (MainLoopTurn(true)) {}
}
