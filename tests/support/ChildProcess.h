#pragma once
// Work that may never return (a hang is the fault under test) runs in a child process the test
// waits for, with a time limit. Needs nothing but POSIX.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace vtest {

// Runs `work` in a child process; true when it exits normally within `limit`. A child still
// running at the limit is killed. What the child changes in files stays; in memory it is lost.
inline bool FinishesWithin(std::chrono::seconds limit, const std::function<void()>& work) {
  pid_t child = fork();
  if (child == 0) {
    // Nothing may leave the child but its exit status: not an exception, not the test runner.
    try {
      work();
    } catch (...) {
      _exit(2);
    }
    _exit(0);
  }
  if (child < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vtest
