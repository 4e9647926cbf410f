// The controlling terminal: raw mode, the modes the editor asks for and
// gives back, the signals that concern the terminal, and all writes to it.
#pragma once

#include <cstddef>
#include <cstdint>

struct TerminalModes {
    bool linuxConsole = false;  // TERM=linux: no alternate screen, own cursor shapes
    bool keypadMode = false;    // application keypad on (inside tmux/screen, for keypad Enter)
    bool kittyKeys = false;     // kitty keyboard protocol flags pushed
    bool otherKeys = false;     // xterm modifyOtherKeys requested
    bool mouse = false;         // mouse reports asked for (mouse = on)
};

// xterm's mouse reports, which tmux, screen, kitty, VTE and urxvt follow:
// presses, releases and drags of a held button (mode 1002, no plain motion)
// in the SGR form (mode 1006, CSI < b ; x ; y M), and the same switched off
// in the reverse order.
inline constexpr char MouseReportsOn[] = "\x1b[?1002h\x1b[?1006h";
inline constexpr char MouseReportsOff[] = "\x1b[?1006l\x1b[?1002l";

// Saves the terminal's settings and enters raw mode; false when standard
// input or output is not a terminal.
[[nodiscard]] bool TerminalOpen();
// Raw mode again (after a suspension or the shell) / the saved settings back.
void TerminalRaw();
void TerminalCooked();

// Writes all of data to the terminal (short writes, EINTR and a full output
// queue handled); false once the terminal is gone.
bool TerminalWrite(const char* data, size_t length);

// The bytes that switch the editor's modes on, and the ones that undo them
// in reverse order. The restore string is also kept for the crash handler.
void AppendEnterModes(char* out, size_t& length, size_t capacity, const TerminalModes& modes);
void SetRestoreModes(const TerminalModes& modes);
// Undoes the modes and restores the saved settings (safe in a signal handler).
void TerminalRestore();

// The terminal's size in cells; false when it cannot be read.
bool TerminalSize(int& cols, int& rows);
// True when this process group owns the terminal (touching it is then safe).
bool TerminalInForeground();

// Signals become flags that the key wait looks at: SIGTERM, SIGHUP, SIGINT and
// every other signal whose default action ends the process (SIGQUIT, SIGUSR1,
// SIGALRM, the real-time signals, ...) ask for the emergency exit, SIGWINCH for
// a repaint, SIGTSTP for a suspension, SIGCONT for taking the terminal back.
// Crash signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP)
// restore the terminal and die. SIGPIPE and SIGXFSZ are caught and do nothing, so a
// closed pipe or a file-size limit becomes an error result (a caught signal,
// unlike an ignored one, is back to its default in a started program).
void InstallSignalHandlers();
// While a child runs in the foreground the editor lets Ctrl+C, Ctrl+\ and
// Ctrl+Z pass it by (caught and dropped, so the child still gets defaults);
// afterwards every handler is set again.
void PassKeySignals(bool pass);

struct SignalFlags {
    bool hangup, resized, suspend, resumed;
};
// True once a signal asking for the emergency exit has arrived (the flag is never cleared).
bool HangupPending();
// The read end of the pipe every flag-setting handler writes a byte to (-1
// before InstallSignalHandlers): a wait that polls it never sleeps through a
// signal. DrainSignalWake empties it once the wait woke.
int SignalWakeFd();
void DrainSignalWake();
// Takes and clears the flags the handlers set.
SignalFlags TakeSignalFlags();
// Stops the process with SIGTSTP's default action; returns after SIGCONT.
void StopProcess();

// Milliseconds of a monotonic clock.
uint64_t MonotonicMs();
