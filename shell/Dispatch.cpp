// The main loop and the command table: every key code bound to its command in
// one place. Commands act on the current window; the dispatcher applies the
// wanted-column rule to the window that was current when the key arrived.
#include "shell/Dispatch.h"

#include "buffer/Buffer.h"
#include "buffer/Motion.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/DosShell.h"
#include "files/Load.h"
#include "files/Save.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "platform/KeyCodes.h"
#include "print/Print.h"
#include "screen/Display.h"
#include "screen/Menu.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/SetupMenu.h"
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
using Command = void (*)(uint16_t& key);

struct CommandEntry {
    uint16_t code;
    Command run;
};

// Adapters for commands that take no key.
template <void (*F)()>
void Plain(uint16_t&) {
    F();
}

void PlayMacro(uint16_t& key) { CmdPlayMacro(key); }
void Paste(uint16_t&) { InsertPastedText(Input.PastedText); }

// The whole command table. Codes 0..255 (typed characters) are handled before
// the look-up; every code listed here has exactly one command.
constexpr CommandEntry CommandTable[] = {
    // cursor motion
    {KeyLeft, Plain<CmdCharLeft>},
    {KeyRight, Plain<CmdCharRight>},
    {KeyUp, Plain<CmdLineUp>},
    {KeyDown, Plain<CmdLineDown>},
    {KeyHome, Plain<CmdLineHome>},
    {KeyEnd, Plain<CmdLineEnd>},
    {KeyPgUp, Plain<CmdPageUp>},
    {KeyPgDn, Plain<CmdPageDown>},
    {KeyCtrlLeft, Plain<CmdWordLeft>},
    {KeyCtrlRight, Plain<CmdWordRight>},
    {KeyCtrlHome, Plain<CmdScreenTop>},
    {KeyCtrlEnd, Plain<CmdScreenBottom>},
    {KeyCtrlPgUp, Plain<CmdTextStart>},
    {KeyCtrlPgDn, Plain<CmdTextEnd>},
    // typing
    {KeyEnter, Plain<CmdNewLine>},
    {KeyCtrlEnter, Plain<CmdNewLine>},
    {KeyTab, Plain<CmdTab>},
    {KeyShiftTab, Plain<CmdTabBack>},
    {KeyIns, Plain<CmdToggleInsert>},
    {KeyDel, Plain<CmdDeleteChar>},
    {KeyBackspace, Plain<CmdBackspace>},
    {KeyPaste, Paste},
    // lines, words, paragraphs
    {KeyAltW, Plain<CmdDeleteWord>},
    {KeyAltY, Plain<CmdDeleteLine>},
    {KeyAltC, Plain<CmdCentreLine>},
    {KeyAltJ, Plain<CmdJustifyRight>},
    {KeyAltF, Plain<CmdFormatParagraph>},
    {KeyAltT, Plain<CmdToggleCase>},
    // blocks
    {KeyF5, Plain<CmdPutMark>},
    {KeyShiftF5, Plain<CmdEraseMark>},
    {KeyF6, Plain<CmdCutBlock>},
    {KeyShiftF6, Plain<CmdDeleteBlock>},
    {KeyF7, Plain<CmdCopyBlock>},
    {KeyShiftF7, Plain<CmdCompareBlock>},
    {KeyF8, Plain<CmdPasteBlock>},
    // find and replace
    {KeyF4, Plain<CmdFind>},
    {KeyShiftF4, Plain<CmdReplace>},
    {KeyAltR, Plain<CmdRepeatFind>},
    // positions and brackets
    {KeyAltS, Plain<CmdSavePosition>},
    {KeyAltG, Plain<CmdGetPosition>},
    {KeyAltM, Plain<CmdMatchBracket>},
    {KeyAltL, Plain<CmdGoToLine>},
    // undo and redo
    {KeyAltU, Plain<CmdUndo>},
    {KeyAltBackspace, Plain<CmdUndo>},
    {KeyAltO, Plain<CmdRedo>},
    // files and the shell
    {KeyF2, Plain<CmdSaveFile>},
    {KeyShiftF2, Plain<CmdSaveAs>},
    {KeyF3, Plain<CmdLoadFile>},
    {KeyShiftF3, Plain<CmdInsertFile>},
    {KeyAltN, Plain<CmdNewBuffer>},
    {KeyF10, Plain<RunDosShell>},
    // printing
    {KeyShiftF8, Plain<CmdPrintBlock>},
    {KeyAltP, Plain<CmdPrintFile>},
    {KeyAltE, Plain<CmdEjectPage>},
    // macros: Alt+1 .. Alt+9, Alt+0
    {376, PlayMacro},
    {377, PlayMacro},
    {378, PlayMacro},
    {379, PlayMacro},
    {380, PlayMacro},
    {381, PlayMacro},
    {382, PlayMacro},
    {383, PlayMacro},
    {384, PlayMacro},
    {KeyAlt0, PlayMacro},
    {KeyAltD, Plain<CmdDefineMacro>},
    // windows and exit
    {KeyF9, Plain<CmdNextWindow>},
    {KeyShiftF9, Plain<CmdPrevWindow>},
    {KeyAltA, Plain<CmdWindow1>},
    {KeyAltX, CmdExit},
    // setup, menu, about
    {KeyShiftF1, Plain<SetupMenu>},
    {KeyShiftF10, CmdMainMenu},
    {KeyAltZ, Plain<CmdAbout>},
    // F1 (315) and Alt+I (279) are taken by the key reader; Esc (283) and every
    // other code have no command.
};

const CommandEntry* FindCommand(uint16_t key) {
    for (const CommandEntry& e : CommandTable)
        if (e.code == key) return &e;
    return nullptr;
}

}  // namespace

bool IsAssignedKey(uint16_t key) { return key <= 255 || FindCommand(key) != nullptr; }

void CmdAbout() { ShowMessage(AboutLine); }

void FinishCommand(uint16_t key, bool fromPlayback) {
    CommandFacts facts;
    facts.typed = key <= 255 ? key : -1;
    facts.fromPlayback = fromPlayback;
    facts.playbackGoesOn = Macros.PlayDepth > 0;
    for (int i = 1; i <= Windows.windowCount; ++i) {
        const VaviWindow& w = Windows.windows[i];
        if (w.edits.empty() && w.gapLength == 0) {
            if (HistoryWatches(i, facts)) AddToHistory(i, {}, facts);
            continue;
        }
        std::vector<Edit> edits = TakeEdits(Windows.windows[i]);
        if (WatchEdits != nullptr) WatchEdits(i, edits);
        AddToHistory(i, edits, facts);
        ReturnEdits(Windows.windows[i], std::move(edits));
    }
}

void Dispatch(uint16_t& key) {
    // The command may switch windows; the wanted-column rule stays with the
    // window the key was meant for.
    VaviWindow& w = Cur();
    const uint16_t code = key;  // the exit and the main menu may change key
    const bool fromPlayback = Macros.playedKeys > 0;
    NoteCommandStart();
    if (key <= 255) {
        CmdTypeChar(static_cast<uint8_t>(key));
    } else if (const CommandEntry* e = FindCommand(key)) {
        e->run(key);
    } else {
        Beep();
        ShowMessage("This key has no function");
    }
    ApplyWantedColumn(w, key);
    FinishCommand(code, fromPlayback);
}

void MainLoop() {
    for (;;) {
        if (!KeyWaiting() && Macros.PlayDepth == 0) RefreshDisplay();
        uint16_t key = ReadKeyCode();
        Dispatch(key);
        if (key == KeyAltX || Prog.Hangup) break;
    }
}
