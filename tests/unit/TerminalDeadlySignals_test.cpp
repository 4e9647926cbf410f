// Signals whose default action would end the editor on the spot: in a forked
// child on a pseudo-terminal, each one becomes the hang-up the key wait
// reports (so the emergency files are written and the terminal restored), also
// after a run of the shell escape.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <string>

#include "ProcessHelpers.h"
#include "platform/LinuxPlatform.h"
#include "platform/Terminal.h"

namespace {

[[noreturn]] void Child(bool shellFirst) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    if (!StartLinuxPlatform()) _exit(10);
    if (shellFirst && LinuxPlatformInstance()->RunShell("/bin/true", "") != 0) _exit(12);
    const char ready[] = "-ready-";
    (void)!write(STDOUT_FILENO, ready, sizeof ready - 1);
    const InputEvent e = LinuxPlatformInstance()->ReadInput(-1);
    StopLinuxPlatform();
    _exit(e.kind == InputKind::Hangup ? 7 : 8);
}

TEST(TerminalDeadlySignals, EachIsTheHangupAndTheTerminalIsRestored) {
    struct Row {
        std::string name;
        int signal;
        bool shellFirst;
    };
    std::vector<Row> rows = {
        {"SIGQUIT", SIGQUIT, false},
        {"SIGUSR1", SIGUSR1, false},
        {"SIGUSR2", SIGUSR2, false},
        {"SIGALRM", SIGALRM, false},
        {"SIGVTALRM", SIGVTALRM, false},
        {"SIGPROF", SIGPROF, false},
        {"SIGXCPU", SIGXCPU, false},
        {"SIGPWR", SIGPWR, false},
        {"SIGSTKFLT", SIGSTKFLT, false},
        {"SIGIO", SIGIO, false},
        {"SIGRTMIN", SIGRTMIN, false},
        {"SIGRTMAX", SIGRTMAX, false},
        {"SIGQUIT after the shell", SIGQUIT, true},
        {"SIGINT after the shell", SIGINT, true},
        {"SIGUSR1 after the shell", SIGUSR1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int master = -1;
        const pid_t pid = ForkOnTerminal(master, [&] { Child(row.shellFirst); });
        ASSERT_GE(pid, 0);
        std::string out;
        ASSERT_TRUE(AnswerUntilReady(master, out));
        kill(pid, row.signal);
        EXPECT_TRUE(ReadUntil(master, out, ""));
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 7);
        const std::string after = out.substr(out.find("-ready-"));
        EXPECT_NE(after.find("\x1b[?1049l"), std::string::npos) << "the screen was not given back";
        termios back{};
        if (tcgetattr(master, &back) == 0) { EXPECT_NE(back.c_lflag & ICANON, 0u); }
        close(master);
    }
}

}  // namespace

namespace {

// A signal wakes the key wait even when it lands after the wait looked at the
// flags and before it went to sleep: every handler also writes to a pipe the
// wait polls.
TEST(TerminalSignalWake, EveryFlagSignalLeavesTheWaitSomethingToWakeOn) {
    for (const int sig : {SIGTERM, SIGWINCH, SIGCONT, SIGUSR1}) {
        SCOPED_TRACE(sig);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            InstallSignalHandlers();
            const int fd = SignalWakeFd();
            if (fd < 0) _exit(10);
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) != 0) _exit(11);  // nothing before the signal
            raise(sig);
            if (poll(&p, 1, 0) != 1) _exit(12);  // the sleeping wait would wake
            DrainSignalWake();
            if (poll(&p, 1, 0) != 0) _exit(13);  // and sleeps again once it looked
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

}  // namespace
