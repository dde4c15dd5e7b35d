#pragma once

namespace shell {

// Throws and catches one exception on the calling thread, while there is memory. The first
// exception a thread throws takes memory for the thread's exception state, and the first one the
// program unwinds takes memory for the unwinder's sorted tables: a std::bad_alloc that came first,
// when memory has run out, could be neither thrown nor unwound and would end the program. Called
// first on every thread that catches std::bad_alloc.
void ReadyThreadForBadAlloc();

}  // namespace shell
