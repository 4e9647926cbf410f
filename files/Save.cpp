// Placeholder bodies; replaced by the real implementation.
#include "files/Save.h"

void SaveWindow(int) {}
bool HasWildcard(const std::string&) { return false; }
bool FileExists(const std::string&) { return false; }
std::string BackupName(const std::string& name) { return name; }
void CmdSaveFile() {}
void CmdSaveAs() {}
