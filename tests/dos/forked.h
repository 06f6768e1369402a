// A piece of a test run in a child process of its own: for what must not touch the test
// process itself (a lowered descriptor limit, an unprivileged user).
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace pc::dos::test {

// The user and group that own nothing on the test's files.
inline constexpr uid_t kNobody = 65534;

// Runs `body` in a forked child, as user and group nobody when `unprivileged` and this process
// is root (permissions do not hold for root). The child's result (0 for success), 200 when it
// could not drop its privileges, or -1 when it did not end normally.
inline int run_forked(bool unprivileged, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (unprivileged && ::geteuid() == 0) {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(200);
        }
        const int result = body();
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace pc::dos::test
