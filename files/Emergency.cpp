// Keeping every change when the terminal goes away: each modified window is
// written to a new file beside its own (or in the current directory for an
// unnamed one), falling back to $HOME, in the window's file format. Nothing
// existing is ever overwritten.
#include "files/Emergency.h"

#include "buffer/Buffer.h"
#include "buffer/Window.h"
#include "files/Format.h"
#include "files/Save.h"
#include "platform/Platform.h"

namespace {

constexpr int MaxNumberedTries = 999;  // .SAV.1 .. .SAV.999
constexpr int NameTaken = 17;          // creation result when the name exists (EEXIST)

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes data to base, or base.1, base.2, ... whichever name is still free.
// Gives up (false) when a free name cannot be created, i.e. the directory refuses.
bool WriteFresh(const std::string& base, const uint8_t* data, size_t length, std::string& written) {
    for (int n = 0; n <= MaxNumberedTries; ++n) {
        const std::string name = n == 0 ? base : base + "." + std::to_string(n);
        if (Plat().FileExists(name)) continue;
        const int result = Plat().CreateNewFile(name, data, length);
        if (result == 0) {
            written = name;
            return true;
        }
        // Something holds the name (a directory, a dangling link, a file made
        // meanwhile): try the next number. Any other failure is the directory's.
        if (result != NameTaken) return false;
    }
    return false;
}

}  // namespace

std::vector<std::string> EmergencySave() {
    std::vector<std::string> written;
    std::string here = Plat().CurrentDir();
    if (here.empty() || here.back() != '/') here += "/";
    std::string home = Plat().GetEnv("HOME");
    if (!home.empty() && home.back() != '/') home += "/";
    for (int i = 1; i <= Windows.windowCount; ++i) {
        const VaviWindow& w = Windows.windows[i];
        if (!w.modified || w.text == nullptr) continue;
        Flat(w);  // written from its offsets, whatever command the hangup cut short
        std::string first, fallback;
        if (w.fileName.empty() || HasWildcard(w.fileName)) {
            const std::string own = std::string("WYN-") + static_cast<char>('A' + i - 1) + ".SAV";
            first = here + own;
            if (!home.empty()) fallback = home + own;
        } else {
            first = w.fileName + ".SAV";
            if (!home.empty()) fallback = home + BaseName(w.fileName) + ".SAV";
        }
        // The window's letter is the last resort: it fits where a long name
        // with ".SAV" added would be too long.
        const std::string letter = std::string("WYN-") + static_cast<char>('A' + i - 1) + ".SAV";
        const std::string candidates[] = {first, fallback, here + letter,
                                          home.empty() ? "" : home + letter};
        std::string converted;
        size_t length = 0;
        const uint8_t* data = WindowFileBytes(w, converted, length);
        std::string name;
        for (const std::string& candidate : candidates)
            if (!candidate.empty() && WriteFresh(candidate, data, length, name)) {
                written.push_back(name);
                break;
            }
    }
    return written;
}
