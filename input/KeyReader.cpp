// The key reader. Every key a command, prompt or question acts on passes
// through ReadKeyCode: macro playback, the wait with the timed auto-save,
// F1 and Alt+I, the key click, macro recording. ReadBiosKey and
// FlushKeyboard are the raw companions for the few readers that must bypass
// all of that (error wait, help pages, character table, file picker).
#include "input/KeyReader.h"

#include <algorithm>

#include "buffer/Window.h"
#include "files/Journal.h"
#include "files/Save.h"
#include "help/Help.h"
#include "input/Macros.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Settings.h"
#include "shell/State.h"

namespace {

// How often endless playback looks at the keyboard, in delivered keys.
constexpr uint32_t PlaybackKeyboardCheck = 256;
// Longest wait for input before the timed auto-save looks again, in ms.
constexpr int AutoSaveWakeMs = 1000;

// A macro's usable length: lengths above 100 can only come from a damaged
// configuration and must never lead past the 100 stored keys.
uint16_t UsableLength(uint8_t macro) {
    if (macro < 1 || macro > MacroCount) return 0;
    return std::min<uint16_t>(Macros.lengths[macro], MacroMaxKeys);
}

bool TopUsedUp() {
    const MacroPlayEntry& top = Macros.MacroPlayStack[Macros.PlayDepth];
    return top.next > UsableLength(top.macro);
}

// Drops every used-up entry from the top, so a call in last position does
// not keep a level of nesting open.
void PopUsedUpEntries() {
    while (Macros.PlayDepth > 0 && TopUsedUp()) --Macros.PlayDepth;
}

KeyCode NextMacroKey() {
    MacroPlayEntry& top = Macros.MacroPlayStack[Macros.PlayDepth];
    KeyCode key = Macros.keys[top.macro][top.next];
    ++top.next;
    PopUsedUpEntries();
    return key;
}

void StopPlaybackOnHangup() {
    Prog.Hangup = true;
    Macros.PlayDepth = 0;
}

// A cycle of tail calls plays for ever without reading the keyboard. Every
// so many keys, read what the user typed: an Esc stops all playback, every
// other key stays queued for after it. Returns true when playback was stopped.
bool EscWaitingDuringPlayback() {
    bool escSeen = false;
    while (!Prog.Hangup && Plat().KeyWaiting()) {
        InputEvent e = Plat().ReadInput(0);
        if (e.kind == InputKind::Hangup) {
            StopPlaybackOnHangup();
            return true;
        }
        if (e.kind == InputKind::Timeout) break;
        if (e.kind == InputKind::Paste) {
            Macros.pendingInput.emplace_back(KeyPaste, std::move(e.paste));
        } else if (e.key == KeyEsc && !escSeen) {
            escSeen = true;
        } else {
            Macros.pendingInput.emplace_back(e.key, std::string());
        }
    }
    return escSeen;
}

// Takes the oldest read-ahead event; pastes only when `acceptPaste` (the raw
// reader ignores them, as it ignores pastes from the terminal).
bool TakePending(KeyCode& key, bool acceptPaste) {
    while (!Macros.pendingInput.empty()) {
        auto entry = std::move(Macros.pendingInput.front());
        Macros.pendingInput.erase(Macros.pendingInput.begin());
        if (entry.first == KeyPaste) {
            if (!acceptPaste) continue;
            Input.PastedText = std::move(entry.second);
        }
        key = entry.first;
        return true;
    }
    return false;
}

// The longest the key wait may last: the timed auto-save looks once a second,
// and the journal wants its records synced once the keyboard has rested
// (JournalWaitMs, -1 when nothing waits to be synced).
int KeyWaitLimitMs() {
    const int timedSave = AutoSaveWakeMs;
    const int journal = JournalWaitMs();
    if (journal < 0) return timedSave;
    return timedSave < 0 ? journal : std::min(timedSave, journal);
}

// The wait of the key reader: the timed auto-save looks at the windows at
// least once a second while nothing arrives. The platform blocks meanwhile,
// so the wait costs no processor time.
KeyCode WaitForKeystroke() {
    KeyCode key = 0;
    for (;;) {
        if (Prog.Hangup) return KeyEsc;
        if (TakePending(key, true)) return key;
        // Reading the clock is the costliest part of a pass: skip it while no timed save is set.
        if (Settings.autoSaveInterval != 0) AutoSaveCheck(Plat().Now());
        if (!Plat().KeyWaiting()) {
            // Caught up with the keyboard: the journal gets what the screen shows.
            JournalWrite();
            FlushScreen();
        }
        InputEvent e = Plat().ReadInput(KeyWaitLimitMs());
        switch (e.kind) {
            case InputKind::Key: return e.key;
            case InputKind::Paste: Input.PastedText = std::move(e.paste); return KeyPaste;
            case InputKind::Hangup: Prog.Hangup = true; return KeyEsc;
            case InputKind::Timeout: JournalIdle(); break;
        }
    }
}

// The click of every key read from the keyboard. This platform's terminal
// has no tone generator of its own; its one bell is kept for the beep and the
// error bell, so the click is silent.
void KeyClick() {}

void RecordKey(KeyCode key) {
    uint8_t m = Macros.RecordingMacro;
    if (m == 0 || m > MacroCount || key == KeyAltD) return;
    if (Macros.lengths[m] >= MacroMaxKeys) {
        ShowError(ErrMacroTooLong);
        Macros.RecordingMacro = 0;
        return;
    }
    ++Macros.lengths[m];
    Macros.keys[m][Macros.lengths[m]] = key;
}

}  // namespace

bool KeyWaiting() {
    if (Prog.Hangup) return false;
    return !Macros.pendingInput.empty() || Plat().KeyWaiting();
}

KeyCode ReadBiosKey() {
    if (Prog.Hangup) return KeyEsc;
    KeyCode key = 0;
    if (TakePending(key, false)) return key;
    if (!Plat().KeyWaiting()) {
        JournalWrite();
        FlushScreen();
    }
    for (;;) {
        InputEvent e = Plat().ReadInput(JournalWaitMs());
        if (e.kind == InputKind::Timeout) JournalIdle();
        if (e.kind == InputKind::Key) return e.key;
        if (e.kind == InputKind::Hangup) {
            Prog.Hangup = true;
            return KeyEsc;
        }
    }
}

void FlushKeyboard() {
    Macros.pendingInput.clear();
    while (!Prog.Hangup && Plat().KeyWaiting()) {
        InputEvent e = Plat().ReadInput(0);
        if (e.kind == InputKind::Hangup) Prog.Hangup = true;
        if (e.kind == InputKind::Timeout) break;
    }
}

KeyCode ReadKeyCode() {
    if (Prog.Hangup) return KeyEsc;

    // Entries can be used up before their turn (a macro emptied by Alt+D
    // while it plays), so tidy the stack before taking a key from it.
    PopUsedUpEntries();
    if (Macros.PlayDepth > 0) {
        ++Macros.playedKeys;
        bool stopped = Macros.playedKeys % PlaybackKeyboardCheck == 0 && EscWaitingDuringPlayback();
        if (!stopped) {
            KeyCode key = NextMacroKey();
            // The paste pseudo key is never recorded, but a damaged WYN.DAT
            // can hold its code; played, it would insert the terminal's last
            // paste again. It is passed over, and a macro of nothing else
            // leaves the key to the keyboard.
            while (key == KeyPaste && Macros.PlayDepth > 0) key = NextMacroKey();
            if (key != KeyPaste) {
                Screen.StatusLineDue = true;
                return key;
            }
        } else {
            if (Prog.Hangup) return KeyEsc;
            // No macro key is handed on after the Esc: in a cycle it could be the
            // call that starts the cycle again. The caller gets the next typed key.
            Macros.PlayDepth = 0;
            ShowMessage("Macro execution canceled");
        }
    }
    Macros.playedKeys = 0;

    KeyCode key = WaitForKeystroke();
    // The Esc that stands for a vanished terminal is no key the user typed.
    if (Prog.Hangup) return KeyEsc;
    if (key == KeyPaste) {
        Screen.StatusLineDue = true;
        return key;
    }
    while (key == KeyF1 || key == KeyAltI) {
        if (key == KeyF1) ShowHelp();
        else key = PickCharacter();
        if (key == KeyF1 || key == KeyAltI) key = ReadBiosKey();
    }
    if (Settings.keyClick) KeyClick();
    RecordKey(key);
    Screen.StatusLineDue = true;
    return key;
}

uint16_t ElapsedMinutes(uint16_t h, uint16_t m, uint16_t s, uint16_t H, uint16_t M, uint16_t S) {
    uint16_t elapsed;
    if (H > h) elapsed = static_cast<uint16_t>((h + 24 - H) * 60);
    else elapsed = static_cast<uint16_t>((h - H) * 60);
    if (M > m) elapsed = static_cast<uint16_t>(elapsed - (M - m));
    else elapsed = static_cast<uint16_t>(elapsed + (m - M));
    if (S > s) elapsed = static_cast<uint16_t>(elapsed - 1);
    return elapsed;
}

void AutoSaveCheck(const TimeOfDay& now) {
    if (Settings.autoSaveInterval == 0) return;
    for (int i = 1; i <= Windows.windowCount; ++i) {
        const VaviWindow& w = Windows.windows[i];
        if (!w.modified || w.fileName.empty() || w.partiallyRead) continue;
        uint16_t elapsed = ElapsedMinutes(now.hour, now.minute, now.second, w.saveHour,
                                          w.saveMinute, w.saveSecond);
        if (elapsed >= Settings.autoSaveInterval) SaveWindow(i);
    }
}
