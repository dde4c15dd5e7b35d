#pragma once

#include "log/reporter.h"
#include "script/undo_journal.h"

// The undo of the plug-ins a run handed to the management agent or took back from it.
namespace system_commands {

// Undoes a plug-in step: a plug-in the run took back (UNLOADPLUGIN) is handed to the agent again
// (LoadPluginDLL), one it handed over (LOADPLUGIN) is taken back (UnloadPluginDLL), at every
// location of the agent as the commands call it. Nothing to undo where no agent is installed;
// failed when a call faults or does not return in time (logged on reporter).
script::UndoResult UndoPluginStep(const script::UndoStep& step, Reporter& reporter);

}  // namespace system_commands
