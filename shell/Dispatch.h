// The main loop, the command table and the dispatcher.
#pragma once

#include <cstdint>

void MainLoop();
void Dispatch(uint16_t& key);
// After every command: each window's edits go to its journal.
void FinishCommand();
// True when code has a command in the table.
bool IsAssignedKey(uint16_t key);
void CmdAbout();
