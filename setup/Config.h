// The settings record and its file, WYN.DAT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Where the settings in use were read from.
enum class ConfigPlace { None, CurrentDir, UserDir, ProgramDir };

struct ConfigLoadState {
    std::string ConfigWarning;  // shown once at start-up when WYN.DAT was damaged or passed over
    ConfigPlace Source = ConfigPlace::None;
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
// name in dir ("dir/name"); name alone when dir is empty.
std::string ConfigPath(const std::string& dir, const char* name);
// The name as the user knows it: the home directory shown as "~".
std::string HomeShortName(const std::string& path);
// The user's own settings directory: $XDG_CONFIG_HOME/wyn, else
// $HOME/.config/wyn; empty when neither is known.
std::string UserConfigDir();
// The first WYN.DAT that is the user's own, looked for in the current
// directory, the user's directory, then beside the program.
void LoadConfig();
// Writes WYN.DAT where it was read from (the current or the user's
// directory), else into the current directory; offers the user's directory
// when that place cannot be written.
void SaveConfig();
