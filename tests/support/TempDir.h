// Scratch directories of the tests, the fuzz targets and the soak: made in
// the temporary directory ($TMPDIR, else /tmp) and removed with all they hold.
#pragma once

#include <string>

// $TMPDIR when it is set and not empty, else /tmp.
std::string TempDir();
// A new directory "<TempDir>/<prefix>XXXXXX" of this process's own (0700);
// empty when it cannot be made.
std::string MakeScratchDir(const std::string& prefix);
// Removes path and everything below it, making each directory writable
// first (a test may leave one read-only); false when anything stays.
bool RemoveTree(const std::string& path);
