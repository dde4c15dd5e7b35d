#pragma once

#include "script/command_table.h"

namespace script {

// The commands whose changes a run with /ROLLBACK cannot undo: TERMINATEDAVRIX (the console
// ended). REGISTER is undone only for a library that can unregister itself, which its handler
// learns when it runs. Such a run names each in the log before it runs it, and omnipack check
// --rollback warns of them.
bool CannotBeUndone(Opcode opcode);

}  // namespace script
