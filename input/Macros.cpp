// Keyboard macros: Alt+D starts and ends recording, Alt+1..Alt+0 play.
// The keys themselves are recorded and delivered by the key reader; these
// two commands only change the recording state and the play stack.
#include "input/Macros.h"

#include "buffer/ProgramState.h"
#include "input/Prompts.h"
#include "platform/KeyCodes.h"
#include "screen/Messages.h"

void CmdDefineMacro() {
    if (Macros.RecordingMacro != 0) {
        Macros.RecordingMacro = 0;
        return;
    }
    uint16_t number = 1;
    InputNumber(number, "Define keyboard Macro nr. (1-10): ", 1, MacroCount);
    if (Prog.CancelFlag || number < 1 || number > MacroCount) return;
    Macros.lengths[number] = 0;
    Macros.RecordingMacro = static_cast<uint8_t>(number);
}

void CmdPlayMacro(KeyCode key) {
    if (key < KeyAlt1 || key > KeyAlt0) return;
    uint8_t n = static_cast<uint8_t>(key - (KeyAlt1 - 1));
    if (n == Macros.RecordingMacro) {
        // The last recorded key is the call that led here: the Alt+n just
        // typed, or the call of the macro whose playback reached Alt+n.
        if (Macros.lengths[n] > 0) --Macros.lengths[n];
        ShowError(ErrCyclicMacro);
        return;
    }
    if (Macros.lengths[n] == 0) return;
    if (Macros.PlayDepth >= MaxPlayDepth) {
        Macros.PlayDepth = 0;
        ShowError(ErrMacrosNested);
        return;
    }
    ++Macros.PlayDepth;
    Macros.MacroPlayStack[Macros.PlayDepth] = MacroPlayEntry{n, 1};
}
