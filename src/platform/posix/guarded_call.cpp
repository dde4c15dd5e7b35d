#include "platform/guarded_call.h"

namespace platform {

// The portable build has no faults to catch nor calls into foreign code to bound: the call runs
// where it stands.
CallEnd RunGuarded(std::function<void()> call, unsigned long) {
  call();
  return CallEnd::kReturned;
}

}  // namespace platform
