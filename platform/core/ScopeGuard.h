#pragma once
// Restore-on-exit guards: cleanup that runs on every path out of a scope, a thrown exception
// included, so that no error path needs a catch that only restores and rethrows.

#include <exception>
#include <utility>

// Runs action once when the scope is left, however it is left, or earlier through Release.
// On a normal exit an exception from Action propagates as the caller's own step would; while
// an exception is already unwinding the scope, that first error stands and the action's is dropped.
template <class TAction>
class TScopeExit {
 public:
  explicit TScopeExit(TAction action) : FAction(std::move(action)), FUnwinding(std::uncaught_exceptions()) {}
  ~TScopeExit() noexcept(false) {
    if (std::uncaught_exceptions() <= FUnwinding) {
      Release();
      return;
    }
    try {
      Release();
    } catch (...) {
      // The error that is unwinding this scope says more than a cleanup failing after it.
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

  // Runs the action now; the scope's end then does nothing.
  void Release() {
    if (!FPending) return;
    FPending = false;
    FAction();
  }

 private:
  TAction FAction;
  int FUnwinding;  // exceptions already in flight when the guard was made
  bool FPending = true;
};

// Sets target to value for a scope and puts the previous value back on every exit.
template <class T>
class TTemporaryChange {
 public:
  TTemporaryChange(T& target, T value) : FTarget(target), FPrevious(std::move(target)) {
    FTarget = std::move(value);
  }
  ~TTemporaryChange() { FTarget = std::move(FPrevious); }
  TTemporaryChange(const TTemporaryChange&) = delete;
  TTemporaryChange& operator=(const TTemporaryChange&) = delete;

 private:
  T& FTarget;
  T FPrevious;
};
