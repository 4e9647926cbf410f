// Undo and redo on the current window: the history in buffer/Undo plays a
// step back or forward; these commands only say when there is none, or when
// it would not fit.
#include "vavi/UndoCmds.h"

#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "screen/Messages.h"

namespace {

void Report(UndoResult result, const char* nothing) {
    if (result == UndoResult::Nothing) ShowMessage(nothing);
    else if (result == UndoResult::NoRoom) ShowError(ErrNotEnoughMemory);
}

}  // namespace

void CmdUndo() { Report(UndoStepBack(Windows.currentWindow), "Nothing to undo"); }

void CmdRedo() { Report(RedoStepForward(Windows.currentWindow), "Nothing to redo"); }
