#include "script/undo_coverage.h"

#include <algorithm>
#include <array>

namespace script {

bool CannotBeUndone(Opcode opcode) {
  constexpr std::array kNotUndone = {opcode::kDeleteDirectory, opcode::kTerminateDavrix};
  return std::find(kNotUndone.begin(), kNotUndone.end(), opcode) != kNotUndone.end();
}

}  // namespace script
