#pragma once
#include <functional>
#include <random>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace vk::test {

// Crashes a worker again and again: `work` runs in a forked process, which says
// when it is ready (`ready()`, after its own set-up) and then works until it is
// killed with SIGKILL at a random moment up to `maxWaitMs` later. After each kill
// `check` runs in this process. The test's database must be closed around it: a
// connection is never carried across fork. Returns the number of kills that hit
// a working process (a worker that ended on its own is not one).
inline int killLoop(int rounds, int maxWaitMs, const std::function<void(const std::function<void()>& ready)>& work,
                    const std::function<void(int round)>& check, unsigned seed = 20260310)
{
    std::mt19937 random(seed);
    int kills = 0;
    for (int round = 0; round < rounds; ++round) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return kills;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFds[0]);
            const int readyFd = pipeFds[1];
            work([readyFd] {
                const char c = 'r';
                (void)::write(readyFd, &c, 1);
            });
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        char c = 0;
        const bool ready = ::read(pipeFds[0], &c, 1) == 1;
        ::close(pipeFds[0]);
        if (ready) {
            const long waitUs = long(random() % unsigned(maxWaitMs * 1000 + 1));
            const timespec pause{waitUs / 1000000, (waitUs % 1000000) * 1000};
            ::nanosleep(&pause, nullptr);
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (ready && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;
        check(round);
    }
    return kills;
}

} // namespace vk::test
