// The common keys at work: the main loop's translation of a key into the
// editor's commands (by the table of input/CommonKeys.h), selection with
// Shift, and the menu's key labels.
#include "shell/Keymap.h"

#include <algorithm>

#include "buffer/Motion.h"
#include "buffer/Window.h"
#include "input/CommonKeys.h"
#include "input/KeyReader.h"
#include "input/Macros.h"
#include "screen/Messages.h"
#include "setup/Options.h"
#include "shell/Dispatch.h"
#include "shell/Layout.h"
#include "shell/State.h"
#include "vavi/Blocks.h"

namespace {

// The main menu's items and the editor's own keys of their commands.
struct MenuItemKey {
    const char* item;
    KeyCode command;
};
constexpr MenuItemKey MenuItemKeys[] = {
    {"New", KeyAltN},   {"Open...", KeyF3},    {"Save", KeyF2},       {"save As...", KeyShiftF2},
    {"Print", KeyAltP}, {"Dos shell", KeyF10}, {"Exit", KeyAltX},     {"Cut", KeyF6},
    {"Copy", KeyF7},    {"Paste", KeyF8},      {"cLear", KeyShiftF5},
};

bool CommonKeysOn() { return OptionIs(Opt("keys", "common")); }

// A cursor motion without Shift: a key some selecting Shift key moves as.
bool IsPlainMotion(KeyCode key) {
    for (KeyCode k = KeyShiftUp; k <= KeyShiftCtrlPgDn; ++k)
        if (KeyWithoutShift(k) == key) return true;
    return false;
}

// Keys that put something in the text where they stand: with a selection
// they replace it. A character beyond the code page is one of them (only a
// UTF-8 window receives it).
bool ReplacesSelection(KeyCode key) {
    return key <= 255 || IsUnicodeKey(key) || key == KeyEnter || key == KeyCtrlEnter ||
           key == KeyTab;
}

// The key just recorded into the macro being recorded becomes `keys`, the
// editor's own keys of what it did. A macro without room for them ends its
// recording as a full one does.
void RecordAs(const KeyCode* keys, int count) {
    const uint8_t m = Macros.RecordingMacro;
    if (m == 0 || m > MacroCount || Macros.lengths[m] == 0) return;
    --Macros.lengths[m];
    if (Macros.lengths[m] + count > MacroMaxKeys) {
        ShowError(ErrMacroTooLong);
        Macros.RecordingMacro = 0;
        return;
    }
    for (int i = 0; i < count; ++i)
        Macros.keys[m][++Macros.lengths[m]] = static_cast<uint16_t>(keys[i]);
}

}  // namespace

KeyCode RunNextKey(bool typedRuns) {
    KeyCode key = ReadCommandKey();
    // The Esc that stands for a vanished terminal runs nothing.
    if (Prog.Hangup) return key;
    // The terminal's new size: no command, the screen laid out anew.
    if (key == KeyResize) {
        ApplyScreenLayout();
        return key;
    }
    // Played keys are commands already: the recording took down what they meant.
    if (!CommonKeysOn() || Macros.playedKeys > 0) {
        if (!typedRuns || !DispatchTypedRun(key)) Dispatch(key);
        return key;
    }
    // A character picked from the table is typed, whatever its code.
    if (!Input.keyPicked) key = CommonKeyCommand(key);
    KeyCode done[2] = {key, 0};
    int count = 1;
    bool replace = false;
    VaviWindow& w = Cur();
    if (w.mark != 0) {
        if (IsPlainMotion(key)) {
            done[0] = KeyShiftF5;  // erase mark, then the motion
            done[1] = key;
            count = 2;
            w.mark = 0;
        } else if (key == KeyDel || key == KeyBackspace) {
            key = KeyShiftF6;  // delete block
            done[0] = key;
        } else if (ReplacesSelection(key)) {
            done[0] = KeyShiftF6;
            done[1] = key;
            count = 2;
            replace = true;
        }
    }
    if (Input.keyRecorded) RecordAs(done, count);
    // The selection goes and the key types in its place as one command: one undo step.
    if (replace) Dispatch(key, DeleteBlock);
    else if (!typedRuns || !DispatchTypedRun(key)) Dispatch(key);
    return key;
}

void CmdSelect(KeyCode& key) {
    VaviWindow& w = Cur();
    if (w.mark == 0) w.mark = w.cursor.offset;
    key = KeyWithoutShift(key);
    RunCommand(key);
}

void CmdSelectAll() {
    VaviWindow& w = Cur();
    CmdTextStart();
    w.mark = w.cursor.offset;
    CmdTextEnd();
}

std::vector<std::string> MenuWithKeys(const std::vector<std::string>& definition) {
    if (!CommonKeysOn()) return definition;
    // Each pull-down's items with their keys, padded to one width.
    std::vector<std::string> out = definition;
    size_t first = 0;
    while (first < out.size()) {
        size_t end = first + 1;
        while (end < out.size() && (out[end].empty() || out[end][0] != '\\')) ++end;
        std::vector<std::string> labels(end - first);
        size_t textWidth = 0, labelWidth = 0;
        for (size_t i = first; i < end; ++i) {
            if (!out[i].empty() && out[i][0] == '\\') continue;
            for (const MenuItemKey& item : MenuItemKeys) {
                if (out[i] != item.item) continue;
                for (const CommonKey& k : CommonKeyTable())
                    if (k.command == item.command && k.name != nullptr) labels[i - first] = k.name;
            }
            textWidth = std::max(textWidth, out[i].size());
            labelWidth = std::max(labelWidth, labels[i - first].size());
        }
        for (size_t i = first; i < end; ++i) {
            const std::string& label = labels[i - first];
            if (label.empty()) continue;
            out[i] += std::string(textWidth + 2 + labelWidth - out[i].size() - label.size(), ' ');
            out[i] += label;
        }
        first = end;
    }
    return out;
}
