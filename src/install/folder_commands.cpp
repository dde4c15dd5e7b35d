#include <string>

#include "base/ascii_case.h"
#include "install/folder_removal.h"
#include "install/handlers.h"
#include "install/protected_folders.h"
#include "install/work_path.h"
#include "log/messages.h"
#include "script/undo_record.h"
#include "script/values.h"
#include "script/variables.h"

namespace install {
namespace {

// Records, before each change of a removal, the step that undoes it: a file's copy, a folder that
// was there, a deletion queued at restart. failed learns that a step could not be written.
BeforeRemoval RecordedRemoval(script::ScriptContext& context, bool& failed) {
  return [&context, &failed](Removal removal, const std::string& path) {
    bool recorded = true;
    switch (removal) {
      case Removal::kFile:
        recorded = script::KeepForRollback(context, path);
        break;
      case Removal::kFolder:
        recorded =
            script::RecordForRollback(context, {std::string(script::undo_kind::kFolder), {path}});
        break;
      case Removal::kAtRestart:
        recorded = script::RecordForRollback(
            context, {std::string(script::undo_kind::kRestartDeletion), {path}});
        break;
    }
    failed = !recorded;
    return recorded;
  };
}

// DELETEDIRECTORY folder[,TRUE]: with TRUE the whole tree goes, without it only the files that lie
// directly in the folder. An incomplete removal is logged; it never stops the section. A folder
// of the system is refused before anything is touched, and that does stop it, as does an undo
// step that cannot be written (the removal stops before that change).
Status DeleteDirectory(script::ScriptContext& context, const script::ScriptCommand& command) {
  std::string name;
  std::string whole_tree;
  const auto cursor = script::NextItem(command.argument, 0, name, script::kValueCapacity, ',');
  if (cursor)
    script::NextItem(command.argument, *cursor, whole_tree, script::kValueCapacity, ',');
  script::ResolveOperand(context, name, script::kValueCapacity);
  std::string folder = WorkPath(context, name);
  if (folder.empty())
    return status::kOk;  // no such folder: nothing to remove
  if (IsProtectedFolder(folder)) {
    context.env.reporter.LogMessage(message::kSystemFolderRefused, folder);
    return script::FailCommand(context, status::kDeleteFailed);
  }
  const bool recurse = base::EqualsIgnoringCase(whole_tree, "TRUE");
  bool journal_failed = false;
  if (!RemoveFolderTree(folder, recurse, recurse ? kRemoveFiles | kRemoveFolders : kRemoveFiles,
                        RecordedRemoval(context, journal_failed))) {
    if (journal_failed)
      return script::FailCommand(context, status::kUndoJournalFailed);
    context.env.reporter.LogMessage(message::kFolderDeleteFailed, {});
  }
  return status::kOk;
}

constexpr script::HandlerEntry kHandlers[] = {
    {script::opcode::kDeleteDirectory, DeleteDirectory},
};

}  // namespace

script::HandlerList FolderCommandHandlers() {
  return kHandlers;
}

}  // namespace install
