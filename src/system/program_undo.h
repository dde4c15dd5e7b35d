#pragma once

#include <string>

#include "script/undo_journal.h"

// The undo of the programs a run closed: the applications of CLOSEORQAPPS and the tray monitor.
namespace system_commands {

// A program the run closed, by its full path: started again as STARTORQAPPS starts one, in its own
// folder; nothing to undo when it runs.
script::UndoResult StartClosedProgram(const std::string& path);

// The tray monitor the run closed. Its program is a step of its own, undone first; so this one has
// nothing to undo when the tray monitor runs, and failed when it does not (e.g. the run was killed
// before it learned which program ended).
script::UndoResult CheckTrayMonitorBack();

}  // namespace system_commands
