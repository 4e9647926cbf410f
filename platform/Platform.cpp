#include "platform/Platform.h"

#include <cstdlib>

namespace {
Platform* Installed = nullptr;
}

Platform& Plat() {
    if (Installed == nullptr) std::abort();  // main() or the test fixture installs one first
    return *Installed;
}

void InstallPlatform(Platform* platform) { Installed = platform; }
