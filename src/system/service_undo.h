#pragma once

#include <string>

#include "script/undo_journal.h"

namespace system_commands {

// The undo of a service that a run stopped: started again and waited for until it runs.
script::UndoResult StartStoppedService(const std::string& name);

}  // namespace system_commands
