#pragma once

#include <string>

#include "script/registry_key_path.h"
#include "script/script_context.h"
#include "script/undo_journal.h"

// The registry's part of a rollback: what a registry command records before it changes a key or a
// value, and how each such step is undone. Each Record function is true when the run has no undo
// journal or the step was written; false when it could not be (the command must then change
// nothing and fail with status::kUndoJournalFailed).
namespace system_commands {

// Before value name of key is written or deleted: the value as it is, or that there is none.
bool RecordValueForRollback(script::ScriptContext& context, const script::RegistryPath& key,
                            const std::string& name);

// Before subkeys (one or more levels, "a\b") are made below key: the first of them that does not
// exist yet, which the undo deletes with everything below it.
bool RecordNewKeysForRollback(script::ScriptContext& context, const script::RegistryPath& key,
                              const std::string& subkeys);

// Before key is deleted with everything below it, or anything below it is changed: every key and
// value of that tree, which the undo puts back in place of the tree as the run left it.
bool RecordTreeForRollback(script::ScriptContext& context, const script::RegistryPath& key);

// Undoes a registry step: puts the value back, deletes the value or the key tree the run made,
// makes a deleted key again. what receives the key, or the key and the value's name, as the log
// names them.
script::UndoResult UndoRegistryStep(const script::UndoStep& step, std::string& what);

}  // namespace system_commands
