// The Linux platform's decoded keys in a pseudo-terminal of a forked child:
// typed bytes, escape sequences and two pastes sent in one write come out in
// order, each paste with its own bytes, and a look at the waiting keys never
// reaches past a paste.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "ProcessHelpers.h"
#include "platform/KeyCodes.h"
#include "platform/LinuxPlatform.h"
#include "platform/Platform.h"

namespace {

// Reads input until Ctrl+Q and writes what came as "<<k97 p[one] ... >>":
// k for a key (those PeekKeys showed behind one included), p for a paste
// with its line ends spelled \r and \n.
[[noreturn]] void Child(bool mouse = false) {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    unsetenv("COLORTERM");
    if (!StartLinuxPlatform()) _exit(10);
    Platform& p = *LinuxPlatformInstance();
    p.SetMouseReports(mouse);
    const char ready[] = "-ready-";
    (void)!write(STDOUT_FILENO, ready, sizeof ready - 1);
    std::string log = "<<";
    for (bool done = false; !done;) {
        const InputEvent e = p.ReadInput(-1);
        if (e.kind == InputKind::Hangup) break;
        if (e.kind == InputKind::Paste) {
            std::string bytes;
            p.TakePaste(bytes);
            log += "p[";
            for (char c : bytes)
                log += c == '\r'   ? std::string("\\r")
                       : c == '\n' ? std::string("\\n")
                                   : std::string(1, c);
            log += "] ";
            continue;
        }
        if (e.kind != InputKind::Key) continue;
        log += "k" + std::to_string(e.key) + " ";
        done = e.key == 17;
        KeyCode behind[64];
        const size_t n = p.PeekKeys(behind, 64);
        for (size_t i = 0; i < n && !done; ++i) {
            log += "k" + std::to_string(behind[i]) + " ";
            done = behind[i] == 17;
            p.DropKeys(1);
        }
    }
    log += ">>";
    StopLinuxPlatform();
    (void)!write(STDOUT_FILENO, log.data(), log.size());
    _exit(0);
}

TEST(LinuxKeyRing, KeysAndPastesComeOutInOrder) {
    int master = -1;
    const pid_t pid = ForkOnTerminal(master, [&] { Child(); });
    ASSERT_GE(pid, 0);
    std::string out;
    ASSERT_TRUE(AnswerUntilReady(master, out));
    const std::string input =
        "ab\x1b[A"                        // two letters, Up
        "c\x1b[200~one\x1b[201~"          // a letter, a paste
        "\x1b[200~two\r\nlines\x1b[201~"  // a second paste right behind it
        "d\x7f\xc3\xa9 \x11";             // a letter, Backspace, an e acute, a space, Ctrl+Q
    ASSERT_EQ(write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
    ASSERT_TRUE(ReadUntil(master, out, ">>"));
    const size_t from = out.find("<<");
    ASSERT_NE(from, std::string::npos);
    EXPECT_EQ(out.substr(from, out.find(">>") + 2 - from),
              "<<k97 k98 k" + std::to_string(KeyUp) + " k99 p[one] p[two\\r\\nlines] k100 k" +
                  std::to_string(KeyBackspace) + " k130 k32 k17 >>");
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status));
    close(master);
}

// A mouse report is a key while the reports are on; one that arrives while
// they are off (sent before the terminal heard they were switched off) is
// dropped, and the keys around it come through.
TEST(LinuxKeyRing, MouseReportsAreKeysOnlyWhileTheyAreOn) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        int master = -1;
        const pid_t pid = ForkOnTerminal(master, [&] { Child(on); });
        ASSERT_GE(pid, 0);
        std::string out;
        ASSERT_TRUE(AnswerUntilReady(master, out));
        const std::string input = "a\x1b[<0;3;5Mb\x1b[<65;1;1M\x11";
        ASSERT_EQ(write(master, input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ASSERT_TRUE(ReadUntil(master, out, ">>"));
        const size_t from = out.find("<<");
        ASSERT_NE(from, std::string::npos);
        const std::string press = "k" + std::to_string(MouseKey(MouseEvent::Press, 3, 5)) + " ";
        const std::string wheel = "k" + std::to_string(MouseKey(MouseEvent::WheelDown, 1, 1)) + " ";
        EXPECT_EQ(out.substr(from, out.find(">>") + 2 - from),
                  "<<k97 " + (on ? press : "") + "k98 " + (on ? wheel : "") + "k17 >>");
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(master);
    }
}

}  // namespace
