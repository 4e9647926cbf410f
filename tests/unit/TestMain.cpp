// Runs the unit tests away from the terminal, in a scratch HOME and directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        dup2(devnull, STDIN_FILENO);
        close(devnull);
    }
    char scratch[] = "/tmp/wyn-unit-XXXXXX";
    if (mkdtemp(scratch) == nullptr) return 2;
    setenv("HOME", scratch, 1);
    if (chdir(scratch) != 0) return 2;
    int rc = RUN_ALL_TESTS();
    std::string cleanup = std::string("rm -rf '") + scratch + "'";
    if (system(cleanup.c_str()) != 0) return rc == 0 ? 3 : rc;
    return rc;
}
