// Saving files, with backups.
#pragma once

#include <string>

#include "buffer/Window.h"

void SaveWindow(int i);
bool HasWildcard(const std::string& name);
bool FileExists(const std::string& name);
std::string BackupName(const std::string& name);
void CmdSaveFile();
void CmdSaveAs();

// A window's file changed by another program since the window read or wrote it.
// Remembers how the window's file stands now (after it was read or written).
void RememberDiskFile(VaviWindow& w);
// Before a save by F2, the exit or Shift+F2: a file changed on disk is
// overwritten only when the user says so. False: the save is off (CancelFlag set).
[[nodiscard]] bool MayOverwriteDiskFile(VaviWindow& w);
// The timed save leaves a window alone whose file changed on disk, and says so once.
[[nodiscard]] bool AutoSaveHeldBack(VaviWindow& w);

// A file is read into w: the hidden temporary files and the copies of the
// old file that saves of it left when they were killed go, when they are
// older than every running editor (the journals' locks tell), and the
// message line says how many.
void RemoveSaveLeftovers(const VaviWindow& w);

// After a write that could not make its backup: asks whether to save without
// one; true (backup cleared) to write again. `note` names the backup for the
// message line.
[[nodiscard]] bool SaveWithoutBackup(std::string& backup, std::string& note);
