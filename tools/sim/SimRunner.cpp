/*
 * Forks one child per game and reads its result back through a pipe. The parent fills the free job
 * slots, waits for one child to end, stores its record under the game's index and fills the slot
 * again. A game that cannot be started or whose record does not arrive whole has its fault set.
 */
#include "SimRunner.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>

namespace {

struct Child {
    int index = 0;
    int fd = -1;
};

bool start(int index, const SimRunner::PlayOne& playOne, std::map<pid_t, Child>& running) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    // Text still buffered would be copied into the child and could come out twice.
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const SimResult r = playOne(index);
        (void)!::write(fds[1], &r, sizeof(r));
        // Straight out: the game's tear-down is no part of the result.
        ::_exit(0);
    }
    ::close(fds[1]);
    running[pid] = Child{index, fds[0]};
    return true;
}

// The record fits in a pipe's buffer, so the child's write is whole once it has exited.
SimResult collect(const Child& child, int status) {
    SimResult r;
    const ssize_t n = ::read(child.fd, &r, sizeof(r));
    ::close(child.fd);
    // A short read, a signal or a non-zero exit code discards the record, even a partly filled
    // one.
    if (n != ssize_t(sizeof(r)) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        r = SimResult{};
        r.fault = 1;
    }
    return r;
}

}  // namespace

std::vector<SimResult> SimRunner::run(int games, int jobs, const PlayOne& playOne) {
    std::vector<SimResult> results(games > 0 ? size_t(games) : 0);
    std::map<pid_t, Child> running;
    int next = 0;
    while (next < games || !running.empty()) {
        while (next < games && int(running.size()) < std::max(1, jobs)) {
            if (!start(next, playOne, running)) {
                results[size_t(next)].fault = 1;
            }
            ++next;
        }
        // Empty here means that the remaining starts all failed, so there is no child to wait for.
        if (running.empty()) continue;
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, 0);
        auto it = running.find(pid);
        if (it == running.end()) continue;
        results[size_t(it->second.index)] = collect(it->second, status);
        running.erase(it);
    }
    return results;
}
