// The Linux platform's UTF-8 probe in a pseudo-terminal of a forked child:
// a two-byte character and a cursor position request go out before the
// start-up queries, and the test answers as a terminal that shows UTF-8 (one
// column) or one that does not (two columns), at once or after the first
// frame. Without UTF-8 every frame is ASCII stand-ins, a late answer repaints
// the screen and is told to the editor as TerminalNews.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <string>

#include "ProcessHelpers.h"
#include "platform/Cell.h"
#include "platform/LinuxPlatform.h"
#include "platform/Platform.h"

namespace {

void Say(const std::string& text) { (void)!write(STDOUT_FILENO, text.data(), text.size()); }

std::string Shows(Platform& p) { return p.TerminalShowsUtf8() ? "utf8" : "ascii"; }

// Presents a frame of a box's top and an e acute (code page bytes), says
// what the platform believes, then reads until "q", saying every news and
// every other key (an answer must never be one).
[[noreturn]] void Child() {
    setenv("TERM", "xterm-256color", 1);
    unsetenv("TMUX");
    unsetenv("STY");
    unsetenv("COLORTERM");
    if (!StartLinuxPlatform()) _exit(10);
    Platform& p = *LinuxPlatformInstance();
    Cell cells[ScreenRows * ScreenCols];
    cells[0].ch = 0xDA;
    cells[1].ch = 0xC4;
    cells[2].ch = 0xBF;
    cells[3].ch = 0x82;
    ScreenFrame frame;
    frame.cells = cells;
    p.Present(frame);
    Say("-first:" + Shows(p) + "-");
    for (;;) {
        const InputEvent e = p.ReadInput(-1);
        if (e.kind == InputKind::Hangup) break;
        if (e.kind == InputKind::TerminalNews) Say("-news:" + Shows(p) + "-");
        if (e.kind == InputKind::Key && e.key == 'q') break;
        if (e.kind == InputKind::Key) Say("-key-");
    }
    StopLinuxPlatform();
    _exit(0);
}

bool AllAscii(const std::string& bytes) {
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) return false;
    return true;
}

const std::string Probe = "\x1b[2;1H\xc3\xa7\x1b[6n";
const std::string Utf8Glyphs = "\xe2\x94\x8c\xe2\x94\x80\xe2\x94\x90\xc3\xa9";  // the box's top, é
const std::string StandIns = "+-+e";

TEST(LinuxUtf8Probe, TheAnswerDecidesBetweenUtf8AndStandInsWheneverItComes) {
    const struct {
        const char* name;
        const char* answer;  // the cursor position report
        bool late;           // sent after the first frame, not before the attributes
        const char* first;   // what the platform believes at the first frame
        const char* news;    // what the news says, "" for none
    } rows[] = {
        {"one column at once", "\x1b[2;2R", false, "utf8", ""},
        {"two columns at once", "\x1b[2;3R", false, "ascii", ""},
        {"one column late", "\x1b[2;2R", true, "utf8", ""},
        {"two columns late", "\x1b[2;3R", true, "utf8", "ascii"},
        {"nothing drawn, late", "\x1b[2;1R", true, "utf8", "ascii"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int master = -1;
        const pid_t pid = ForkOnTerminal(master, [] { Child(); });
        ASSERT_GE(pid, 0);
        std::string out;
        ASSERT_TRUE(ReadUntil(master, out, "\x1b[c"));
        // The probe goes out before the queries, which its answer precedes.
        const size_t probe = out.find(Probe);
        ASSERT_NE(probe, std::string::npos);
        EXPECT_LT(probe, out.find("\x1b[c"));
        const std::string answer = row.answer;
        const auto sendAnswer = [&] {
            return write(master, answer.data(), answer.size()) ==
                   static_cast<ssize_t>(answer.size());
        };
        if (!row.late) { ASSERT_TRUE(sendAnswer()); }
        ASSERT_EQ(write(master, "\x1b[?1;2c", 7), 7);
        ASSERT_TRUE(ReadUntil(master, out, "-first:"));
        ASSERT_TRUE(ReadUntil(master, out, "-first:" + std::string(row.first) + "-"));
        const size_t firstAt = out.find("-first:");
        const std::string firstFrame =
            out.substr(probe + Probe.size(), firstAt - probe - Probe.size());
        if (std::string(row.first) == "utf8") {
            EXPECT_NE(firstFrame.find(Utf8Glyphs), std::string::npos);
        } else {
            EXPECT_NE(firstFrame.find(StandIns), std::string::npos);
            EXPECT_TRUE(AllAscii(firstFrame)) << firstFrame;
        }
        const size_t afterFirst = out.size();
        if (row.late) { ASSERT_TRUE(sendAnswer()); }
        if (row.news[0] != '\0') {
            const std::string said = "-news:" + std::string(row.news) + "-";
            ASSERT_TRUE(ReadUntil(master, out, said));
            // The late answer repainted the screen, in stand-ins.
            const std::string repaint = out.substr(afterFirst, out.find(said) - afterFirst);
            EXPECT_NE(repaint.find(StandIns), std::string::npos) << repaint;
            EXPECT_TRUE(AllAscii(repaint)) << repaint;
        }
        ASSERT_EQ(write(master, "q", 1), 1);
        EXPECT_TRUE(ReadUntil(master, out, ""));
        if (row.news[0] == '\0') { EXPECT_EQ(out.find("-news:"), std::string::npos); }
        EXPECT_EQ(out.find("-key-"), std::string::npos);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        close(master);
    }
}

}  // namespace
