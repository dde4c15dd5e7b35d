#include <windows.h>

#include <array>
#include <string>

#include "base/path.h"
#include "platform/filesystem.h"
#include "platform/win32/system_info.h"
#include "platform/win32/unique_handle.h"
#include "script/undo_record.h"
#include "script/values.h"
#include "system/handlers.h"
#include "system/register_undo.h"

namespace system_commands {
namespace {

using script::ScriptCommand;
using script::ScriptContext;

// How long the registration tool is waited for where it is: a library's registration takes
// moments.
constexpr DWORD kToolLimitMs = 60 * 1000;

// Starts the system's registration tool with switches on library, in folder, and waits up to
// wait_ms for it to end. The tool is taken from the system folder by its full path, never found by
// a search that would look in the installer's folder or the current one first. False when it could
// not be started or did not end within the wait.
bool RunRegistrationTool(const char* switches, const std::string& library,
                         const std::string& folder, DWORD wait_ms) {
  std::string tool = platform::SystemDirectory();
  if (tool.empty() || !base::JoinPath(tool, base::kPathCapacity, "regsvr32.exe"))
    return false;
  std::string command_line = "\"" + tool + "\" " + switches + " \"" + library + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(tool.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, folder.c_str(), &startup, &started)) {
    return false;
  }
  const platform::KernelHandle process(started.hProcess);
  const platform::KernelHandle thread(started.hThread);
  return wait_ms == 0 || ::WaitForSingleObject(process.Get(), wait_ms) == WAIT_OBJECT_0;
}

// Whether the library exports DllUnregisterServer. It is mapped as an image without resolving its
// imports, so neither its entry point nor any library it needs runs: the export is looked up in the
// installer's own process, where the library's code must not run. Mapped as a data file it would
// be safer still, but the system refuses to look up exports in a data file.
bool CanUnregisterItself(const std::string& library) {
  const platform::ModuleHandle mapped(
      ::LoadLibraryExA(library.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES));
  return mapped.IsOpen() && ::GetProcAddress(mapped.Get(), "DllUnregisterServer") != nullptr;
}

// Before a library is registered in a run that may be rolled back: the step that unregisters it,
// or, for a library that cannot unregister itself, a change that cannot be undone.
bool RecordRegistration(ScriptContext& context, const std::string& library,
                        const std::string& name) {
  if (context.env.undo == nullptr)
    return true;
  if (!CanUnregisterItself(library))
    return script::RecordCannotUndo(context, "REGISTER " + name);
  return script::RecordForRollback(context,
                                   {std::string(script::undo_kind::kRegisteredLibrary), {library}});
}

// REGISTER library: has the system's registration tool register a COM library of the work
// directory, silently. A run that may be rolled back waits for the tool (a bounded time), so that
// a rollback never unregisters a library while its registration still runs; others do not wait.
// No work directory fails with 6; a missing library is not an error.
Status Register(ScriptContext& context, const ScriptCommand& command) {
  if (context.work_directory.empty())
    return script::FailCommand(context, status::kWorkDirFailed);
  std::string name = command.argument;
  script::TrimBlanks(name);
  std::string library = context.work_directory;
  if (!base::JoinPath(library, base::kPathCapacity, name) || !platform::IsFile(library))
    return status::kOk;
  if (!RecordRegistration(context, library, name))
    return script::FailCommand(context, status::kUndoJournalFailed);
  RunRegistrationTool("/s", library, context.work_directory,
                      context.env.undo == nullptr ? 0 : kToolLimitMs);
  return status::kOk;
}

constexpr std::array<script::HandlerEntry, 1> kHandlers = {{
    {script::opcode::kRegister, Register},
}};

}  // namespace

script::HandlerList RegisterCommandHandlers() {
  return kHandlers;
}

script::UndoResult UnregisterLibrary(const std::string& path) {
  std::string folder, name;
  base::SplitDirectoryAndName(path, folder, name);
  return RunRegistrationTool("/u /s", path, folder, kToolLimitMs) ? script::UndoResult::kUndone
                                                                  : script::UndoResult::kFailed;
}

}  // namespace system_commands
