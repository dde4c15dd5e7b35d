#pragma once

#include "script/command_table.h"

namespace script {

// The commands whose changes a run with /ROLLBACK cannot undo (a folder tree deleted, programs
// closed, plug-ins handed over or taken back, COM registration, product services switched, the
// console ended). Such a run names each in the log before it runs it, and omnipack check
// --rollback warns of them.
bool CannotBeUndone(Opcode opcode);

}  // namespace script
