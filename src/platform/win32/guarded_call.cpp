// A guarded call runs on a thread of its own, and the process's unhandled-exception filter ends
// that thread when the call faults. Why so: the 32-bit mingw-w64 compiler has no __try/__except;
// a vectored handler is asked about every exception first, also about the ones the system's own
// code raises and handles itself, and the 9x family has none. The unhandled-exception filter is
// asked only about a fault that nothing handled, on every system: on a guarded thread it marks the
// thread's record and ends the thread with ExitThread, so that the thread waiting for it learns of
// the fault and goes on to the ordinary end of the run; on any other thread it leaves the fault to
// the filter that was there before.

#include "platform/guarded_call.h"

#include <windows.h>

#include <new>
#include <utility>

#include "platform/win32/unique_handle.h"

namespace platform {
namespace {

// What a guarded thread shares with the thread waiting for it. Both hold a reference and the last
// to let go frees it: a waiter that stops waiting leaves the record, and the call, to the thread.
struct GuardedThread {
  explicit GuardedThread(std::function<void()> guarded) : call(std::move(guarded)) {}
  std::function<void()> call;
  LONG references = 2;
  // Set by the fault filter on the thread itself; read by the waiter once the thread has ended.
  bool faulted = false;
};

void LetGo(GuardedThread* thread) {
  if (::InterlockedDecrement(&thread->references) == 0)
    delete thread;
}

// The filter's state, made with the filter at the first guarded call: the thread-local slot that
// points at a guarded thread's record (empty on every other thread), and the filter it replaced.
struct FaultFilter {
  DWORD slot = TLS_OUT_OF_INDEXES;
  LPTOP_LEVEL_EXCEPTION_FILTER previous = nullptr;
};
const FaultFilter& InstalledFilter();

LONG WINAPI EndFaultedThread(EXCEPTION_POINTERS* exception) {
  const FaultFilter& filter = InstalledFilter();
  auto* const thread = static_cast<GuardedThread*>(::TlsGetValue(filter.slot));
  if (thread == nullptr)
    return filter.previous != nullptr ? filter.previous(exception) : EXCEPTION_CONTINUE_SEARCH;
  thread->faulted = true;
  // The thread keeps its reference: after a fault the heap may be in no state to free the record.
  ::ExitThread(exception->ExceptionRecord->ExceptionCode);
}

const FaultFilter& InstalledFilter() {
  static const FaultFilter filter = [] {
    FaultFilter made;
    made.slot = ::TlsAlloc();
    if (made.slot != TLS_OUT_OF_INDEXES)
      made.previous = ::SetUnhandledExceptionFilter(EndFaultedThread);
    return made;
  }();
  return filter;
}

// The system starts a thread with its stack aligned to 4 bytes; the calls keep SSE values on the
// stack, which need 16.
__attribute__((force_align_arg_pointer)) DWORD WINAPI RunGuardedThread(void* parameter) {
  auto* const thread = static_cast<GuardedThread*>(parameter);
  const DWORD slot = InstalledFilter().slot;
  ::TlsSetValue(slot, thread);
  thread->call();
  // Past its call a fault on this thread is no longer the call's (and the record may be gone).
  ::TlsSetValue(slot, nullptr);
  LetGo(thread);
  return 0;
}

}  // namespace

CallEnd RunGuarded(std::function<void()> call, unsigned long limit_ms) {
  if (InstalledFilter().slot == TLS_OUT_OF_INDEXES)
    return CallEnd::kNotRun;
  auto* const thread = new (std::nothrow) GuardedThread(std::move(call));
  if (thread == nullptr)
    return CallEnd::kNotRun;
  const KernelHandle handle(::CreateThread(nullptr, 0, RunGuardedThread, thread, 0, nullptr));
  if (!handle.IsOpen()) {
    delete thread;
    return CallEnd::kNotRun;
  }
  CallEnd end = CallEnd::kOverran;
  if (::WaitForSingleObject(handle.Get(), limit_ms) == WAIT_OBJECT_0)
    end = thread->faulted ? CallEnd::kFaulted : CallEnd::kReturned;
  LetGo(thread);
  return end;
}

}  // namespace platform
