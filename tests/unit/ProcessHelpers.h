// Helpers of the tests that run the Linux platform for real: forked children,
// another user, a child's terminal, the names in a directory.
#pragma once

#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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
