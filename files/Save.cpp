// Saving a window's text (F2, Shift+F2, timed and exit saves) in its file's
// format, with backups.
#include "files/Save.h"

#include "buffer/Buffer.h"
#include "buffer/ProgramState.h"
#include "buffer/Undo.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Journal.h"
#include "files/JournalCodec.h"
#include "files/JournalRecovery.h"
#include "files/Load.h"
#include "input/Prompts.h"
#include "platform/Platform.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"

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

// The file got a line end the text lacks (final-newline = keep): read back it
// gives the text with CR LF after it, which is what a journal of the changes
// made from now on must start from.
void NoteFinalLineEnd(VaviWindow& w) {
    std::string read(reinterpret_cast<const char*>(w.text + 1), w.length - 1u);
    read += "\r\n";
    w.readChecksum = TextBytesChecksum(reinterpret_cast<const uint8_t*>(read.data()), read.size());
    w.readLength = static_cast<uint32_t>(read.size());
}

// What the message line says of the set-user-ID and set-group-ID bits a save
// could not keep (LostModeBits); empty when it kept both.
std::string LostBitsNote(unsigned lost) {
    const bool user = (lost & 04000) != 0, group = (lost & 02000) != 0;
    if (user && group) return "Saved: the set-user-ID and set-group-ID bits were cleared";
    if (user) return "Saved: the set-user-ID bit was cleared";
    if (group) return "Saved: the set-group-ID bit was cleared";
    return "";
}

// A window that holds only part of its file would cut the file down to that
// part: the user decides. False (CancelFlag set) when the save is off.
bool MayOverwritePart(const VaviWindow& w) {
    if (!w.partiallyRead) return true;
    if (AskYesNo("Only part of the file is loaded. Overwrite it?")) return true;
    Prog.CancelFlag = true;
    return false;
}

}  // namespace

void SaveWindow(int i) {
    // The timed save can interrupt a prompt standing on the bottom row.
    SavedArea bottom = SaveScreenArea(1, StatusRow(), ScreenWidth(), StatusRow());
    Prog.CancelFlag = false;
    VaviWindow& w = Windows.windows[i];
    Flat(w);  // the save reads the text at its offsets (the timed save may find a gap)
    if (w.fileName.empty() && !AskForName(w)) {
        RestoreScreenArea(bottom, 1, StatusRow(), ScreenWidth(), StatusRow());
        return;
    }
    if (HasWildcard(w.fileName)) {
        // A name kept from a refused answer: no file may be made under it,
        // and the timed save tries again only one interval later.
        ShowError(ErrIllegalName);
        RenewSaveTime(w);
        RestoreScreenArea(bottom, 1, StatusRow(), ScreenWidth(), StatusRow());
        return;
    }
    if (!MayOverwritePart(w) || !MayOverwriteDiskFile(w)) {
        RestoreScreenArea(bottom, 1, StatusRow(), ScreenWidth(), StatusRow());
        return;
    }
    ShowMessage("Saving file " + w.fileName);
    // A save can hang on a slow disk: the other windows' journals go to the
    // disk first. This window's own is written (a kill during the save finds
    // it) but not synced: the save's own syncs make it obsolete.
    JournalSyncBeforeSave(i);
    std::string backup;
    if (Settings.backupFile && FileExists(w.fileName)) {
        backup = BackupName(w.fileName);
        // A file already named like its own backup cannot have one.
        if (backup == w.fileName) backup.clear();
    }
    // The file's bytes are made as they are written: a large text is never copied whole.
    WindowFileSource bytes(w);
    SetIOResult(Plat().WriteSourceSafely(w.fileName, bytes, backup));
    std::string note;  // what the message line says once the save is over
    if (SaveWithoutBackup(backup, note))
        SetIOResult(Plat().WriteSourceSafely(w.fileName, bytes, backup));
    CheckIO();
    if (IOResult.LastIOResult != 0 && !Plat().KeptCopy().empty())
        note = "Old file kept in " + Plat().KeptCopy();
    // A save refused for want of its backup left the file as it was.
    if (IOResult.LastIOResult == 0 && !Prog.CancelFlag) {
        // Written by another user, the file lost bits that made it run as its
        // owner or group: that is worth more than any other note.
        if (const std::string lost = LostBitsNote(Plat().LostModeBits()); !lost.empty())
            note = lost;
        w.modified = false;
        w.partiallyRead = false;  // the file now holds exactly this text
        RememberDiskFile(w);
        uint32_t sum = 0;
        JournalSaved(i, bytes.TextChecksumGiven(sum) ? &sum : nullptr);
        if (AddsFinalLineEnd(w)) NoteFinalLineEnd(w);
        NoteSaved(i);
    }
    RenewSaveTime(w);
    Screen.StatusLineDue = true;
    RestoreScreenArea(bottom, 1, StatusRow(), ScreenWidth(), StatusRow());
    if (!note.empty()) ShowMessage(note);
}

void RemoveSaveLeftovers(const VaviWindow& w) {
    if (w.fileName.empty() || HasWildcard(w.fileName)) return;
    // A copy made by an editor still running may be part of its save.
    int64_t before = 0;
    if (!EarliestRunningEditor(before)) return;
    int removed = 0;
    if (Plat().RemoveSaveLeftovers(w.fileName, before, removed) != 0 || removed == 0) return;
    if (removed == 1) ShowMessage("Removed 1 copy left by an interrupted save");
    else ShowMessage("Removed " + std::to_string(removed) + " copies left by an interrupted save");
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
    // Under another name the file written is whole: only the old file lacks the rest.
    if (full != w.fileName) w.partiallyRead = false;
    w.fileName = full;
    SaveWindow(Windows.currentWindow);
}

// ---- a file changed on disk behind the editor's back

namespace {

// True when the window's file is no longer the one it read or wrote: another
// size or modification time, another file renamed over it, a link put in its
// place, or a file made where there was none. A file deleted meanwhile is
// simply made again.
bool ChangedOnDisk(const VaviWindow& w) {
    if (w.fileName.empty() || w.stampName != w.fileName) return false;
    FileStamp now;
    if (Plat().StatFile(w.fileName, now) != 0) return false;  // the save itself will report it
    if (!now.exists) return false;
    return !(now == w.diskStamp);
}

}  // namespace

void RememberDiskFile(VaviWindow& w) {
    w.stampName = w.fileName;
    w.diskChangeShown = false;
    if (Plat().StatFile(w.fileName, w.diskStamp) != 0) w.diskStamp = FileStamp{};
}

bool MayOverwriteDiskFile(VaviWindow& w) {
    if (!ChangedOnDisk(w)) return true;
    if (AskYesNo("File changed on disk since it was read. Overwrite?")) {
        Prog.CancelFlag = false;
        return true;
    }
    Prog.CancelFlag = true;
    return false;
}

bool AutoSaveHeldBack(VaviWindow& w) {
    if (!ChangedOnDisk(w)) return false;
    if (!w.diskChangeShown) {
        ShowMessage("File changed on disk: not saved automatically");
        w.diskChangeShown = true;
    }
    return true;
}

// ---- a backup that cannot be made

bool SaveWithoutBackup(std::string& backup, std::string& note) {
    if (IOResult.PendingIOResult != SaveBackupFailed) return false;
    SetIOResult(0);
    note = "Backup could not be made: " + backup;
    if (!AskYesNo("Backup could not be made. Save anyway?")) {
        Prog.CancelFlag = true;
        return false;
    }
    Prog.CancelFlag = false;
    backup.clear();
    return true;
}
