// Running the command interpreter as a child and waiting for it. A start
// failure travels back from the child through a close-on-exec pipe, so the
// parent can tell "could not run" from "ran and failed".
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Files.h"

void ChildDefaultSignals() {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP) sigaction(s, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

namespace {

int StartFailure(int err) {
    switch (err) {
        case ENOENT: return 2;
        case ENOMEM: return 8;
        default: return err;
    }
}

}  // namespace

int SpawnAndWait(const std::string& program) {
    if (program.empty()) return 2;
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return StartFailure(errno);

    // The keys that stop or interrupt the child must not stop the editor waiting for it.
    struct sigaction ignore {
    }, oldInt{}, oldQuit{}, oldTstp{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &oldInt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    sigaction(SIGTSTP, &ignore, &oldTstp);

    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        ChildDefaultSignals();
        char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
        execvp(program.c_str(), argv);
        const int err = errno;
        ssize_t ignored = write(report[1], &err, sizeof err);
        (void)ignored;
        _exit(127);
    }
    int result = 0;
    if (pid < 0) {
        result = StartFailure(errno);
        close(report[0]);
    }
    close(report[1]);
    if (pid > 0) {
        int err = 0;
        ssize_t n;
        do n = read(report[0], &err, sizeof err);
        while (n < 0 && errno == EINTR);
        close(report[0]);
        if (n == static_cast<ssize_t>(sizeof err)) result = StartFailure(err);
        int status = 0;
        pid_t r;
        do r = waitpid(pid, &status, 0);
        while (r < 0 && errno == EINTR);
    }
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigaction(SIGTSTP, &oldTstp, nullptr);
    return result;
}
