// The keys the editor has beyond the original's, as the help's last page,
// "Keys added on Linux", lists them: each line a name, its action and the
// key codes it stands for. The command table (shell/Dispatch.cpp) marks its
// rows of keys that are not the original's and checks while compiling that
// the marked rows and these lines cover exactly the same codes, so the page
// cannot fall behind the table. It lives with the keys, below the help and
// the shell that read it, as the common keys' table does.
#pragma once

#include "platform/KeyCodes.h"

struct AddedKeyLine {
    const char* name;     // as the page shows it
    const char* action;   // the page's text for it
    KeyCode first, last;  // the codes the line stands for, first..last
};

// In the order the page lists them.
inline constexpr AddedKeyLine AddedKeyLines[] = {
    {"Alt+L", "GO TO LINE", KeyAltL, KeyAltL},
    {"Alt+U", "UNDO", KeyAltU, KeyAltU},
    {"Alt+Backspace", "UNDO", KeyAltBackspace, KeyAltBackspace},
    {"Alt+O", "REDO", KeyAltO, KeyAltO},
    {"Alt+K", "OPTIONS (WYN.CONF)", KeyAltK, KeyAltK},
    {"Shift+cursor", "SELECT (KEYS = COMMON)", KeyShiftUp, KeyShiftCtrlPgDn},
    {"Ctrl+A", "SELECT ALL (KEYS = COMMON)", KeySelectAll, KeySelectAll},
    {"Paste", "TERMINAL'S PASTE AT CURSOR", KeyPaste, KeyPaste},
    {"Other chars", "ONLY IN UTF-8 WINDOWS", KeyNotInCharSet, KeyNotInCharSet},
};

// Whether a line of the page stands for key (no pointer compared, so that the
// command table's check stays a constant expression under the sanitizers).
constexpr bool IsAddedKey(KeyCode key) {
    for (const AddedKeyLine& line : AddedKeyLines)
        if (key >= line.first && key <= line.last) return true;
    return false;
}

// The line of the page that stands for key, null for an original key.
inline const AddedKeyLine* AddedKeyLineOf(KeyCode key) {
    for (const AddedKeyLine& line : AddedKeyLines)
        if (key >= line.first && key <= line.last) return &line;
    return nullptr;
}
