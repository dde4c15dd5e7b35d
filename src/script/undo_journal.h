#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/file.h"

namespace script {

// One change of a run, as the journal keeps it to undo it: its kind (below) and the fields that
// kind has.
struct UndoStep {
  std::string kind;
  std::vector<std::string> fields;

  bool operator==(const UndoStep& other) const = default;
};

// The kinds of step, with their fields.
namespace undo_kind {
// path, kept copy: the file was there, as the copy holds it (content, times, attributes).
inline constexpr std::string_view kFile = "file";
// path: there was no file, so one there now is the run's.
inline constexpr std::string_view kNoFile = "nofile";
// path, staged copy: the file is to be replaced at restart by the staged copy.
inline constexpr std::string_view kRestart = "restart";
// root, key, name, type, data in hexadecimal: the value as it was.
inline constexpr std::string_view kRegistryValue = "regvalue";
// root, key, name: there was no such value.
inline constexpr std::string_view kNoRegistryValue = "noregvalue";
// root, key: the key was there (one a deleted tree held, made again even when empty).
inline constexpr std::string_view kRegistryKey = "regkey";
// root, key: there was no such key, so it and what is below it are the run's.
inline constexpr std::string_view kNoRegistryKey = "noregkey";
// path: there was no such folder, so the run made it (removed again when it is empty).
inline constexpr std::string_view kNoFolder = "nofolder";
// path: the folder was there and the run removed it (made again, empty, when it is missing).
inline constexpr std::string_view kFolder = "folder";
// path: the run queued the deletion of that file or folder at restart.
inline constexpr std::string_view kRestartDeletion = "restartdelete";
// service name: it was running and the run stopped it.
inline constexpr std::string_view kStoppedService = "service";
// program path: the program ran and the run closed it.
inline constexpr std::string_view kClosedProgram = "program";
// (no fields): the tray monitor ran and the run closed it; its program is a step of its own.
inline constexpr std::string_view kClosedTrayMonitor = "traymon";
// plug-in: the run took the plug-in from the agent (UNLOADPLUGIN).
inline constexpr std::string_view kUnloadedPlugin = "unloadedplugin";
// plug-in: the run handed the plug-in to the agent (LOADPLUGIN).
inline constexpr std::string_view kLoadedPlugin = "loadedplugin";
// library path: the run registered the COM library, which can unregister itself.
inline constexpr std::string_view kRegisteredLibrary = "registered";
// service name, "on" or "off": the run switched the product service so.
inline constexpr std::string_view kSwitchedService = "switched";
// what: a change that cannot be undone, named by the rollback among what it left.
inline constexpr std::string_view kCannotUndo = "left";
}  // namespace undo_kind

// What undoing one step came to. A step whose change was never made (its run was killed first) or
// is undone already has nothing to undo.
enum class UndoResult { kUndone, kNothingToUndo, kFailed };

// The journal of a run that is rolled back when it fails: the file "ROLLBACK.JNL", and a copy of
// each file as it was before the run changed it, in one folder. Each step is written before the
// change it undoes, so a run that is killed leaves the journal of every change it may have made;
// undoing a step whose change was never made changes nothing, so the steps of such a journal can
// all be undone, also twice.
class UndoJournal {
 public:
  explicit UndoJournal(std::string folder) : folder_(std::move(folder)) {}
  UndoJournal(const UndoJournal&) = delete;
  UndoJournal& operator=(const UndoJournal&) = delete;

  const std::string& folder() const { return folder_; }

  // Appends step, making the folder and the journal with the first one. False when it cannot be
  // written: the change must not be made.
  bool Record(const UndoStep& step);
  // Before the file at path is replaced, removed or renamed: records it as it is (a copy of it in
  // the journal's folder), or that there is none. A path is recorded once in a run: later changes
  // go back to the same first state. False when the copy or the step cannot be written.
  bool KeepFile(const std::string& path);
  // Before the folders along path are made: each of them that does not exist yet, outermost first.
  bool KeepFolders(const std::string& path);

  // Closes the journal, which stays for the rollback to read.
  void Close() { journal_.Close(); }
  // Closes the journal and removes it with its copies.
  void Discard();

 private:
  // Makes the folder and opens the journal for appending, once.
  bool Open();

  std::string folder_;
  platform::File journal_;
  std::unordered_set<std::string> kept_;  // folded paths recorded by KeepFile
  unsigned copies_ = 0;
};

// The journal's file in folder.
std::string UndoJournalPath(const std::string& folder);
// The steps of the journal in folder, in the order they were recorded; empty when there is none.
// A last line without its line end was cut while it was written: its change was never made, and
// it is left out.
std::vector<UndoStep> ReadUndoJournal(const std::string& folder);
// Removes the journal in folder, then every file beside it, then the folder.
void RemoveUndoJournal(const std::string& folder);

// One step as its line in the journal (without the line end), and back; none for a line that is
// no step.
std::string UndoLine(const UndoStep& step);
std::optional<UndoStep> ParseUndoLine(std::string_view line);

}  // namespace script
