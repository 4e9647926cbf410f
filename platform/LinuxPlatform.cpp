// Placeholder bodies; replaced by the real implementation.
#include "platform/LinuxPlatform.h"

#include "platform/Files.h"

bool StartLinuxPlatform() { return false; }
Platform* LinuxPlatformInstance() { return nullptr; }
void StopLinuxPlatform() {}
