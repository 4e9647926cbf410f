// Placeholder bodies; replaced by the real implementation.
#include "platform/Files.h"

#include <cerrno>

int ErrnoToResult(int err) { return err; }
int FsReadFile(const std::string&, uint8_t*, size_t, size_t& got, uint64_t& size) { got = 0; size = 0; return 2; }
int FsWriteFileSafely(const std::string&, const uint8_t*, size_t, const std::string&) { return 5; }
int FsCreateNewFile(const std::string&, const uint8_t*, size_t) { return 5; }
bool FsFileExists(const std::string&) { return false; }
std::string FsCurrentDir() { return "/"; }
int FsChangeDir(const std::string&) { return 3; }
int FsListDir(std::vector<DirEntry>& out) { out.clear(); return 0; }
std::string FsProgramDir() { return "/"; }
int PrinterJobBegin() { return 152; }
int PrinterJobWrite(const uint8_t*, size_t) { return 160; }
int PrinterJobEnd() { return 0; }
int SpawnAndWait(const std::string&) { return 2; }
