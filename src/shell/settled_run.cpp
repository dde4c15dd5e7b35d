/*
 * Settles one run: an interrupted journal is finished first, the run executes with its log held
 * open, then the journal is discarded on kOk or rolled back otherwise, and a failure is shown
 * along with the rollback's closing line.
 */
#include "shell/settled_run.h"

#include <optional>

#include "log/status_catalogue.h"
#include "shell/rollback.h"

namespace shell {

Status RunAndSettle(const InstallationRun& run, logging::StatusReporter& reporter, bool silent) {
  if (run.undo != nullptr)
    FinishInterruptedRollback(run.undo->folder(), reporter);
  Status result = status::kOk;
  {
    // A run writes a line or two for every file it installs: the log stays open meanwhile.
    const logging::KeptOpenLog kept_open(reporter.log());
    result = RunInstallation(run);
  }
  // Extract-only runs execute no script, so their final-status word is ignored.
  if (result == status::kOk && !run.extract_only && run.state.final_status_word != 0)
    result = logging::MapFinalStatus(run.state.final_status_word);
  if (run.undo != nullptr && result == status::kOk) {
    run.undo->Discard();
  } else if (run.undo != nullptr) {
    // Progress changes made while undoing are marked as backward steps.
    reporter.progress().SetBackwards(true);
    RollBack(*run.undo, reporter, run.state);
    reporter.progress().SetBackwards(false);
  }
  if (result != status::kOk) {
    const std::optional<RollbackOutcome> rolled_back = OutcomeOfRollback(run.state);
    reporter.ShowStatusError(
        result, silent,
        rolled_back ? reporter.MessageText(rolled_back->line, rolled_back->argument) : "");
  }
  return result;
}

}  // namespace shell
