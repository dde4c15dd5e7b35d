/*
 * Tells rollback runs which opcodes to name as beyond undoing.
 */
#include "script/undo_coverage.h"

namespace script {

bool CannotBeUndone(Opcode opcode) {
  return opcode == opcode::kTerminateDavrix;
}

}  // namespace script
