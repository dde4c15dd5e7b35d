#pragma once

#include <functional>

namespace platform {

// How a call that RunGuarded ran ended.
enum class CallEnd {
  kReturned,
  // A fault that nothing inside the call handled (an access violation, an exception raised with
  // RaiseException) ended it, and the thread it ran on there.
  kFaulted,
  // It had not returned when its time was up: it runs on, left behind.
  kOverran,
  // No thread could be made for it: it did not run.
  kNotRun,
};

// RunGuarded's limit for a call that is waited for however long it takes.
inline constexpr unsigned long kNoTimeLimit = 0xFFFFFFFF;

// Runs call on a thread of its own and waits for it at most limit_ms milliseconds, so that a call
// into code the installer does not control can neither take the run down with a fault nor hold
// it for ever. The thread owns call and what it holds: a call left behind keeps its own copy of
// everything it uses for as long as it runs, and ends, when ever it does, without anyone waiting.
// call must not throw. The Windows implementation only; elsewhere the call runs on the calling
// thread, unguarded, and returns.
CallEnd RunGuarded(std::function<void()> call, unsigned long limit_ms);

}  // namespace platform
