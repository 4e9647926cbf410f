// The main loop, the command table and the dispatcher.
#pragma once

#include <vector>

#include "platform/KeyCodes.h"

void MainLoop();
// One turn of the main loop: the refresh when no key waits, one key read and
// its command (with typedRuns, a typed character takes the plain characters
// waiting behind it along: DispatchTypedRun). False once the loop must end.
bool MainLoopTurn(bool typedRuns);
// Runs the key's command: a character is typed, a code of the table runs its
// command, any other code beeps. No wanted-column rule, no FinishCommand.
void RunCommand(KeyCode& key);
// RunCommand, then the wanted-column rule on the window the key came to, then
// FinishCommand. A `prelude` runs first, as part of the same command (its
// edits join the command's undo step).
void Dispatch(KeyCode& key, void (*prelude)() = nullptr);
// The typed-run path: `key`, just read from the keyboard, and the plain
// characters already waiting behind it typed as one insertion, the same as
// dispatching them one by one (FinishCommand included). False (nothing done)
// where key must go through Dispatch.
bool DispatchTypedRun(KeyCode key);
// After every command: takes each window's edits once and hands them to the
// window's undo history and its journal. `key` is the code the command was
// dispatched for, `fromPlayback` whether that key came from a macro playback,
// `lastTyped` the last byte of a typed run (-1: the key itself; any other
// value says the command was a typed run, whose keys may span several undo
// steps).
void FinishCommand(KeyCode key, bool fromPlayback, int lastTyped = -1);
// A row of the command table: its code, and whether the key is one added to
// the original's (the help's last page lists those).
struct CommandRow {
    KeyCode code;
    bool added;
};
std::vector<CommandRow> CommandRows();
// True when code has a command in the table.
bool IsAssignedKey(KeyCode key);
void CmdAbout();
// Shift+F10, the pull-down main menu: replaces key with the chosen command's
// code and dispatches it.
void CmdMainMenu(KeyCode& key);
// A typed character the code page has no byte for: the bell and a message.
void CmdNotInCharSet();
