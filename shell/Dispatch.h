// The main loop, the command table and the dispatcher.
#pragma once

#include <cstdint>

void MainLoop();
// Runs the key's command: a character is typed, a code of the table runs its
// command, any other code beeps. No wanted-column rule (Dispatch adds it).
void RunCommand(uint16_t& key);
// RunCommand, then the wanted-column rule on the window the key came to.
void Dispatch(uint16_t& key);
// True when code has a command in the table.
bool IsAssignedKey(uint16_t key);
void CmdAbout();
