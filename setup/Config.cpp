// Placeholder bodies; replaced by the real implementation.
#include "setup/Config.h"

const uint8_t DefaultSetupBytes[SetupRecordSize] = {};
const char* const ConfigFileName = "WYN.DAT";
void EncodeConfig(uint8_t*) {}
std::string DecodeConfig(const uint8_t*, size_t) { return {}; }
void LoadConfig() {}
void SaveConfig() {}
