// The table of the keys every other program uses (`keys = common`): each
// key as typed and the editor's own key whose command it runs. The main
// loop translates by it (shell/Keymap.cpp), and the help's page of these
// keys and the pull-down menu's key labels are made from it, so that none
// of the three can fall behind the others. It lives with the keys, below
// the help and the shell that read it.
#pragma once

#include <span>

#include "platform/KeyCodes.h"

struct CommonKey {
    KeyCode key;         // the key as typed
    KeyCode command;     // the editor's own key whose command it runs
    const char* name;    // as the help page and the menu show it ("Ctrl+S"); null: not shown
    const char* action;  // the help page's text for it
};

// Every common key, in the order the help page lists them.
std::span<const CommonKey> CommonKeyTable();

// The editor's own key of the command a common key means; any other key as
// it stands.
KeyCode CommonKeyCommand(KeyCode key);
