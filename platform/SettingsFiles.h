// Linux calls for the settings file: reading it only when it is the user's
// own, the user's private configuration directory, and keeping others from
// writing it. The journals and their directory follow the same rule.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

// The rule of the user's own files, for a file or directory as opened: it
// belongs to this user or to root, and no one but its owner and group may
// write it. (Group write is allowed: where every user has a private group,
// every file a user makes is group-writable.)
bool FsIsOwn(const struct stat& st);

// Reads at most max bytes of the file's start when the file, as opened,
// belongs to this user or to root and no one but its owner and group may
// write it (`own`); anything but a regular file gives 5. 0 or the failure.
int FsReadOwnFile(const std::string& path, uint8_t* dest, size_t max, size_t& got, bool& own);
// Creates the directory and every missing parent, each new one mode 0700.
// 0 or the failure in the DOS numbering.
int FsMakePrivateDir(const std::string& path);
// Takes write permission for others off the file. 0 or the failure.
int FsForbidOthersWrite(const std::string& path);
