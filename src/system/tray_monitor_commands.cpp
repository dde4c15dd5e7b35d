#include <windows.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "script/undo_record.h"
#include "script/values.h"
#include "script/variables.h"
#include "system/handlers.h"
#include "system/process_list.h"
#include "system/program_undo.h"

namespace system_commands {
namespace {

using script::ScriptCommand;
using script::ScriptContext;

// The tray monitor creates this manual-reset event while it runs and ends when it is set; the
// global name first, the session's where there is no global namespace.
constexpr std::array<const char*, 2> kCloseEventNames = {"Global\\TRAYMON_CLOSE_EVENT",
                                                         "TRAYMON_CLOSE_EVENT"};
// How long a run that may be rolled back waits for the tray monitor to go, to learn its program,
// polling this often. The monitor ends at once when told.
constexpr DWORD kTrayMonitorEndMs = 5000;
constexpr DWORD kTrayMonitorPollMs = 100;

// Whether either name of the close event opens, i.e. the tray monitor runs.
bool TrayMonitorRuns() {
  bool running = false;
  for (const char* name : kCloseEventNames)
    running = running || platform::KernelHandle(::OpenEventA(SYNCHRONIZE, FALSE, name)).IsOpen();
  return running;
}

// Creates (or opens) the close event and sets it.
void SignalClose() {
  for (const char* name : kCloseEventNames) {
    const platform::KernelHandle event(::CreateEventA(nullptr, TRUE, FALSE, name));
    if (event.IsOpen()) {
      ::SetEvent(event.Get());
      break;
    }
  }
}

// A running process with the full path of its program.
struct RunningProgram {
  DWORD id;
  std::string path;
};

std::vector<RunningProgram> RunningPrograms() {
  std::vector<RunningProgram> programs;
  for (const RunningProcess& process : RunningProcesses()) {
    if (std::string path = ProgramPathOf(process.id); !path.empty())
      programs.push_back({process.id, std::move(path)});
  }
  return programs;
}

// The programs of before whose processes no longer run.
std::vector<std::string> EndedPrograms(const std::vector<RunningProgram>& before) {
  const std::vector<RunningProcess> after = RunningProcesses();
  std::vector<std::string> ended;
  for (const RunningProgram& program : before) {
    if (std::none_of(after.begin(), after.end(),
                     [&](const RunningProcess& process) { return process.id == program.id; })) {
      ended.push_back(program.path);
    }
  }
  return ended;
}

// Nothing names the tray monitor's program: it is the process that holds the close event. So a
// run that may be rolled back records that it closes the monitor, notes the programs that run,
// closes it, waits for the event to go and a process to end (the monitor closes the event a moment
// before its process ends) and records each program that ended, for the rollback to start again.
// False when a step cannot be recorded.
bool CloseRecordedTrayMonitor(ScriptContext& context) {
  if (!script::RecordForRollback(context, {std::string(script::undo_kind::kClosedTrayMonitor), {}}))
    return false;
  const std::vector<RunningProgram> before = RunningPrograms();
  SignalClose();
  std::vector<std::string> ended;
  for (DWORD waited = 0; waited < kTrayMonitorEndMs; waited += kTrayMonitorPollMs) {
    if (!TrayMonitorRuns() && !(ended = EndedPrograms(before)).empty())
      break;
    ::Sleep(kTrayMonitorPollMs);
  }
  for (const std::string& path : ended) {
    if (!script::RecordForRollback(context,
                                   {std::string(script::undo_kind::kClosedProgram), {path}}))
      return false;
  }
  return true;
}

// ISTRAYMONRUNNING var: "1" when either name of the close event opens, else "0".
Status IsTrayMonRunning(ScriptContext& context, const ScriptCommand& command) {
  std::string variable = command.argument;
  script::TrimBlanks(variable);
  return script::FinishCommand(context,
                               script::SetTruthVariable(context, variable, TrayMonitorRuns()));
}

// CLOSETRAYMON: creates (or opens) the close event and sets it. Succeeds unless an undo step
// cannot be recorded.
Status CloseTrayMon(ScriptContext& context, const ScriptCommand&) {
  if (context.env.undo != nullptr && TrayMonitorRuns()) {
    return CloseRecordedTrayMonitor(context)
               ? status::kOk
               : script::FailCommand(context, status::kUndoJournalFailed);
  }
  SignalClose();
  return status::kOk;
}

constexpr std::array<script::HandlerEntry, 2> kHandlers = {{
    {script::opcode::kIsTrayMonRunning, IsTrayMonRunning},
    {script::opcode::kCloseTrayMon, CloseTrayMon},
}};

}  // namespace

script::HandlerList TrayMonitorCommandHandlers() {
  return kHandlers;
}

script::UndoResult CheckTrayMonitorBack() {
  return TrayMonitorRuns() ? script::UndoResult::kNothingToUndo : script::UndoResult::kFailed;
}

}  // namespace system_commands
