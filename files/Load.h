// Loading and inserting files.
#pragma once

#include <string>

#include "shell/State.h"

// Full path of name: absolute, "." and ".." resolved lexically, case kept.
// False when the result would exceed MaxNameLength.
[[nodiscard]] bool FullPathName(const std::string& name, std::string& out);
void LoadFileIntoWindow(const std::string& name);
void InsertFileAt(const std::string& name, const TextPos& pos);
void CmdLoadFile();
void CmdInsertFile();
