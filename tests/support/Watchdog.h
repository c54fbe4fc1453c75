#pragma once
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace vk::test {

// Guards a step that must never wait (on a pipe, a lock another login holds): when
// the step is still running after `seconds`, the test program ends at once with
// a failure that names the step, instead of hanging until ctest's timeout.
class Watchdog {
public:
    Watchdog(std::string step, int seconds = 10)
        : m_step(std::move(step)), m_thread([this, seconds] {
              std::unique_lock lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_finished; })) {
                  std::fprintf(stderr, "FAILED: \"%s\" still waits after %d s (it hangs)\n", m_step.c_str(), seconds);
                  std::fflush(stderr);
                  ::_exit(3);
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::string m_step;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace vk::test
