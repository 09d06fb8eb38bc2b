#pragma once
// Another program holding a SQLite file locked: the sqlite3 shell, run as a child process, in an
// exclusive transaction that lasts until Release (or destruction), so that every read and write
// of this process on the file fails once its busy timeout has passed.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

namespace vtest {

class LockingProcess {
 public:
  // Returns once the shell has said it holds the lock; Held() tells whether it does.
  explicit LockingProcess(const std::string& databaseFile) {
    signal(SIGPIPE, SIG_IGN);  // a shell that died must fail the test, not end it
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0) return;
    if (pipe(fromChild) != 0) {
      close(toChild[0]);
      close(toChild[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::string path = databaseFile;
    char shell[] = "sqlite3";
    char* argv[] = {shell, path.data(), nullptr};
    if (posix_spawnp(&FPid, "sqlite3", &actions, nullptr, argv, environ) != 0) FPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    close(fromChild[1]);
    FInput = toChild[1];
    FOutput = fromChild[0];
    if (FPid < 0) return;
    // .bail makes a refused BEGIN end the shell, so the word only comes with the lock held.
    Send(".bail on\n.timeout 5000\nBEGIN EXCLUSIVE;\nSELECT 'lock' || 'held';\n");
    FHeld = WaitFor("lockheld");
  }

  ~LockingProcess() { Release(); }
  LockingProcess(const LockingProcess&) = delete;
  LockingProcess& operator=(const LockingProcess&) = delete;

  bool Held() const { return FHeld; }

  // Ends the transaction (the shell rolls back as it quits) and waits for the shell to end.
  void Release() {
    if (FInput >= 0) {
      close(FInput);  // end of input: the shell quits
      FInput = -1;
    }
    if (FPid > 0) {
      int status = 0;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (waitpid(FPid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          kill(FPid, SIGKILL);
          waitpid(FPid, &status, 0);
          break;
        }
        usleep(2000);
      }
      FPid = -1;
    }
    if (FOutput >= 0) {
      close(FOutput);
      FOutput = -1;
    }
    FHeld = false;
  }

 private:
  void Send(const std::string& text) {
    if (write(FInput, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      ADD_FAILURE() << "cannot talk to the sqlite3 shell";
  }

  bool WaitFor(const std::string& word) {
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (seen.find(word) == std::string::npos) {
      pollfd ready{FOutput, POLLIN, 0};
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      char chunk[256];
      ssize_t n = read(FOutput, chunk, sizeof chunk);
      if (n <= 0) return false;  // the shell ended: it could not take the lock
      seen.append(chunk, static_cast<size_t>(n));
    }
    return true;
  }

  pid_t FPid = -1;
  int FInput = -1;
  int FOutput = -1;
  bool FHeld = false;
};

}  // namespace vtest
