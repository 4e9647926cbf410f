// The keys every other program uses (`keys = common`): a translation of the
// keys the main loop reads into the editor's own commands, before the
// command table sees them, and the selection with Shift. Prompts, questions,
// menus and pop-ups read their keys as ever. The table itself is
// input/CommonKeys.h; the pull-down menu's key labels come from it here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/KeyCodes.h"

// One key of the main loop read and its command run. With keys = common a
// key typed at the keyboard first becomes the command it means, and with a
// selection a motion without Shift removes the mark, Del and Backspace delete
// the selection, and a character, Enter or Tab replaces it (one undo step); a
// macro being recorded receives the editor's own keys of what was done, so
// that it plays the same in either keymap. Keys played from a macro are
// commands as they stand. typedRuns: a typed character may take the plain
// characters waiting behind it along (DispatchTypedRun). Returns the key
// dispatched, as the command left it (Alt+X when the editor is to end).
KeyCode RunNextKey(bool typedRuns);

// The selecting Shift keys' command: the mark goes to the cursor when there
// is none, then the key without Shift moves; `key` becomes that key.
void CmdSelect(KeyCode& key);
// The whole text selected: the mark at its start, the cursor at its end.
void CmdSelectAll();

// The main menu's definition as the pull-down shows it: with keys = common
// each item with a common key has it right-aligned beside its text
// ("Save        Ctrl+S"); with keys = dos the definition as it stands.
std::vector<std::string> MenuWithKeys(const std::vector<std::string>& definition);
