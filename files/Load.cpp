// Placeholder bodies; replaced by the real implementation.
#include "files/Load.h"

bool FullPathName(const std::string& name, std::string& out) { out = name; return true; }
void LoadFileIntoWindow(const std::string&) {}
void InsertFileAt(const std::string&, const TextPos&) {}
void CmdLoadFile() {}
void CmdInsertFile() {}
