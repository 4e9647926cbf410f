// Helpers of the tests that run the Linux platform for real: forked children,
// another user, a mount namespace of a child's own, a child's terminal, the
// names in a directory.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"

inline const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// Runs body in a forked child and returns its exit status (body's return
// value), or 200 + the signal that ended it.
inline int InChild(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

// Drops to the unprivileged user when running as root.
inline bool BecomeUnprivileged() {
    if (geteuid() != 0) return true;
    return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

// Gives the calling (forked) process a mount namespace of its own: as root
// directly, else in a new user namespace in which it keeps its own user and
// group (unmapped, the files it made would belong to no one it could name).
// False when neither can be made here.
inline bool OwnMountNamespace() {
    if (unshare(CLONE_NEWNS) == 0) return true;
    const std::string uid = std::to_string(geteuid()), gid = std::to_string(getegid());
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto put = [](const char* path, const std::string& line) {
        const int fd = open(path, O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool ok = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        return close(fd) == 0 && ok;
    };
    return put("/proc/self/setgroups", "deny") &&
           put("/proc/self/gid_map", gid + " " + gid + " 1") &&
           put("/proc/self/uid_map", uid + " " + uid + " 1");
}

// Names in the directory other than "." and "..", sorted: leftovers of a
// failed save show here.
inline std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    const std::string here = FsCurrentDir();
    if (FsChangeDir(dir) != 0) return names;
    std::vector<DirEntry> entries;
    EXPECT_EQ(FsListDir(entries), 0);
    for (const DirEntry& e : entries)
        if (e.name != "..") names.push_back(e.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(FsChangeDir(here), 0);
    return names;
}

// Reads the child's terminal output until `until` has appeared (or, with an
// empty `until`, until the child closes it); false on a long silence.
inline bool ReadUntil(int master, std::string& out, const std::string& until) {
    for (;;) {
        if (!until.empty() && out.find(until) != std::string::npos) return true;
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) return until.empty();
        out.append(buffer, static_cast<size_t>(n));
    }
}

// Runs child in a forked process on a new 80 x 25 pseudo-terminal, whose
// other end is `master`; the child's pid, or -1.
inline pid_t ForkOnTerminal(int& master, const std::function<void()>& child) {
    winsize ws{};
    ws.ws_col = 80;
    ws.ws_row = 25;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid == 0) {
        child();
        _exit(99);
    }
    return pid;
}

// Answers the platform's start-up query as a plain xterm-like terminal would,
// then waits until the child says "-ready-".
inline bool AnswerUntilReady(int master, std::string& out) {
    if (!ReadUntil(master, out, "\x1b[c")) return false;
    (void)!write(master, "\x1b[?1;2c", 7);
    return ReadUntil(master, out, "-ready-");
}

// An environment variable of the test process, put back as it was when the
// keeper goes.
class KeptEnv {
public:
    explicit KeptEnv(const char* name) : name_(name) {
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        if (had_) saved_ = v;
    }
    ~KeptEnv() {
        if (had_) setenv(name_, saved_.c_str(), 1);
        else unsetenv(name_);
    }
    KeptEnv(const KeptEnv&) = delete;
    KeptEnv& operator=(const KeptEnv&) = delete;

private:
    const char* name_;
    std::string saved_;
    bool had_ = false;
};
