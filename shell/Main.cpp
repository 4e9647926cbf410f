// The program: options, then start-up, the main loop and shutdown.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/LinuxPlatform.h"
#include "shell/Dispatch.h"
#include "shell/Startup.h"

int main(int argc, char** argv) {
    std::string argument = argc > 1 ? argv[1] : "";
    if (argument == "--help" || argument == "--version") {
        std::printf("wyn\n");
        return 0;
    }
    if (!StartLinuxPlatform()) return 0;
    InstallPlatform(LinuxPlatformInstance());
    Startup(argument);
    MainLoop();
    Shutdown();
    StopLinuxPlatform();
    std::printf("%s\n", CreditLine);
    return 0;
}
