// WYN.DAT from arbitrary bytes: whatever the file holds, the settings and
// macros that result must be usable.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "input/Macros.h"
#include "setup/Config.h"
#include "setup/Settings.h"
#include "shell/State.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemoryPlatform platform;
    InstallPlatform(&platform);
    ResetState();
    (void)DecodeConfig(data, size);
    FUZZ_CHECK(Settings.colorSet >= 1 && Settings.colorSet <= 8);
    FUZZ_CHECK(Settings.cursorType >= 1 && Settings.cursorType <= 4);
    for (int m = 1; m <= MacroCount; ++m) FUZZ_CHECK(Macros.lengths[m] <= MacroMaxKeys);
    uint8_t image[ConfigBlockSize];
    EncodeConfig(image);
    // A sound block read back gives the same block.
    ResetState();
    FUZZ_CHECK(DecodeConfig(image, sizeof image).empty());
    uint8_t again[ConfigBlockSize];
    EncodeConfig(again);
    for (size_t i = 0; i < ConfigBlockSize; ++i) FUZZ_CHECK(image[i] == again[i]);
    return 0;
}
