// The Linux printer job: a missing default device is not created, a FIFO
// without a reader fails at once, a command that never ends is stopped, and a
// printer that takes nothing gives way to a signal. Cases that change the
// mount table or the signal handlers run in forked children.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "Fixture.h"
#include "ProcessHelpers.h"
#include "platform/Files.h"
#include "platform/Terminal.h"

namespace {

// A command's grace periods are short here (100 ms, then 50 ms after SIGTERM)
// and are put back for the next test.
class PrinterJobTest : public EditorTest {
protected:
    KeptEnv printer{"WYN_PRINTER"};
    const PrinterGracePeriods kept = PrinterGrace;
    void SetUp() override {
        EditorTest::SetUp();
        PrinterGrace = {.commandMs = 100, .termMs = 50};
    }
    void TearDown() override {
        PrinterGrace = kept;
        EditorTest::TearDown();
    }
};

TEST_F(PrinterJobTest, MissingDefaultDeviceIsNotReadyAndNotCreated) {
    // An empty /dev of the child's own: the default printer is not there.
    const int code = InChild([]() -> int {
        if (!OwnMountNamespace()) return 97;
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 97;
        if (mount("tmpfs", "/dev", "tmpfs", 0, "size=64k") != 0) return 97;
        unsetenv("WYN_PRINTER");
        const int begun = PrinterJobBegin();
        if (begun == 0) (void)PrinterJobEnd();
        struct stat st {};
        if (lstat("/dev/lp0", &st) == 0) return 90;  // the device was made as a file
        return begun;
    });
    if (code == 97) GTEST_SKIP() << "no mount namespace with a tmpfs can be made here";
    EXPECT_EQ(code, 152) << "90: /dev/lp0 was created";
}

TEST_F(PrinterJobTest, FifoWithoutReaderIsNotReadyAtOnce) {
    ASSERT_EQ(mkfifo("lp", 0600), 0);
    setenv("WYN_PRINTER", (dir + "/lp").c_str(), 1);
    const uint64_t start = MonotonicMs();
    EXPECT_EQ(PrinterJobBegin(), 152);
    EXPECT_LT(MonotonicMs() - start, 1000u);
}

TEST_F(PrinterJobTest, CommandThatDoesNotEndIsStopped) {
    const struct {
        const char* name;
        const char* command;
        bool killed;  // ends only on SIGKILL, after both grace periods
    } rows[] = {
        {"ends on SIGTERM", "|sleep 100", false},
        {"ignores SIGTERM", "|trap '' TERM; sleep 100; sleep 100", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setenv("WYN_PRINTER", row.command, 1);
        ASSERT_EQ(PrinterJobBegin(), 0);
        size_t sent = 0;
        EXPECT_EQ(PrinterJobWrite(reinterpret_cast<const uint8_t*>("page"), 4, sent), 0);
        EXPECT_EQ(sent, 4u);
        const uint64_t start = MonotonicMs();
        EXPECT_EQ(PrinterJobEnd(), PrinterCommandStopped);
        // The command had its grace periods before it was stopped, the ones
        // set here rather than the editor's own.
        const uint64_t took = MonotonicMs() - start;
        EXPECT_GE(took, static_cast<uint64_t>(PrinterGrace.commandMs +
                                              (row.killed ? PrinterGrace.termMs : 0)));
        EXPECT_LT(took, static_cast<uint64_t>(PrinterGracePeriods{}.commandMs));
    }
}

TEST_F(PrinterJobTest, CommandThatEndsInTimeIsWaitedFor) {
    PrinterGrace = PrinterGracePeriods{};  // the editor's own: time enough for the sleep
    setenv("WYN_PRINTER", ("|sleep 0.3; cat > '" + dir + "/out'").c_str(), 1);
    ASSERT_EQ(PrinterJobBegin(), 0);
    size_t sent = 0;
    EXPECT_EQ(PrinterJobWrite(reinterpret_cast<const uint8_t*>("page"), 4, sent), 0);
    EXPECT_EQ(PrinterJobEnd(), 0);
    EXPECT_EQ(ReadFile("out"), "page");
}

TEST_F(PrinterJobTest, SignalEndsTheWaitForAPrinterThatTakesNothing) {
    // The command never reads: once its pipe is full the write waits, and
    // SIGTERM (a hang-up for the editor) ends that wait with part of the job sent.
    const int code = InChild([]() -> int {
        InstallSignalHandlers();
        setenv("WYN_PRINTER", "|sleep 100", 1);
        if (PrinterJobBegin() != 0) return 90;
        const pid_t parent = getpid();
        if (fork() == 0) {
            // Until the job sits in the printer's wait: ppoll is the call in progress.
            const std::string path = "/proc/" + std::to_string(parent) + "/syscall";
            const std::string ppoll = std::to_string(SYS_ppoll) + " ";
            for (int look = 0; look < 20000; ++look) {
                char call[64] = {};
                const int fd = open(path.c_str(), O_RDONLY);
                if (fd >= 0) {
                    (void)!read(fd, call, sizeof call - 1);
                    close(fd);
                }
                if (std::string(call).rfind(ppoll, 0) == 0) break;
                usleep(1000);
            }
            kill(parent, SIGTERM);
            _exit(0);
        }
        const std::string big(1 << 20, 'x');
        size_t sent = 0;
        const int r =
            PrinterJobWrite(reinterpret_cast<const uint8_t*>(big.data()), big.size(), sent);
        if (r != PrinterInputWaiting) return 91;
        if (sent == 0 || sent >= big.size()) return 92;
        if (!HangupPending()) return 93;
        return PrinterJobEnd() == PrinterCommandStopped ? 0 : 94;
    });
    EXPECT_EQ(code, 0)
        << "91: the write did not give way, 92: sent all or nothing, 94: not stopped";
}

}  // namespace
