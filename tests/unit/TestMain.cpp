// Runs the unit tests away from the terminal, in a scratch HOME and directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        close(devnull);
    }
    const std::string scratch = MakeScratchDir("wyn-unit-");
    if (scratch.empty()) return 2;
    setenv("HOME", scratch.c_str(), 1);
    if (chdir(scratch.c_str()) != 0) return 2;
    int rc = RUN_ALL_TESTS();
    if (chdir(TempDir().c_str()) != 0 || !RemoveTree(scratch)) return rc == 0 ? 3 : rc;
    return rc;
}
