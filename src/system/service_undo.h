#pragma once

#include <string>

#include "script/undo_journal.h"

namespace system_commands {

// The undo of a service that a run stopped: started again and waited for until it runs.
script::UndoResult StartStoppedService(const std::string& name);

// The undo of a product service the run switched on or off (fields: its name, "on" or "off"): sent
// the product's code that switches it the other way. The service keeps no state that says how it
// is switched, so the code is sent also when the run was killed before its own.
script::UndoResult SwitchServiceBack(const script::UndoStep& step);

}  // namespace system_commands
