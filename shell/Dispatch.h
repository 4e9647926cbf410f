// The main loop, the command table and the dispatcher.
#pragma once

#include <cstdint>

void MainLoop();
void Dispatch(uint16_t& key);
// True when code has a command in the table.
bool IsAssignedKey(uint16_t key);
void CmdAbout();
// A typed character the code page has no byte for: the bell and a message.
void CmdNotInCharSet();
