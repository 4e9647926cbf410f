// The settings record and its file, WYN.DAT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ConfigLoadState {
    std::string ConfigWarning;  // shown once at start-up when WYN.DAT was damaged
};

extern ConfigLoadState ConfigLoad;

constexpr size_t ConfigBlockSize = 2042;
constexpr size_t SetupRecordSize = 22;
extern const uint8_t DefaultSetupBytes[SetupRecordSize];
extern const char* const ConfigFileName;  // "WYN.DAT"

// Setup and Macros into the 2,042-byte image.
void EncodeConfig(uint8_t* out);
// The image into Setup and Macros. Returns an empty string for a sound block,
// otherwise a short note of what was damaged and what was used instead.
std::string DecodeConfig(const uint8_t* data, size_t size);
void LoadConfig();
void SaveConfig();
