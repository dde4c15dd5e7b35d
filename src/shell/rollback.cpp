#include "shell/rollback.h"

#include <algorithm>
#include <array>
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

// How one kind of step is undone. what holds what the log names, the step's first field (or its
// kind when it has none), and may be changed; calls of the agent that go wrong are logged on
// reporter.
using UndoFunction = UndoResult (*)(const UndoStep& step, std::string& what, Reporter& reporter);

// A step whose first field names what it changed, which Undo is given; one without it fails.
template <UndoResult (*Undo)(const std::string& named)>
UndoResult UndoNamed(const UndoStep& step, std::string& what, Reporter&) {
  return step.fields.empty() ? UndoResult::kFailed : Undo(what);
}

UndoResult UndoFile(const UndoStep& step, std::string& what, Reporter&) {
  return install::UndoFileStep(step, what);
}

UndoResult UndoRegistry(const UndoStep& step, std::string& what, Reporter&) {
  return system_commands::UndoRegistryStep(step, what);
}

UndoResult UndoPlugin(const UndoStep& step, std::string&, Reporter& reporter) {
  return system_commands::UndoPluginStep(step, reporter);
}

UndoResult UndoServiceSwitch(const UndoStep& step, std::string&, Reporter&) {
  return system_commands::SwitchServiceBack(step);
}

UndoResult UndoTrayMonitor(const UndoStep&, std::string& what, Reporter&) {
  what = "the tray monitor";
  return system_commands::CheckTrayMonitorBack();
}

// Each kind of step: how it is undone, and the line that says what an undone one did.
struct UndoKind {
  std::string_view kind;
  UndoFunction undo;
  MessageId undone;
};

constexpr std::array<UndoKind, 18> kUndoKinds = {{
    {undo_kind::kFile, UndoFile, message::kRestored},
    {undo_kind::kNoFile, UndoFile, message::kRemovedMade},
    {undo_kind::kRestart, UndoFile, message::kRestartTakenBack},
    {undo_kind::kNoFolder, UndoFile, message::kRemovedMade},
    {undo_kind::kFolder, UndoFile, message::kRestored},
    {undo_kind::kRestartDeletion, UndoFile, message::kDeletionTakenBack},
    {undo_kind::kRegistryValue, UndoRegistry, message::kRestored},
    {undo_kind::kNoRegistryValue, UndoRegistry, message::kRemovedMade},
    {undo_kind::kRegistryKey, UndoRegistry, message::kRestored},
    {undo_kind::kNoRegistryKey, UndoRegistry, message::kRemovedMade},
    {undo_kind::kStoppedService, UndoNamed<system_commands::StartStoppedService>,
     message::kServiceStartedAgain},
    {undo_kind::kSwitchedService, UndoServiceSwitch, message::kServiceSwitchedBack},
    {undo_kind::kClosedProgram, UndoNamed<system_commands::StartClosedProgram>,
     message::kProgramStartedAgain},
    {undo_kind::kClosedTrayMonitor, UndoTrayMonitor, message::kProgramStartedAgain},
    {undo_kind::kUnloadedPlugin, UndoPlugin, message::kPluginHandedBack},
    {undo_kind::kLoadedPlugin, UndoPlugin, message::kPluginTakenBack},
    {undo_kind::kRegisteredLibrary, UndoNamed<system_commands::UnregisterLibrary>,
     message::kLibraryUnregistered},
    {undo_kind::kCannotUndo, nullptr, message::kLeftChanged},
}};

const UndoKind* KindOf(const UndoStep& step) {
  const auto found = std::find_if(kUndoKinds.begin(), kUndoKinds.end(),
                                  [&](const UndoKind& kind) { return kind.kind == step.kind; });
  return found == kUndoKinds.end() ? nullptr : &*found;
}

// Undoes the steps last first and removes the journal; the number of changes that stayed.
std::uint32_t UndoSteps(const std::string& folder, Reporter& reporter) {
  const std::vector<UndoStep> steps = script::ReadUndoJournal(folder);
  reporter.ReportProgress(message::kRollingBack, std::to_string(steps.size()));
  reporter.LogMessage(message::kRollingBack, std::to_string(steps.size()));
  std::uint32_t stayed = 0;
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    std::string what = step->fields.empty() ? step->kind : step->fields[0];
    const UndoKind* kind = KindOf(*step);
    if (kind != nullptr && kind->undo == nullptr) {
      reporter.LogMessage(kind->undone, what);  // a change that cannot be undone
      ++stayed;
      continue;
    }
    switch (kind != nullptr ? kind->undo(*step, what, reporter) : UndoResult::kFailed) {
      case UndoResult::kUndone:
        reporter.ReportProgress(kind->undone, what);
        reporter.LogMessage(kind->undone, what);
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
