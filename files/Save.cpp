// Saving a window's text (F2, Shift+F2, timed and exit saves), with backups.
#include "files/Save.h"

#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Load.h"
#include "input/Prompts.h"
#include "platform/Platform.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

void RenewSaveTime(VaviWindow& w) {
    const TimeOfDay now = Plat().Now();
    w.saveHour = now.hour;
    w.saveMinute = now.minute;
    w.saveSecond = now.second;
    w.saveHundredths = now.hundredths;
}

// Asks an unnamed window for its name; false (CancelFlag set) when none usable was given.
bool AskForName(VaviWindow& w) {
    InputFileName(w.fileName, "Saving file. Filename: ");
    if (w.fileName.empty()) {
        Prog.CancelFlag = true;
        return false;
    }
    if (HasWildcard(w.fileName)) {
        ShowError(ErrIllegalName);  // the window keeps what was typed
        Prog.CancelFlag = true;
        return false;
    }
    std::string full;
    if (!FullPathName(w.fileName, full)) {
        ShowError(ErrNameTooLong);
        w.fileName.clear();
        Prog.CancelFlag = true;
        return false;
    }
    w.fileName = full;
    Prog.CancelFlag = false;
    return true;
}

}  // namespace

void SaveWindow(int i) {
    // The timed save can interrupt a prompt standing on the bottom row.
    SavedArea bottom = SaveScreenArea(1, 25, 80, 25);
    Prog.CancelFlag = false;
    VaviWindow& w = Windows.windows[i];
    if (w.fileName.empty() && !AskForName(w)) {
        RestoreScreenArea(bottom, 1, 25, 80, 25);
        return;
    }
    if (HasWildcard(w.fileName)) {
        // A name kept from a refused answer: no file may be made under it,
        // and the timed save tries again only one interval later.
        ShowError(ErrIllegalName);
        RenewSaveTime(w);
        RestoreScreenArea(bottom, 1, 25, 80, 25);
        return;
    }
    ShowMessage("Saving file " + w.fileName);
    std::string backup;
    if (Settings.backupFile && FileExists(w.fileName)) {
        backup = BackupName(w.fileName);
        // A file already named like its own backup cannot have one.
        if (backup == w.fileName) backup.clear();
    }
    SetIOResult(Plat().WriteFileSafely(w.fileName, w.text + 1, w.length, backup));
    CheckIO();
    if (IOResult.LastIOResult == 0) {
        w.modified = false;
        w.partiallyRead = false;  // the file now holds exactly this text
        NoteSaved(i);
    }
    RenewSaveTime(w);
    Screen.StatusLineDue = true;
    RestoreScreenArea(bottom, 1, 25, 80, 25);
}

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

bool FileExists(const std::string& name) {
    return !name.empty() && !HasWildcard(name) && Plat().FileExists(name);
}

std::string BackupName(const std::string& name) {
    // Only the last component counts: a dot in a directory name is not an
    // extension, and neither is the leading dot of a hidden file.
    const size_t slash = name.rfind('/');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    size_t start = base;
    while (start < name.size() && name[start] == '.') ++start;
    const size_t dot = name.find('.', start);
    if (dot == std::string::npos) return name + ".BAK";
    return name.substr(0, dot + 1) + "BAK";
}

void CmdSaveFile() { SaveWindow(Windows.currentWindow); }

void CmdSaveAs() {
    VaviWindow& w = Cur();
    std::string answer = w.fileName;
    InputFileName(answer, "New file name: ");
    if (Prog.CancelFlag) return;
    if (HasWildcard(answer)) {
        ShowError(ErrIllegalName);
        Prog.CancelFlag = true;
        return;
    }
    std::string full;
    if (!FullPathName(answer, full)) {
        ShowError(ErrNameTooLong);
        Prog.CancelFlag = true;
        return;
    }
    w.fileName = full;
    SaveWindow(Windows.currentWindow);
}
