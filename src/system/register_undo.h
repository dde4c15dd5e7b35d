#pragma once

#include <string>

#include "script/undo_journal.h"

// The undo of a COM library a run registered.
namespace system_commands {

// The library at path (full) unregistered by the system's registration tool, silently, waited for
// a bounded time. The tool's own verdict is not taken: a library asked to unregister what is not
// registered (the run was killed before its registration) may report failure and changes nothing.
// Failed when the tool could not be started or did not end in time.
script::UndoResult UnregisterLibrary(const std::string& path);

}  // namespace system_commands
