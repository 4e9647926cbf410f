// Window switching and the exit command with its questions about changed windows.
#include "shell/WindowCmds.h"

#include "buffer/Window.h"
#include "files/Save.h"
#include "platform/KeyCodes.h"
#include "screen/Menu.h"
#include "setup/Settings.h"
#include "shell/State.h"

void CmdNextWindow() {
    Windows.currentWindow = Windows.currentWindow >= Windows.windowCount
                                ? 1
                                : static_cast<uint8_t>(Windows.currentWindow + 1);
}

void CmdPrevWindow() {
    Windows.currentWindow = Windows.currentWindow <= 1
                                ? Windows.windowCount
                                : static_cast<uint8_t>(Windows.currentWindow - 1);
}

void CmdWindow1() { Windows.currentWindow = 1; }

namespace {

// Saves window i; an abandoned or failed save stops the whole exit.
void SaveOrCancel(int i) {
    SaveWindow(i);
    if (Windows.windows[i].modified) Prog.CancelFlag = true;
}

}  // namespace

void CmdExit(KeyCode& key) {
    Prog.CancelFlag = false;
    for (int i = 1; i <= Windows.windowCount && !Prog.CancelFlag; ++i) {
        const VaviWindow& w = Windows.windows[i];
        if (!w.modified) continue;
        // A window holding only the start of its file would be cut short on
        // disk by a silent save, so it is asked about like any other.
        if (Settings.exitAutoSave && !w.partiallyRead) {
            SaveOrCancel(i);
            continue;
        }
        uint8_t pick = 1;
        uint8_t result = 0;
        ShowPopupMenu(Menus.ExitQuestion, false, pick, result);
        if (result != 0) {
            // Esc: the exit is off, but the remaining windows are still offered.
            key = 0;
            Prog.CancelFlag = false;
        } else if (pick == 1) {
            SaveOrCancel(i);
        }
        // pick 2, "Exit": the changes go with the program.
    }
    if (Prog.CancelFlag) key = 0;
}
