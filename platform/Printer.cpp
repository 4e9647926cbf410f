// Print jobs on the printer this system has: the device or file named by
// WYN_PRINTER (default /dev/lp0), or, for a value starting with "|", a command
// run by /bin/sh for each job that receives the job's bytes on its stdin.
// Nothing here ever blocks the editor: the printer is written without
// blocking, a busy printer is waited for together with the terminal, and a
// command that does not end is stopped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Files.h"
#include "platform/Terminal.h"

namespace {

constexpr const char* DefaultPrinter = "/dev/lp0";
constexpr int ResultNotReady = 152;    // "Drive not ready": the printer cannot be opened
constexpr int ResultWriteFault = 160;  // "Device write fault": a write or the command failed
// A device that cannot tell when it will take more (poll says ready, the
// write says "again") is tried again after this long.
constexpr int BusyRetryMs = 50;

struct PrintJob {
    int fd = -1;                    // where the job's bytes go; -1 = no job open
    pid_t child = -1;               // the command's process (and group) for a "|" printer, else -1
    bool failed = false;            // a write failed; the end reports it again if nothing else does
    struct sigaction savedPipe {};  // SIGPIPE disposition to restore after a command job
};

PrintJob Job;  // at most one print job runs at a time

// Forks /bin/sh -c command with its stdin on a pipe; returns the pipe's write
// end, which does not block.
int StartCommand(const std::string& command) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        // A group of its own, so that stopping the command stops whatever it started.
        setpgid(0, 0);
        // The command's own output would land on the editor's screen.
        dup2(fds[0], STDIN_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        ChildDefaultSignals();
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    setpgid(pid, pid);  // also here: the group must exist before it is signalled
    close(fds[0]);
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    Job.child = pid;
    return fds[1];
}

// Waits up to ms for the command to end; true (with its status) when it has.
bool ReapWithin(int ms, int& status) {
    const uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(ms);
#ifdef SYS_pidfd_open
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, Job.child, 0));
#else
    const int pidfd = -1;
#endif
    bool ended = false;
    for (;;) {
        const pid_t r = waitpid(Job.child, &status, WNOHANG);
        if (r == Job.child || (r < 0 && errno != EINTR)) {
            ended = true;
            if (r < 0) status = -1;
            break;
        }
        const uint64_t now = MonotonicMs();
        if (now >= deadline) break;
        const int left = static_cast<int>(deadline - now);
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            poll(&p, 1, left);
        } else {
            poll(nullptr, 0, left < 10 ? left : 10);
        }
    }
    if (pidfd >= 0) close(pidfd);
    return ended;
}

// The command had its input closed; it gets a while to finish, then is stopped.
int WaitForCommand() {
    int status = 0;
    int result = ResultWriteFault;
    if (ReapWithin(PrinterGrace.commandMs, status)) {
        result =
            status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ResultWriteFault;
    } else {
        kill(-Job.child, SIGTERM);
        if (!ReapWithin(PrinterGrace.termMs, status)) {
            kill(-Job.child, SIGKILL);
            pid_t r;
            do r = waitpid(Job.child, &status, 0);
            while (r < 0 && errno == EINTR);
        }
        result = PrinterCommandStopped;
    }
    Job.child = -1;
    return result;
}

// Waits until the printer takes bytes again, or the terminal has input, or a
// signal arrives. True when the printer is ready; false means the caller
// should look at the keyboard and the signal flags.
bool WaitForPrinter(bool retryLater) {
    // The signals are held from the flag check until the wait starts, so a
    // hang-up arriving in between still ends the wait.
    sigset_t all, old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    if (HangupPending()) {
        sigprocmask(SIG_SETMASK, &old, nullptr);
        return false;
    }
    pollfd p[2] = {{Job.fd, POLLOUT, 0}, {STDIN_FILENO, POLLIN, 0}};
    // The keyboard is watched only while the terminal is the editor's.
    const nfds_t n = isatty(STDIN_FILENO) && TerminalInForeground() ? 2 : 1;
    timespec retry{0, BusyRetryMs * 1000000L};
    // A device that claimed to be ready and was not: only the keyboard, for a while.
    const int r = retryLater ? ppoll(p + 1, n - 1, &retry, &old) : ppoll(p, n, nullptr, &old);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (r < 0) return false;  // a signal
    if (n == 2 && p[1].revents != 0) return false;
    return true;
}

}  // namespace

PrinterGracePeriods PrinterGrace;

int PrinterJobBegin() {
    if (Job.fd >= 0) (void)PrinterJobEnd();
    Job.failed = false;
    const char* value = getenv("WYN_PRINTER");
    const bool named = value != nullptr && *value != '\0';
    const std::string printer = named ? value : DefaultPrinter;
    if (printer[0] == '|') {
        // A command that stops reading early must give EPIPE, not kill the editor.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &Job.savedPipe);
        Job.fd = StartCommand(printer.substr(1));
        if (Job.fd < 0) {
            sigaction(SIGPIPE, &Job.savedPipe, nullptr);
            return ResultNotReady;
        }
        return 0;
    }
    // O_NONBLOCK: a FIFO without a reader fails at once (ENXIO) instead of
    // waiting for one. The default device is never created: a missing
    // printer is one that is not ready. A file the user named may be made.
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (named) flags |= O_CREAT;
    Job.fd = open(printer.c_str(), flags, 0666);
    return Job.fd < 0 ? ResultNotReady : 0;
}

int PrinterJobWrite(const uint8_t* data, size_t len, size_t& sent, bool inputQueued) {
    sent = 0;
    if (Job.fd < 0) return ResultNotReady;
    bool retryLater = false;
    while (sent < len) {
        const ssize_t n = write(Job.fd, data + sent, len - sent);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            retryLater = false;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (HangupPending()) return PrinterInputWaiting;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (inputQueued || !WaitForPrinter(retryLater)) return PrinterInputWaiting;
            retryLater = true;
            continue;
        }
        Job.failed = true;
        return ResultWriteFault;
    }
    return 0;
}

int PrinterJobEnd() {
    if (Job.fd < 0) return 0;
    int result = close(Job.fd) == 0 ? 0 : ResultWriteFault;
    Job.fd = -1;
    if (Job.child > 0) {
        const int waited = WaitForCommand();
        if (result == 0 || waited == PrinterCommandStopped) result = waited;
        sigaction(SIGPIPE, &Job.savedPipe, nullptr);
    }
    // A failed write was reported when it happened; the end is not a second fault.
    if (Job.failed && result != PrinterCommandStopped) result = 0;
    return result;
}
