// The texts the property tests and the soak run on. The DOS texts are the
// shared fixtures beside the repository (the folder is the CMake cache
// variable WYN_FIXTURES_DIR), or, where that folder is missing, one text of
// the tests' own with the same traits (CR LF lines, tabs, a long line, bytes
// 80h-FFh). The repository's own fixtures are in tests/fixtures/, whose
// place CMake gives as WYN_REPOSITORY_FIXTURES_DIR.
#pragma once

#include <string>

// True when the shared fixtures' folder is there.
bool SharedFixturesFound();
// The bytes of the shared fixture `name` as they are on disk (its end-of-file
// byte included); empty when the folder is there but the file is not.
// Without the folder it is the stand-in text, the same for every name, and
// the first call says on stderr that the shared fixtures were not found.
std::string ReadFixture(const std::string& name);
// The stand-in text: about 16 KB of assembly, prose and code page lines that
// ends with a byte 26.
std::string StandInText();
// The bytes of tests/fixtures/`name`, which the repository holds, so that
// every checkout has it; empty, with a note on stderr, when it cannot be read.
std::string ReadRepositoryFixture(const std::string& name);
