// Print jobs on the printer this system has: the device or file named by
// WYN_PRINTER (default /dev/lp0), or, for a value starting with "|", a command
// run by /bin/sh for each job that receives the job's bytes on its stdin.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Files.h"

namespace {

constexpr const char* DefaultPrinter = "/dev/lp0";
constexpr int ResultNotReady = 152;    // "Drive not ready": the printer cannot be opened
constexpr int ResultWriteFault = 160;  // "Device write fault": a write or the command failed

struct PrintJob {
    int fd = -1;                    // where the job's bytes go; -1 = no job open
    pid_t child = -1;               // the command's process for a "|" printer, else -1
    bool failed = false;            // a write failed; the end reports it again if nothing else does
    struct sigaction savedPipe {};  // SIGPIPE disposition to restore after a command job
};

PrintJob Job;  // at most one print job runs at a time

// Forks /bin/sh -c command with its stdin on a pipe; returns the pipe's write end.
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
        // The command's own output would land on the editor's screen.
        dup2(fds[0], STDIN_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        signal(SIGPIPE, SIG_DFL);
        signal(SIGXFSZ, SIG_DFL);
        signal(SIGINT, SIG_DFL);
        signal(SIGQUIT, SIG_DFL);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    Job.child = pid;
    return fds[1];
}

int WaitForCommand() {
    int status = 0;
    pid_t r;
    do r = waitpid(Job.child, &status, 0);
    while (r < 0 && errno == EINTR);
    Job.child = -1;
    if (r < 0) return ResultWriteFault;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : ResultWriteFault;
}

}  // namespace

int PrinterJobBegin() {
    if (Job.fd >= 0) (void)PrinterJobEnd();
    Job.failed = false;
    const char* value = getenv("WYN_PRINTER");
    const std::string printer = value != nullptr && *value != '\0' ? value : DefaultPrinter;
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
    Job.fd = open(printer.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    return Job.fd < 0 ? ResultNotReady : 0;
}

int PrinterJobWrite(const uint8_t* data, size_t len) {
    if (Job.fd < 0) return ResultNotReady;
    while (len > 0) {
        const ssize_t n = write(Job.fd, data, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Job.failed = true;
            return ResultWriteFault;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return 0;
}

int PrinterJobEnd() {
    if (Job.fd < 0) return 0;
    int result = close(Job.fd) == 0 ? 0 : ResultWriteFault;
    Job.fd = -1;
    if (Job.child > 0) {
        const int waited = WaitForCommand();
        if (result == 0) result = waited;
        sigaction(SIGPIPE, &Job.savedPipe, nullptr);
    }
    // A failed write was reported when it happened; the end is not a second fault.
    if (Job.failed) result = 0;
    return result;
}
