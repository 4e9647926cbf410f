/*
 * Keeps the process-wide platform pointer, never deleted here, and copies out in-memory save data
 * piecewise.
 */
#include "platform/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
Platform* Installed = nullptr;
}

Platform& Plat() {
    if (Installed == nullptr) std::abort();  // main() or the test fixture installs one first
    return *Installed;
}

void InstallPlatform(Platform* platform) { Installed = platform; }

size_t BlockSource::Fill(uint8_t* buf, size_t max) {
    // With len_ 10, at_ 8 and max 4, this gives 2, then 0.
    const size_t n = std::min(max, len_ - at_);
    std::memcpy(buf, data_ + at_, n);
    at_ += n;
    return n;
}
