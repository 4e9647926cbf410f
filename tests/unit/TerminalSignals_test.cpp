// The Linux platform in a pseudo-terminal of a forked child: whatever ends
// the editor (SIGTERM's emergency exit or a crash signal), the terminal gets
// its modes undone and its settings back, the mouse reports among them.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <string>

#include "ProcessHelpers.h"
#include "platform/LinuxPlatform.h"

namespace {

// A forked child starts the Linux platform on a pseudo-terminal, writes a ready marker and waits
// for input; the parent plays the terminal, makes the child end in the way the row asks for, and
// collects its output. The marker splits that output: the modes switched on come before it, their
// undoing must come after it. The child's exit codes other than 7 name the step that went wrong.
enum class Ending { Term, Abort, Segv };

// Leaves through _exit, abort or a signal on every path, so the forked copy never returns into the
// test runner or runs the parent's exit handlers.
[[noreturn]] void Child(Ending ending, bool mouse) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    if (!StartLinuxPlatform()) _exit(10);
    if (mouse) LinuxPlatformInstance()->SetMouseReports(true);
    const char ready[] = "\x1b[?2004h-ready-";
    (void)!write(STDOUT_FILENO, ready + 8, sizeof ready - 9);
    // Waits for the parent: a key, or SIGTERM's hang-up.
    const InputEvent e = LinuxPlatformInstance()->ReadInput(-1);
    switch (ending) {
        // The one ending that stops the platform itself; after abort or SIGSEGV the undoing must
        // come from the platform's handling of the signal.
        case Ending::Term: StopLinuxPlatform(); _exit(e.kind == InputKind::Hangup ? 7 : 8);
        case Ending::Abort: std::abort();
        case Ending::Segv: raise(SIGSEGV); _exit(9);
    }
    _exit(11);
}

TEST(TerminalSignals, TerminalIsRestoredHoweverTheEditorEnds) {
    const struct {
        const char* name;
        Ending ending;
        int signal;  // the signal the child dies of, 0 = exits with code 7
        bool mouse;  // the mouse reports were switched on
    } rows[] = {
        {"SIGTERM asks for the emergency exit", Ending::Term, 0, false},
        {"abort", Ending::Abort, SIGABRT, false},
        {"segmentation fault", Ending::Segv, SIGSEGV, false},
        {"SIGTERM with the mouse on", Ending::Term, 0, true},
        {"abort with the mouse on", Ending::Abort, SIGABRT, true},
        {"segmentation fault with the mouse on", Ending::Segv, SIGSEGV, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int master = -1;
        const pid_t pid = ForkOnTerminal(master, [&] { Child(row.ending, row.mouse); });
        ASSERT_GE(pid, 0);
        std::string out;
        ASSERT_TRUE(AnswerUntilReady(master, out));
        termios raw{};
        ASSERT_EQ(tcgetattr(master, &raw), 0);
        // On Linux the master side reports the settings the child made on its terminal.
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
        if (row.ending == Ending::Term) kill(pid, SIGTERM);
        else (void)!write(master, "x", 1);
        // Read before waitpid, since a child blocked on a full terminal buffer could not exit.
        EXPECT_TRUE(ReadUntil(master, out, ""));

        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        if (row.signal == 0) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 7);
        } else {
            // The terminal's rescue must not swallow the crash: the process still has to die of
            // its own signal.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), row.signal);
        }
        const size_t ready = out.find("-ready-");
        const std::string after = out.substr(ready);
        EXPECT_NE(out.find("\x1b[?1049h"), std::string::npos);
        EXPECT_NE(out.find("\x1b[>4;2m"), std::string::npos);
        for (const char* undo :
             {"\x1b[>4;0m", "\x1b[?2004l", "\x1b[?1036r", "\x1b[0 q", "\x1b[?25h", "\x1b[?1049l"}) {
            // undo + 1 leaves out the escape byte, so the message prints as text.
            EXPECT_NE(after.find(undo), std::string::npos) << "missing the undo " << undo + 1;
        }
        if (row.mouse) {
            EXPECT_NE(out.substr(0, ready).find("\x1b[?1002h\x1b[?1006h"), std::string::npos);
            const size_t off = after.find("\x1b[?1006l\x1b[?1002l");
            EXPECT_NE(off, std::string::npos) << "the mouse reports were left on";
            EXPECT_LT(off, after.find("\x1b[?1049l")) << "switched off on the editor's screen";
        } else {
            // This prefix fits modes such as 1002 and 1006 but not 1036 or 1049, which are used in
            // every row.
            EXPECT_EQ(out.find("\x1b[?100"), std::string::npos) << "mouse modes touched while off";
        }
        termios back{};
        if (tcgetattr(master, &back) == 0) {
            EXPECT_NE(back.c_lflag & ICANON, 0u);
            EXPECT_NE(back.c_lflag & ECHO, 0u);
            EXPECT_NE(back.c_iflag & ICRNL, 0u);
        }
        close(master);
    }
}

}  // namespace
