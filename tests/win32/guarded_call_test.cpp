// Calls run on a guarded thread: how each ends, and what a call left behind keeps.

#include "platform/guarded_call.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/win32/unique_handle.h"

namespace {

using platform::CallEnd;
using platform::RunGuarded;

void WriteNowhere() {
  volatile int* const nowhere = nullptr;
  *nowhere = 1;
}

TEST(GuardedCall, EndsAsTheCallEnds) {
  CallEnd inner = CallEnd::kNotRun;
  const struct {
    const char* what;
    std::function<void()> call;
    CallEnd end;
  } cases[] = {
      {"returns", [] {}, CallEnd::kReturned},
      {"access violation", WriteNowhere, CallEnd::kFaulted},
      {"raised exception", [] { ::RaiseException(0xE0DE0001, 0, 0, nullptr); }, CallEnd::kFaulted},
      // A fault in a call the call guards ends only that one.
      {"fault inside a guarded call",
       [&inner] { inner = RunGuarded(WriteNowhere, platform::kNoTimeLimit); }, CallEnd::kReturned},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool past_the_call = false;
    EXPECT_EQ(RunGuarded(
                  [&] {
                    c.call();
                    past_the_call = true;
                  },
                  platform::kNoTimeLimit),
              c.end);
    EXPECT_EQ(past_the_call, c.end == CallEnd::kReturned);
  }
  EXPECT_EQ(inner, CallEnd::kFaulted);
}

// A call that does not return in time is left behind with what it holds: when it goes on later,
// its own copy of what it captured is still there, and what it writes arrives.
TEST(GuardedCall, LeavesACallThatOverrunsItsLimitWithWhatItHolds) {
  const platform::KernelHandle go_on(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  const platform::KernelHandle done(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  ASSERT_TRUE(go_on.IsOpen() && done.IsOpen());
  const auto result = std::make_shared<int>(0);
  {
    const auto captured = std::make_shared<int>(42);
    const HANDLE go_on_event = go_on.Get();
    const HANDLE done_event = done.Get();
    EXPECT_EQ(RunGuarded(
                  [captured, result, go_on_event, done_event] {
                    ::WaitForSingleObject(go_on_event, INFINITE);
                    *result = *captured;
                    ::SetEvent(done_event);
                  },
                  100),
              CallEnd::kOverran);
    EXPECT_EQ(captured.use_count(), 2);  // the call's own copy
  }
  EXPECT_EQ(*result, 0);
  ::SetEvent(go_on.Get());
  ASSERT_EQ(::WaitForSingleObject(done.Get(), 10000), WAIT_OBJECT_0);
  EXPECT_EQ(*result, 42);
}

}  // namespace
