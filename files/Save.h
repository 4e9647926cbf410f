// Saving files, with backups.
#pragma once

#include <string>

void SaveWindow(int i);
bool HasWildcard(const std::string& name);
bool FileExists(const std::string& name);
std::string BackupName(const std::string& name);
void CmdSaveFile();
void CmdSaveAs();
