/*
 * Throws and swallows one private exception so later throws find memory ready.
 */
#include "shell/run/bad_alloc_readiness.h"

namespace shell {
namespace {

struct FirstException {};

}  // namespace

void ReadyThreadForBadAlloc() {
  try {
    throw FirstException{};
  } catch (const FirstException&) {
  }
}

}  // namespace shell
