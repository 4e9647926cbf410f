// The layout for the terminal's size and the options, and the hint row's keys.
#include "shell/Layout.h"

#include <string>

#include "input/CommonKeys.h"
#include "input/KeyNames.h"
#include "platform/Cell.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "screen/Display.h"
#include "setup/Options.h"
#include "shell/Dispatch.h"

namespace {

// The main commands, in the order the hint row shows them, each by the
// editor's own key of its command.
struct HintCommand {
    KeyCode command;
    const char* action;
};

constexpr HintCommand HintCommands[] = {
    {KeyF1, "Help"},   {KeyF2, "Save"},  {KeyF3, "Load"},   {KeyShiftF10, "Menu"},
    {KeyAltX, "Exit"}, {KeyF4, "Find"},  {KeyF5, "Mark"},   {KeyF6, "Cut"},
    {KeyF7, "Copy"},   {KeyF8, "Paste"}, {KeyAltU, "Undo"}, {KeyF9, "Window"},
    {KeyF10, "Shell"},
};

// A key as people write it: "<S-F10>" is "Shift+F10", "<M-x>" "Alt+X".
std::string ReadableName(KeyCode key) {
    std::string name = KeyName(key);
    if (name.size() > 2 && name.front() == '<' && name.back() == '>')
        name = name.substr(1, name.size() - 2);
    std::string out;
    for (size_t i = 0; i < name.size();) {
        if (name.size() - i > 2 && name[i + 1] == '-') {
            switch (name[i]) {
                case 'S': out += "Shift+"; break;
                case 'C': out += "Ctrl+"; break;
                case 'M': out += "Alt+"; break;
                default: out += name.substr(i, 2); break;
            }
            i += 2;
            continue;
        }
        const char c = name[i++];
        const bool afterModifier = !out.empty() && out.back() == '+';
        out += afterModifier && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return out;
}

}  // namespace

std::vector<HintKey> HintKeys() {
    const bool common = OptionIs(Opt("keys", "common"));
    std::vector<HintKey> hints;
    for (const HintCommand& h : HintCommands) {
        // Only a command the editor has: a row of the command table, or help,
        // which the key reader opens wherever a key is read.
        if (h.command != KeyF1 && !IsAssignedKey(h.command)) continue;
        std::string name;
        bool ownKeyTaken = false;
        if (common) {
            for (const CommonKey& k : CommonKeyTable()) {
                if (k.name != nullptr && k.command == h.command && name.empty()) name = k.name;
                if (k.key == h.command) ownKeyTaken = true;
            }
        }
        // With the common keys a command keeps its own key unless that key
        // means another command there.
        if (name.empty() && !ownKeyTaken) name = ReadableName(h.command);
        if (!name.empty()) hints.push_back({name, h.action});
    }
    return hints;
}

bool SetScreenLayout() {
    int cols = ScreenCols, rows = ScreenRows;
    Plat().TerminalSize(cols, rows);
    Screen.lineNumbers = OptionIs(Opt("line-numbers", "on"));
    Screen.hints = OptionIs(Opt("hints", "on")) ? HintKeys() : std::vector<HintKey>{};
    return SetLayout(
        LayoutFor(cols, rows, OptionIs(Opt("screen", "80x25")), OptionIs(Opt("hints", "on"))));
}

void ApplyScreenLayout() {
    if (!SetScreenLayout()) return;
    ClearScreen(Colors().textAttr);
    Screen.StatusLineDue = true;
    RefreshDisplay();
}
