// Linux calls for the settings file: whose file it is, the user's private
// configuration directory, and keeping others from writing it.
#pragma once

#include <string>

// True when the file at path belongs to this user or to root and no one but
// its owner and group may write it.
bool FsIsOwnFile(const std::string& path);
// Creates the directory and every missing parent, each new one mode 0700.
// 0 or the failure in the DOS numbering.
int FsMakePrivateDir(const std::string& path);
// Takes write permission for others off the file. 0 or the failure.
int FsForbidOthersWrite(const std::string& path);
