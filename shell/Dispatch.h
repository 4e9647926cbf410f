// The main loop, the command table and the dispatcher.
#pragma once

#include <cstdint>

void MainLoop();
// One turn of the main loop: the refresh when no key waits, one key read and
// its command (with typedRuns, a typed character takes the plain characters
// waiting behind it along: DispatchTypedRun). False once the loop must end.
bool MainLoopTurn(bool typedRuns);
// Runs the key's command: a character is typed, a code of the table runs its
// command, any other code beeps. No wanted-column rule (Dispatch adds it).
void RunCommand(uint16_t& key);
// RunCommand, then the wanted-column rule on the window the key came to.
void Dispatch(uint16_t& key);
// The typed-run path: `key`, just read from the keyboard, and the plain
// characters already waiting behind it typed as one insertion, the same as
// dispatching them one by one. False (nothing done) where key must go
// through Dispatch.
bool DispatchTypedRun(uint16_t key);
// After every command: each window's edits go to its journal.
void FinishCommand();
// True when code has a command in the table.
bool IsAssignedKey(uint16_t key);
void CmdAbout();
// A typed character the code page has no byte for: the bell and a message.
void CmdNotInCharSet();
