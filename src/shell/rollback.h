#pragma once

#include <optional>
#include <string>

#include "log/reporter.h"
#include "script/run_state.h"
#include "script/undo_journal.h"

// Undoing a run that failed, from its undo journal: every step last first, each one that changes
// something logged, and what could not be undone named.
namespace shell {

// Where the undo journal of every installer is kept: "ORQROLL" in the Windows directory, so that
// the next installer run with the switch finds the journal of one that was killed. Empty when the
// system does not say where its directory is.
std::string UndoJournalFolder();

// Undoes the steps of the run's journal and removes it. state learns that the run was rolled back
// and how many changes stayed.
void RollBack(script::UndoJournal& journal, Reporter& reporter, script::RunState& state);

// The line that ends the log of a run that was rolled back, with its argument; none for a run that
// was not.
struct RollbackOutcome {
  MessageId line;
  std::string argument;
};
std::optional<RollbackOutcome> OutcomeOfRollback(const script::RunState& state);

// A journal left in folder by a run that was killed: its rollback is finished (and logged as such)
// before anything else runs. Nothing when there is none.
void FinishInterruptedRollback(const std::string& folder, Reporter& reporter);

}  // namespace shell
