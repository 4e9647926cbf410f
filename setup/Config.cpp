// The settings record and the macros as the 2,042-byte image stored in
// WYN.DAT: encoding, decoding with repair of damaged values, loading from the
// current directory, the user's directory or the program's, and saving.
#include "setup/Config.h"

#include <vector>

#include "input/Macros.h"
#include "input/Prompts.h"
#include "platform/Platform.h"
#include "screen/Messages.h"
#include "setup/Settings.h"

const uint8_t DefaultSetupBytes[SetupRecordSize] = {0x01, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00,
                                                    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,
                                                    0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
const char* const ConfigFileName = "WYN.DAT";

namespace {

// Byte offsets inside the image.
constexpr size_t MacroKeysOffset = 22;       // 10 macros x 100 words
constexpr size_t MacroBytes = 200;           // one macro's key words
constexpr size_t MacroLengthsOffset = 2022;  // 10 words

// Byte offsets of the record's fields.
enum : size_t {
    OffCursorType = 0,
    OffKeyClick = 1,
    OffColorSet = 2,
    OffBell = 3,
    OffPageLength = 4,
    OffLeftMargin = 6,
    OffTopMargin = 8,
    OffPageNumbers = 10,
    OffWrapLength = 11,
    OffTabSpacing = 13,
    OffAutoIndent = 15,
    OffDotsForSpaces = 16,
    OffInsertMode = 17,
    OffExitAutoSave = 18,
    OffAutoSaveInterval = 19,
    OffBackupFile = 21,
};

void PutWord(uint8_t* out, size_t at, uint16_t value) {
    out[at] = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t GetWord(const uint8_t* in, size_t at) {
    return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

// A flag byte: 0 is off, anything else on. Bytes other than 0 and 1 are
// counted as damage so the user hears about them once.
bool GetFlag(const uint8_t* in, size_t at, bool& odd) {
    if (in[at] > 1) odd = true;
    return in[at] != 0;
}

void EncodeRecord(const SetupRecord& s, uint8_t* out) {
    out[OffCursorType] = s.cursorType;
    out[OffKeyClick] = s.keyClick ? 1 : 0;
    out[OffColorSet] = s.colorSet;
    out[OffBell] = s.bell ? 1 : 0;
    PutWord(out, OffPageLength, s.pageLength);
    PutWord(out, OffLeftMargin, s.leftMargin);
    PutWord(out, OffTopMargin, s.topMargin);
    out[OffPageNumbers] = s.pageNumbers ? 1 : 0;
    PutWord(out, OffWrapLength, s.wrapLength);
    PutWord(out, OffTabSpacing, s.tabSpacing);
    out[OffAutoIndent] = s.autoIndent ? 1 : 0;
    out[OffDotsForSpaces] = s.dotsForSpaces ? 1 : 0;
    out[OffInsertMode] = s.insertMode ? 1 : 0;
    out[OffExitAutoSave] = s.exitAutoSave ? 1 : 0;
    PutWord(out, OffAutoSaveInterval, s.autoSaveInterval);
    out[OffBackupFile] = s.backupFile ? 1 : 0;
}

// The 22 bytes into s as they stand; `oddFlags` is set when a flag byte was
// neither 0 nor 1. Range repairs are the caller's.
void DecodeRecord(const uint8_t* in, SetupRecord& s, bool& oddFlags) {
    s.cursorType = in[OffCursorType];
    s.keyClick = GetFlag(in, OffKeyClick, oddFlags);
    s.colorSet = in[OffColorSet];
    s.bell = GetFlag(in, OffBell, oddFlags);
    s.pageLength = GetWord(in, OffPageLength);
    s.leftMargin = GetWord(in, OffLeftMargin);
    s.topMargin = GetWord(in, OffTopMargin);
    s.pageNumbers = GetFlag(in, OffPageNumbers, oddFlags);
    s.wrapLength = GetWord(in, OffWrapLength);
    s.tabSpacing = GetWord(in, OffTabSpacing);
    s.autoIndent = GetFlag(in, OffAutoIndent, oddFlags);
    s.dotsForSpaces = GetFlag(in, OffDotsForSpaces, oddFlags);
    s.insertMode = GetFlag(in, OffInsertMode, oddFlags);
    s.exitAutoSave = GetFlag(in, OffExitAutoSave, oddFlags);
    s.autoSaveInterval = GetWord(in, OffAutoSaveInterval);
    s.backupFile = GetFlag(in, OffBackupFile, oddFlags);
}

void UseDefaults() {
    bool unused = false;
    DecodeRecord(DefaultSetupBytes, Settings, unused);
    for (int m = 1; m <= MacroCount; ++m) Macros.lengths[m] = 0;
}

std::string JoinPath(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The name as the user knows it: the home directory shown as "~".
std::string ShortName(const std::string& path) {
    std::string home = Plat().GetEnv("HOME");
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    if (home.size() > 1 && path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
        path[home.size()] == '/')
        return "~" + path.substr(home.size());
    return path;
}

// Writes the block into the user's directory, making it when it is missing.
void SaveForUser(const uint8_t* block) {
    const std::string dirName = UserConfigDir();
    const std::string path = JoinPath(dirName, ConfigFileName);
    int result = Plat().MakePrivateDir(dirName);
    if (result == 0) result = Plat().WriteFileSafely(path, block, ConfigBlockSize, "");
    if (result == 0) result = Plat().ForbidOthersWrite(path);
    SetIOResult(result);
    CheckIO();
    if (IOResult.LastIOResult == 0) ShowMessage("Setup saved in " + ShortName(path));
}

}  // namespace

std::string ConfigPath(const std::string& dir, const char* name) { return JoinPath(dir, name); }

std::string HomeShortName(const std::string& path) { return ShortName(path); }

void EncodeConfig(uint8_t* out) {
    EncodeRecord(Settings, out);
    for (int m = 1; m <= MacroCount; ++m) {
        const size_t base = MacroKeysOffset + static_cast<size_t>(m - 1) * MacroBytes;
        for (int k = 1; k <= MacroMaxKeys; ++k)
            PutWord(out, base + static_cast<size_t>(k - 1) * 2, Macros.keys[m][k]);
        PutWord(out, MacroLengthsOffset + static_cast<size_t>(m - 1) * 2, Macros.lengths[m]);
    }
}

std::string DecodeConfig(const uint8_t* data, size_t size) {
    if (data == nullptr || size < ConfigBlockSize) {
        UseDefaults();
        return "WYN.DAT damaged: default settings used";
    }
    bool oddFlags = false;
    DecodeRecord(data, Settings, oddFlags);
    std::vector<std::string> repairs;
    if (Settings.colorSet < 1 || Settings.colorSet > 8) {
        Settings.colorSet = 3;
        repairs.emplace_back("colour set 3 used");
    }
    if (Settings.cursorType < 1 || Settings.cursorType > 4) {
        Settings.cursorType = 1;
        repairs.emplace_back("cursor type 1 used");
    }
    // Numbers beyond what the setup menu accepts (a tab spacing of 65,535
    // would make every Tab fail) go back to their defaults.
    const SetupRecord defaults{};
    struct NumberRange {
        uint16_t SetupRecord::*field;
        uint16_t high;
    };
    const NumberRange ranges[] = {
        {&SetupRecord::pageLength, 1000}, {&SetupRecord::leftMargin, 240},
        {&SetupRecord::topMargin, 1000},  {&SetupRecord::wrapLength, 255},
        {&SetupRecord::tabSpacing, 255},  {&SetupRecord::autoSaveInterval, 1000},
    };
    bool outOfRange = false;
    for (const NumberRange& r : ranges)
        if (Settings.*r.field > r.high) {
            Settings.*r.field = defaults.*r.field;
            outOfRange = true;
        }
    if (outOfRange) repairs.emplace_back("numbers out of range set to defaults");
    bool longMacro = false;
    for (int m = 1; m <= MacroCount; ++m) {
        const size_t base = MacroKeysOffset + static_cast<size_t>(m - 1) * MacroBytes;
        for (int k = 1; k <= MacroMaxKeys; ++k)
            Macros.keys[m][k] = GetWord(data, base + static_cast<size_t>(k - 1) * 2);
        uint16_t length = GetWord(data, MacroLengthsOffset + static_cast<size_t>(m - 1) * 2);
        if (length > MacroMaxKeys) {
            length = MacroMaxKeys;
            longMacro = true;
        }
        Macros.lengths[m] = length;
    }
    if (longMacro) repairs.emplace_back("macros cut to 100 keys");
    if (oddFlags) repairs.emplace_back("odd switch bytes read as on");
    if (repairs.empty()) return {};
    std::string note = "WYN.DAT damaged: ";
    for (size_t i = 0; i < repairs.size(); ++i) {
        if (i > 0) note += "; ";
        note += repairs[i];
    }
    return note;
}

std::string UserConfigDir() {
    // A relative XDG_CONFIG_HOME is not one: it would change with the directory.
    const std::string xdg = Plat().GetEnv("XDG_CONFIG_HOME");
    if (!xdg.empty() && xdg[0] == '/') return JoinPath(xdg, "wyn");
    const std::string home = Plat().GetEnv("HOME");
    if (!home.empty() && home[0] == '/') return JoinPath(home, ".config/wyn");
    return {};
}

void LoadConfig() {
    ConfigLoad.ConfigWarning.clear();
    ConfigLoad.Source = ConfigPlace::None;
    struct Place {
        ConfigPlace place;
        std::string path;
    };
    const std::string userDir = UserConfigDir();
    const std::string programDir = Plat().ProgramDir();
    Place places[] = {
        {ConfigPlace::CurrentDir, ConfigFileName},
        {ConfigPlace::UserDir, userDir.empty() ? "" : JoinPath(userDir, ConfigFileName)},
        {ConfigPlace::ProgramDir, programDir.empty() ? "" : JoinPath(programDir, ConfigFileName)},
    };
    // A WYN.DAT someone else may write could bind a macro to a save over the
    // user's files: such a file is passed over for the next place.
    const char* const passedOverNote = "WYN.DAT ignored: not the user's own file";
    bool passedOver = false;
    uint8_t block[ConfigBlockSize] = {};
    for (const Place& p : places) {
        if (p.path.empty() || !Plat().FileExists(p.path)) continue;
        size_t got = 0;
        bool own = false;
        // Only the block's length is read: a longer file is used from its first byte.
        const int result = Plat().ReadOwnFile(p.path, block, ConfigBlockSize, got, own);
        if (result == 0 && !own) {
            passedOver = true;
            continue;
        }
        ConfigLoad.Source = p.place;
        if (result != 0) {
            UseDefaults();
            ConfigLoad.ConfigWarning = "WYN.DAT could not be read: default settings used";
        } else {
            ConfigLoad.ConfigWarning = DecodeConfig(block, got);
        }
        // The file passed over is the more important news; the damage of the
        // one used is repaired all the same.
        if (passedOver) ConfigLoad.ConfigWarning = passedOverNote;
        return;
    }
    UseDefaults();
    if (passedOver) ConfigLoad.ConfigWarning = passedOverNote;
}

void SaveConfig() {
    uint8_t block[ConfigBlockSize];
    EncodeConfig(block);
    const bool hasUserDir = !UserConfigDir().empty();
    if (ConfigLoad.Source == ConfigPlace::UserDir && hasUserDir) {
        SaveForUser(block);
        return;
    }
    // The bare name: the current directory, unless the setup came from the user's.
    int result = Plat().WriteFileSafely(ConfigFileName, block, ConfigBlockSize, "");
    if (result == 0) result = Plat().ForbidOthersWrite(ConfigFileName);
    if (result != 0 && hasUserDir) {
        if (AskYesNo("Cannot write WYN.DAT here. Save it for this user instead?"))
            SaveForUser(block);
        return;
    }
    SetIOResult(result);
    CheckIO();
    if (IOResult.LastIOResult == 0) ShowMessage("Setup saved as WYN.DAT in current directory");
}
