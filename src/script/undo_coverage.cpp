#include "script/undo_coverage.h"

#include <algorithm>
#include <array>

namespace script {

bool CannotBeUndone(Opcode opcode) {
  constexpr std::array kNotUndone = {
      opcode::kDeleteDirectory,    opcode::kCloseOrqApps,      opcode::kCloseTrayMon,
      opcode::kLoadPlugin,         opcode::kUnloadPlugin,      opcode::kRegister,
      opcode::kDisableOrqServices, opcode::kEnableOrqServices, opcode::kTerminateDavrix,
  };
  return std::find(kNotUndone.begin(), kNotUndone.end(), opcode) != kNotUndone.end();
}

}  // namespace script
