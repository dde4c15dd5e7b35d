#pragma once

#include <string>

#include "log/messages.h"
#include "script/script_context.h"
#include "script/undo_journal.h"

// What a command does before each change it makes, so that a run that is rolled back when it fails
// can undo it. A run without an undo journal records nothing, and every call succeeds. When a step
// cannot be recorded, the command fails with status::kUndoJournalFailed before changing anything.
namespace script {

// Before the file at path is replaced, created, renamed or removed: the file as it is now.
inline bool KeepForRollback(ScriptContext& context, const std::string& path) {
  return context.env.undo == nullptr || context.env.undo->KeepFile(path);
}

// Before the folders along path are made.
inline bool KeepFoldersForRollback(ScriptContext& context, const std::string& path) {
  return context.env.undo == nullptr || context.env.undo->KeepFolders(path);
}

// Before any other change that can be undone: the step that undoes it.
inline bool RecordForRollback(ScriptContext& context, const UndoStep& step) {
  return context.env.undo == nullptr || context.env.undo->Record(step);
}

// Before a change that cannot be undone: named in the log now, and among what the rollback says it
// left.
inline bool RecordCannotUndo(ScriptContext& context, const std::string& change) {
  if (context.env.undo == nullptr)
    return true;
  context.env.reporter.LogMessage(message::kCannotUndo, change);
  return context.env.undo->Record({std::string(undo_kind::kCannotUndo), {change}});
}

}  // namespace script
