// The key reader. Every key a command, prompt or question acts on passes
// through ReadKeyCode: macro playback, the wait with the timed auto-save,
// F1 and Alt+I, the key click, macro recording. ReadBiosKey and
// FlushKeyboard are the raw companions for the few readers that must bypass
// all of that (error wait, help pages, character table, file picker).
#include "input/KeyReader.h"

#include <algorithm>
#include <cstdint>

#include "buffer/ProgramState.h"
#include "buffer/Window.h"
#include "files/Journal.h"
#include "files/Save.h"
#include "help/Help.h"
#include "input/Macros.h"
#include "platform/Cp437.h"
#include "screen/Messages.h"
#include "screen/Video.h"
#include "setup/Options.h"
#include "setup/Settings.h"

namespace {

// How often endless playback looks at the keyboard, in delivered keys.
constexpr uint32_t PlaybackKeyboardCheck = 256;
// Wait for input before the timed save looks again where it cannot tell when
// the next save is due (keys are waiting, or a save that was due has failed), in ms.
constexpr int AutoSaveRetryMs = 1000;
// Added to a wait that ends at a save's due second: the save is then surely due, in ms.
constexpr int DueMarginMs = 10;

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
        const InputEvent e = Plat().ReadInput(0);
        if (e.kind == InputKind::Hangup) {
            StopPlaybackOnHangup();
            return true;
        }
        if (e.kind == InputKind::Timeout) break;
        if (e.kind == InputKind::TerminalNews) continue;
        if (e.kind == InputKind::Resize) {
            Input.resizePending = true;
        } else if (e.kind == InputKind::Paste) {
            std::string bytes;
            const bool replaced = Plat().TakePaste(bytes);
            Macros.pendingInput.push_back({KeyPaste, std::move(bytes), replaced});
        } else if (e.key == KeyEsc && !escSeen) {
            escSeen = true;
        } else {
            Macros.pendingInput.push_back({e.key, std::string(), false});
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
        if (entry.key == KeyPaste) {
            if (!acceptPaste) continue;
            Input.PastedText = std::move(entry.paste);
            Input.PasteReplaced = entry.pasteReplaced;
        }
        key = entry.key;
        return true;
    }
    return false;
}

// Once the terminal has shown that it misreads UTF-8, the platform draws
// every character beyond ASCII as a stand-in, and the user is told the cure
// once: by the start-up messages when it was known at the start, else where
// the main loop waits for a key with row 25 free (a message keeps the row
// until its key; a prompt ends first).
void TellOfTerminalWithoutUtf8() {
    if (Input.toldNoUtf8 || !Screen.StatusLineDue || Plat().TerminalShowsUtf8()) return;
    Input.toldNoUtf8 = true;
    ShowMessage(NoUtf8Message);
}

// The wait of the key reader. Before the platform blocks, the timed save
// looks at the windows and the journal gets what the screen shows; the wait
// lasts until the next thing due: a timed save, or the sync of the journal
// once the keyboard has rested (JournalWaitMs). With neither it has no
// limit, so an idle editor never wakes. A resize ends the main loop's wait
// (`commandKey`) as KeyResize; any other wait keeps its layout and goes on,
// the resize left for the main loop.
KeyCode WaitForKeystroke(bool& fromKeyboard, bool commandKey) {
    KeyCode key = 0;
    fromKeyboard = false;
    for (;;) {
        if (Prog.Hangup) return KeyEsc;
        if (TakePending(key, true)) return key;
        fromKeyboard = true;
        // Only where the reader is about to wait: the clock is read once per
        // wait, not once per key, and keys typed ahead are never held up.
        TimeOfDay now;
        bool haveTime = false;
        if (Settings.autoSaveInterval != 0 && !Plat().KeyWaiting()) {
            now = Plat().Now();
            haveTime = true;
            AutoSaveCheck(now);
        }
        if (!Plat().KeyWaiting()) {
            // Caught up with the keyboard: the journal gets what the screen shows.
            if (commandKey) TellOfTerminalWithoutUtf8();
            JournalWrite();
            FlushScreen();
        }
        const InputEvent e = Plat().ReadInput(
            NearerWait(KeyWaitLimitMs(haveTime ? &now : nullptr), JournalWaitMs()));
        switch (e.kind) {
            case InputKind::Key: return e.key;
            case InputKind::Paste:
                Input.PasteReplaced = Plat().TakePaste(Input.PastedText);
                return KeyPaste;
            case InputKind::Hangup: Prog.Hangup = true; return KeyEsc;
            case InputKind::Timeout: JournalIdle(); break;
            case InputKind::Resize:
                if (commandKey) return KeyResize;
                Input.resizePending = true;
                break;
            case InputKind::TerminalNews: break;
        }
    }
}

// A typed character as the current window takes it. A byte window knows only
// code page bytes: a character of a control byte's glyph is that byte, as
// typing it always was, and any other is refused. While a macro is recorded
// no KeyUnicode is taken either, since a macro keeps the codes WYN.DAT holds.
KeyCode ForCurrentWindow(KeyCode key) {
    if (!IsUnicodeKey(key)) return key;
    if (Cur().format.utf8) return Macros.RecordingMacro != 0 ? KeyNotInCharSet : key;
    const int b = UnicodeToCp437(KeyCodePoint(key));
    return b < 0 ? KeyNotInCharSet : static_cast<KeyCode>(b);
}

// A terminal paste arrives as the terminal's bytes; it becomes the current
// window's kind of text (CR LF lines; UTF-8, or code page bytes with "?" for
// a character without one) in one pass over the paste, which stops growing
// past what could ever fit the window.
void PasteForCurrentWindow() {
    std::string text;
    const bool lost =
        PasteToText(reinterpret_cast<const uint8_t*>(Input.PastedText.data()),
                    Input.PastedText.size(), size_t{MaxTextLength()} + 4, !Cur().format.utf8, text);
    Input.PastedText.swap(text);
    Input.PasteReplaced = Input.PasteReplaced || lost;
}

// The click of every key read from the keyboard. This platform's terminal
// has no tone generator of its own; its one bell is kept for the beep and the
// error bell, so the click is silent.
void KeyClick() {}

// The selecting Shift keys select only where the main loop reads them (a
// command key): with keys = common, or played from a macro, which recorded
// them selecting. Everywhere else they are the keys without Shift.
KeyCode ShiftAsUsed(KeyCode key, bool commandKey, bool played) {
    if (!IsShiftMotionKey(key)) return key;
    if (commandKey && (played || OptionIs(Opt("keys", "common")))) return key;
    return KeyWithoutShift(key);
}

void RecordKey(KeyCode key) {
    uint8_t m = Macros.RecordingMacro;
    if (m == 0 || m > MacroCount || key == KeyAltD) return;
    if (Macros.lengths[m] >= MacroMaxKeys) {
        ShowError(ErrMacroTooLong);
        Macros.RecordingMacro = 0;
        return;
    }
    ++Macros.lengths[m];
    // Every code reaching here is one of WYN.DAT's 16-bit codes (ForCurrentWindow).
    Macros.keys[m][Macros.lengths[m]] = static_cast<uint16_t>(key);
    Input.keyRecorded = true;
}

}  // namespace

bool KeyWaiting() {
    if (Prog.Hangup) return false;
    return !Macros.pendingInput.empty() || Plat().KeyWaiting();
}

namespace {

// A mouse key the reader passes over: one that came although the mouse is
// off (the terminal had sent it before it was told), or one for a reader
// that does not act on the mouse. A mouse key is never recorded into a
// macro, as a paste is not.
bool DropMouseKey(KeyCode key, bool mouse) {
    return IsMouseKey(key) && (!mouse || !OptionIs(Opt("mouse", "on")));
}

// The raw reader's key, a selecting Shift key as the keyboard sent it. A
// resize is left for the main loop; with `endOnResize` (the main loop's own
// read, after help or the character table) it ends the wait as KeyResize.
// Mouse keys come only with `mouse`.
KeyCode ReadRawKey(bool endOnResize, bool mouse) {
    if (Prog.Hangup) return KeyEsc;
    KeyCode key = 0;
    while (TakePending(key, false))
        if (!DropMouseKey(key, mouse)) return key;
    if (!Plat().KeyWaiting()) {
        JournalWrite();
        FlushScreen();
    }
    for (;;) {
        if (endOnResize && Input.resizePending) {
            Input.resizePending = false;
            return KeyResize;
        }
        InputEvent e = Plat().ReadInput(JournalWaitMs());
        if (e.kind == InputKind::Timeout) JournalIdle();
        if (e.kind == InputKind::Resize) Input.resizePending = true;
        if (e.kind == InputKind::Key && DropMouseKey(e.key, mouse)) continue;
        if (e.kind == InputKind::Key) return e.key;
        if (e.kind == InputKind::Hangup) {
            Prog.Hangup = true;
            return KeyEsc;
        }
    }
}

}  // namespace

KeyCode ReadBiosKey() { return KeyWithoutShift(ReadRawKey(false, false)); }

KeyCode ReadBiosKeyOrMouse() { return KeyWithoutShift(ReadRawKey(false, true)); }

void FlushKeyboard() {
    Macros.pendingInput.clear();
    while (!Prog.Hangup && Plat().KeyWaiting()) {
        InputEvent e = Plat().ReadInput(0);
        if (e.kind == InputKind::Hangup) Prog.Hangup = true;
        if (e.kind == InputKind::Resize) Input.resizePending = true;
        if (e.kind == InputKind::Timeout) break;
    }
}

namespace {

KeyCode ReadKey(bool commandKey, bool mouse) {
    Input.keyFromKeyboard = false;
    Input.keyPicked = false;
    Input.keyRecorded = false;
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
                return ShiftAsUsed(key, commandKey, true);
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

    // A resize met inside a prompt, menu or pop-up takes effect now.
    if (commandKey && Input.resizePending) {
        Input.resizePending = false;
        return KeyResize;
    }
    bool fromKeyboard = false;
    KeyCode key = 0;
    do key = ForCurrentWindow(WaitForKeystroke(fromKeyboard, commandKey));
    while (!Prog.Hangup && DropMouseKey(key, mouse));
    // The Esc that stands for a vanished terminal is no key the user typed.
    if (Prog.Hangup) return KeyEsc;
    // Neither recorded nor clicked: the main loop lays the screen out anew.
    if (key == KeyResize) return key;
    if (IsMouseKey(key)) {
        // Not recorded, no click, no help or table: only where it points counts.
        Screen.StatusLineDue = true;
        Input.keyFromKeyboard = fromKeyboard;
        return key;
    }
    if (key == KeyPaste) {
        PasteForCurrentWindow();
        Screen.StatusLineDue = true;
        return key;
    }
    bool picked = false;
    while (key == KeyF1 || key == KeyAltI) {
        fromKeyboard = false;
        picked = key == KeyAltI;
        if (key == KeyF1) ShowHelp();
        else key = PickCharacter();
        if (key == KeyF1 || key == KeyAltI) {
            key = ForCurrentWindow(ReadRawKey(commandKey, false));
            picked = false;
        }
    }
    if (key == KeyResize) return key;
    key = ShiftAsUsed(key, commandKey, false);
    if (Settings.keyClick) KeyClick();
    RecordKey(key);
    Screen.StatusLineDue = true;
    Input.keyFromKeyboard = fromKeyboard;
    Input.keyPicked = picked;
    return key;
}

}  // namespace

KeyCode ReadKeyCode() { return ReadKey(false, false); }

KeyCode ReadCommandKey() { return ReadKey(true, true); }

KeyCode ReadKeyCodeOrMouse() { return ReadKey(false, true); }

size_t PeekTypedCharacters(uint8_t* out, size_t max, KeyCode first, KeyCode last) {
    if (Prog.Hangup || Macros.PlayDepth > 0 || Macros.RecordingMacro != 0 ||
        !Macros.pendingInput.empty())
        return 0;
    return Plat().PeekCharacters(out, max, first, last);
}

void TakeTypedKeys(size_t n) {
    if (n == 0) return;
    Plat().DropKeys(n);
    // What ReadKeyCode does for each key read straight from the keyboard; the
    // click is silent and nothing is recorded (PeekTypedCharacters gives nothing then).
    Input.keyFromKeyboard = true;
    Screen.StatusLineDue = true;
}

uint16_t ElapsedMinutes(uint16_t h, uint16_t m, uint16_t s, uint16_t H, uint16_t M, uint16_t S) {
    uint16_t elapsed;
    if (H > h) elapsed = static_cast<uint16_t>((h + 24 - H) * 60);
    else elapsed = static_cast<uint16_t>((h - H) * 60);
    // One sum for a later or an earlier minute; below zero it wraps in 16 bits.
    elapsed = static_cast<uint16_t>(elapsed + m - M);
    if (S > s) elapsed = static_cast<uint16_t>(elapsed - 1);
    return elapsed;
}

int NearerWait(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return a < b ? a : b;
}

int AutoSaveDueInMs(const TimeOfDay& now) {
    if (Settings.autoSaveInterval == 0) return -1;
    constexpr int32_t Day = 24 * 60 * 60;
    const int32_t nowSeconds = now.hour * 3600 + now.minute * 60 + now.second;
    int wait = -1;
    for (int i = 1; i <= Windows.windowCount; ++i) {
        const VaviWindow& w = Windows.windows[i];
        if (!w.modified || w.fileName.empty() || w.partiallyRead) continue;
        // Seconds since the window's save time, over midnight as the check counts them.
        int32_t since = nowSeconds - (w.saveHour * 3600 + w.saveMinute * 60 + w.saveSecond);
        if (since < 0) since += Day;
        const int64_t left = int64_t{Settings.autoSaveInterval} * 60 - since;
        int ms = AutoSaveRetryMs;  // due already, yet not saved: the save failed
        if (left > 0) {
            const int64_t exact = left * 1000 - int64_t{now.hundredths} * 10 + DueMarginMs;
            ms = exact > INT32_MAX ? INT32_MAX : static_cast<int>(exact);
        }
        wait = NearerWait(wait, ms);
    }
    return wait;
}

int KeyWaitLimitMs(const TimeOfDay* now) {
    if (Settings.autoSaveInterval == 0) return -1;
    return now != nullptr ? AutoSaveDueInMs(*now) : AutoSaveRetryMs;
}

void AutoSaveCheck(const TimeOfDay& now) {
    if (Settings.autoSaveInterval == 0) return;
    for (int i = 1; i <= Windows.windowCount; ++i) {
        VaviWindow& w = Windows.windows[i];
        if (!w.modified || w.fileName.empty() || w.partiallyRead) continue;
        uint16_t elapsed = ElapsedMinutes(now.hour, now.minute, now.second, w.saveHour,
                                          w.saveMinute, w.saveSecond);
        if (elapsed >= Settings.autoSaveInterval && !AutoSaveHeldBack(w)) SaveWindow(i);
    }
}
