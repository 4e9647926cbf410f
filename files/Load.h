// Loading and inserting files.
#pragma once

#include <string>
#include "buffer/Window.h"

struct LoadState {
    std::string LoadName;    // name asked for by F3 / Shift+F3 / the command line
    bool keepBytes = false;  // --bytes: every file is read and written as its bytes stand
};

extern LoadState Loading;

// Full path of name: absolute, its directory part resolved through the file
// system (links, "." and ".."), lexically where that directory does not exist
// yet; the last component and case as typed. False when the result would
// exceed MaxPathLength or hold a component longer than MaxNameLength.
[[nodiscard]] bool FullPathName(const std::string& name, std::string& out);
void LoadFileIntoWindow(const std::string& name);
void InsertFileAt(const std::string& name, const TextPos& pos);
void CmdLoadFile();
void CmdInsertFile();
