// The main loop, the command table and the dispatcher.
#pragma once

#include <cstdint>
#include <vector>

#include "buffer/Window.h"

void MainLoop();
// Runs the command of key, then FinishCommand.
void Dispatch(uint16_t& key);
// After every command: takes each window's edits once and hands them to the
// window's undo history. `key` is the code the command was dispatched for,
// `fromPlayback` whether that key came from a macro playback.
void FinishCommand(uint16_t key, bool fromPlayback);
// Shown each window's edits as FinishCommand hands them on; null when nothing
// watches (the tests replay them through it).
extern void (*WatchEdits)(int window, const std::vector<Edit>& edits);
// True when code has a command in the table.
bool IsAssignedKey(uint16_t key);
void CmdAbout();
