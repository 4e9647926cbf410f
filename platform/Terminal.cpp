// The terminal device: termios, mode strings, signals, writes.
#include "platform/Terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace {

constexpr int In = STDIN_FILENO, Out = STDOUT_FILENO;

termios Saved{};
bool HaveSaved = false;

// The restore bytes, built before they are needed so that a signal handler
// only has to write them.
char RestoreBytes[160];
size_t RestoreLength = 0;

volatile sig_atomic_t HangupFlag = 0, ResizedFlag = 0, SuspendFlag = 0, ResumedFlag = 0;

// A pipe the handlers write one byte to: a signal that lands after the key
// wait looked at the flags, and before it went to sleep, still wakes it.
int WakeRead = -1, WakeWrite = -1;

void Wake() {
    if (WakeWrite < 0) return;
    const int saved = errno;
    (void)!write(WakeWrite, "", 1);
    errno = saved;
}

void Append(char* out, size_t& length, size_t capacity, const char* text) {
    const size_t n = std::strlen(text);
    if (length + n > capacity) return;
    // The buffers are bytes with their own length, written whole and never read as strings.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result)
    std::memcpy(out + length, text, n);
    length += n;
}

void OnHangup(int) {
    HangupFlag = 1;
    Wake();
}
void OnResize(int) {
    ResizedFlag = 1;
    Wake();
}
void OnSuspend(int) {
    SuspendFlag = 1;
    Wake();
}
void OnResume(int) {
    ResumedFlag = 1;
    Wake();
}
void OnNothing(int) {}

void OnCrash(int sig) {
    TerminalRestore();
    signal(sig, SIG_DFL);
    raise(sig);
}

void Catch(int sig, void (*handler)(int), bool restart) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = restart ? SA_RESTART : 0;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

bool TerminalOpen() {
    if (!isatty(In) || !isatty(Out)) return false;
    if (tcgetattr(In, &Saved) != 0) return false;
    HaveSaved = true;
    TerminalRaw();
    return true;
}

void TerminalRaw() {
    if (!HaveSaved) return;
    termios raw = Saved;
    // No signals from keys, no flow control, no CR/LF translation in or out:
    // Ctrl+C, Ctrl+S, Ctrl+Q, Ctrl+Z and Ctrl+M reach the editor as bytes.
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(In, TCSADRAIN, &raw);
}

void TerminalCooked() {
    if (HaveSaved) tcsetattr(In, TCSADRAIN, &Saved);
}

bool TerminalWrite(const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = write(Out, data, length);
        if (n > 0) {
            data += n;
            length -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{Out, POLLOUT, 0};
            poll(&p, 1, 1000);
            continue;
        }
        return false;  // EIO: the terminal is gone
    }
    return true;
}

void AppendEnterModes(char* out, size_t& length, size_t capacity, const TerminalModes& m) {
    if (!m.linuxConsole) {
        Append(out, length, capacity, "\x1b[?1049h");  // alternate screen
        Append(out, length, capacity,
               "\x1b[?1036s\x1b[?1036h");  // xterm: Alt sends ESC (saved first)
    }
    Append(out, length, capacity, "\x1b[?2004h");  // bracketed paste
    if (m.keypadMode) Append(out, length, capacity, "\x1b=");
    if (m.kittyKeys) Append(out, length, capacity, "\x1b[>1u");
    if (m.otherKeys) Append(out, length, capacity, "\x1b[>4;2m");
    if (m.mouse) Append(out, length, capacity, MouseReportsOn);
}

void SetRestoreModes(const TerminalModes& m) {
    size_t n = 0;
    const size_t cap = sizeof RestoreBytes;
    if (m.mouse) Append(RestoreBytes, n, cap, MouseReportsOff);
    if (m.kittyKeys)
        Append(RestoreBytes, n, cap, "\x1b[<u");  // before leaving the screen it was pushed on
    if (m.otherKeys) Append(RestoreBytes, n, cap, "\x1b[>4;0m");
    if (m.keypadMode) Append(RestoreBytes, n, cap, "\x1b>");
    Append(RestoreBytes, n, cap, "\x1b[?2004l");
    if (m.linuxConsole) {
        Append(RestoreBytes, n, cap, "\x1b[?0c\x1b[?25h\x1b[0m\x1b[H\x1b[2J");
    } else {
        Append(RestoreBytes, n, cap, "\x1b[?1036r\x1b[0 q\x1b[?25h\x1b[0m\x1b[?1049l");
    }
    RestoreLength = n;
}

void TerminalRestore() {
    size_t done = 0;
    while (done < RestoreLength) {
        const ssize_t w = write(Out, RestoreBytes + done, RestoreLength - done);
        if (w > 0) done += static_cast<size_t>(w);
        else if (!(w < 0 && errno == EINTR)) break;
    }
    if (HaveSaved) tcsetattr(In, TCSAFLUSH, &Saved);
}

bool TerminalSize(int& cols, int& rows) {
    winsize ws{};
    if (ioctl(Out, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    cols = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

bool TerminalInForeground() { return tcgetpgrp(In) == getpgrp(); }

void InstallSignalHandlers() {
    if (WakeRead < 0) {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            WakeRead = fds[0];
            WakeWrite = fds[1];
        }
    }
    // No SA_RESTART: the key wait's poll wakes with EINTR and looks at the flags.
    Catch(SIGTERM, OnHangup, false);
    Catch(SIGHUP, OnHangup, false);
    Catch(SIGINT, OnHangup, false);
    // Every other signal whose default would end the program at once, with
    // the changes lost and the terminal left raw, ends it like SIGTERM.
    for (int sig : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,
                    SIGSTKFLT, SIGIO})
        Catch(sig, OnHangup, false);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Catch(sig, OnHangup, false);
    Catch(SIGWINCH, OnResize, false);
    Catch(SIGTSTP, OnSuspend, false);
    Catch(SIGCONT, OnResume, false);
    Catch(SIGPIPE, OnNothing, true);
    Catch(SIGXFSZ, OnNothing, true);
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSYS, SIGTRAP}) {
        struct sigaction sa {};
        sa.sa_handler = OnCrash;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        sigaction(sig, &sa, nullptr);
    }
}

void PassKeySignals(bool pass) {
    if (pass) {
        Catch(SIGINT, OnNothing, true);
        Catch(SIGQUIT, OnNothing, true);
        Catch(SIGTSTP, OnNothing, true);
    } else {
        // Whatever the child's run left behind, every handler is the editor's again.
        InstallSignalHandlers();
    }
}

bool HangupPending() { return HangupFlag != 0; }

int SignalWakeFd() { return WakeRead; }

void DrainSignalWake() {
    char buffer[64];
    while (WakeRead >= 0 && read(WakeRead, buffer, sizeof buffer) > 0) {}
}

SignalFlags TakeSignalFlags() {
    SignalFlags f{HangupFlag != 0, ResizedFlag != 0, SuspendFlag != 0, ResumedFlag != 0};
    if (f.resized) ResizedFlag = 0;
    if (f.suspend) SuspendFlag = 0;
    if (f.resumed) ResumedFlag = 0;
    return f;
}

void StopProcess() {
    signal(SIGTSTP, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(SIGTSTP);
    // Resumed: SIGCONT has run its handler by now.
    Catch(SIGTSTP, OnSuspend, false);
}

uint64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec / 1000000);
}
