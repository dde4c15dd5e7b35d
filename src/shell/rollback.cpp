#include "shell/rollback.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/path.h"
#include "install/file_undo.h"
#include "platform/filesystem.h"
#include "platform/win32/system_info.h"
#include "system/plugin_undo.h"
#include "system/program_undo.h"
#include "system/register_undo.h"
#include "system/registry_undo.h"
#include "system/service_undo.h"

namespace shell {
namespace {

using script::UndoResult;
using script::UndoStep;
namespace undo_kind = script::undo_kind;

constexpr std::string_view kFolderName = "ORQROLL";

// The line that says what an undone step did.
MessageId UndoneMessage(const UndoStep& step) {
  if (step.kind == undo_kind::kNoFile || step.kind == undo_kind::kNoFolder ||
      step.kind == undo_kind::kNoRegistryValue || step.kind == undo_kind::kNoRegistryKey) {
    return message::kRemovedMade;
  }
  if (step.kind == undo_kind::kRestart)
    return message::kRestartTakenBack;
  if (step.kind == undo_kind::kStoppedService)
    return message::kServiceStartedAgain;
  if (step.kind == undo_kind::kClosedProgram)
    return message::kProgramStartedAgain;
  if (step.kind == undo_kind::kUnloadedPlugin)
    return message::kPluginHandedBack;
  if (step.kind == undo_kind::kLoadedPlugin)
    return message::kPluginTakenBack;
  if (step.kind == undo_kind::kRegisteredLibrary)
    return message::kLibraryUnregistered;
  if (step.kind == undo_kind::kSwitchedService)
    return message::kServiceSwitchedBack;
  return message::kRestored;
}

// Undoes one step; what receives what the log names. Calls of the agent that go wrong are logged
// on reporter.
UndoResult Undo(const UndoStep& step, std::string& what, Reporter& reporter) {
  if (install::IsFileStep(step))
    return install::UndoFileStep(step, what);
  if (system_commands::IsRegistryStep(step))
    return system_commands::UndoRegistryStep(step, what);
  if (step.kind == undo_kind::kClosedTrayMonitor) {
    what = "the tray monitor";
    return system_commands::CheckTrayMonitorBack();
  }
  what = step.fields.empty() ? step.kind : step.fields[0];
  if (step.fields.empty())
    return UndoResult::kFailed;  // every other kind names what it changed
  if (system_commands::IsPluginStep(step))
    return system_commands::UndoPluginStep(step, reporter);
  if (step.kind == undo_kind::kStoppedService)
    return system_commands::StartStoppedService(what);
  if (step.kind == undo_kind::kSwitchedService)
    return system_commands::SwitchServiceBack(step);
  if (step.kind == undo_kind::kClosedProgram)
    return system_commands::StartClosedProgram(what);
  if (step.kind == undo_kind::kRegisteredLibrary)
    return system_commands::UnregisterLibrary(what);
  return UndoResult::kFailed;  // a step of no known kind
}

// Undoes the steps last first and removes the journal; the number of changes that stayed.
std::uint32_t UndoSteps(const std::string& folder, Reporter& reporter) {
  const std::vector<UndoStep> steps = script::ReadUndoJournal(folder);
  reporter.ReportProgress(message::kRollingBack, std::to_string(steps.size()));
  reporter.LogMessage(message::kRollingBack, std::to_string(steps.size()));
  std::uint32_t stayed = 0;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    std::string what;
    if (step->kind == undo_kind::kCannotUndo) {
      reporter.LogMessage(message::kLeftChanged, step->fields.empty() ? "" : step->fields[0]);
      ++stayed;
      continue;
    }
    switch (Undo(*step, what, reporter)) {
      case UndoResult::kUndone:
        reporter.ReportProgress(UndoneMessage(*step), what);
        reporter.LogMessage(UndoneMessage(*step), what);
        break;
      case UndoResult::kNothingToUndo:
        break;
      case UndoResult::kFailed:
        reporter.LogMessage(message::kUndoFailed, what);
        ++stayed;
        break;
    }
  }
  script::RemoveUndoJournal(folder);
  return stayed;
}

}  // namespace

std::string UndoJournalFolder() {
  std::string folder = platform::WindowsDirectory();
  if (folder.empty() || !base::JoinPath(folder, base::kPathCapacity, kFolderName))
    return {};
  return folder;
}

void RollBack(script::UndoJournal& journal, Reporter& reporter, script::RunState& state) {
  journal.Close();
  state.changes_not_undone = UndoSteps(journal.folder(), reporter);
  state.rolled_back = true;
  // What was to be replaced at restart is taken back with the rest.
  if (state.changes_not_undone == 0)
    state.reboot_not_needed = true;
}

std::optional<RollbackOutcome> OutcomeOfRollback(const script::RunState& state) {
  if (!state.rolled_back)
    return std::nullopt;
  if (state.changes_not_undone == 0)
    return RollbackOutcome{message::kRolledBack, {}};
  return RollbackOutcome{message::kRolledBackInPart, std::to_string(state.changes_not_undone)};
}

void FinishInterruptedRollback(const std::string& folder, Reporter& reporter) {
  if (!platform::IsFile(script::UndoJournalPath(folder)))
    return;
  reporter.LogMessage(message::kFinishingRollback, {});
  UndoSteps(folder, reporter);
}

}  // namespace shell
