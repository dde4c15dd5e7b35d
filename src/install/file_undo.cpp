#include "install/file_undo.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "base/path.h"
#include "platform/file.h"
#include "platform/filesystem.h"
#include "platform/folders.h"
#include "platform/win32/file_moves.h"

namespace install {
namespace {

using platform::File;
using platform::OpenMode;
using script::UndoResult;
using script::UndoStep;
namespace undo_kind = script::undo_kind;

constexpr std::uint32_t kCompareBlock = 65536;

// True when both files hold the same bytes with the same modification time: a file the run has
// not changed, or one put back already.
bool SameFile(const std::string& a, const std::string& b) {
  File first = File::OpenExisting(a, OpenMode::kReadShareReadWrite);
  File second = File::OpenExisting(b, OpenMode::kReadShareReadWrite);
  if (!first.IsOpen() || !second.IsOpen())
    return false;
  const std::optional<platform::FileTimes> first_times = first.Times();
  const std::optional<platform::FileTimes> second_times = second.Times();
  const std::int64_t size = first.Size();
  if (!first_times || !second_times || first_times->write != second_times->write || size < 0 ||
      size != second.Size() || first.Seek(0, platform::SeekOrigin::kBegin) != 0 ||
      second.Seek(0, platform::SeekOrigin::kBegin) != 0) {
    return false;
  }
  std::array<char, kCompareBlock> one{};
  std::array<char, kCompareBlock> other{};
  for (std::int64_t left = size; left > 0;) {
    const std::uint32_t got = first.Read(one.data(), kCompareBlock);
    if (got == 0 || second.Read(other.data(), got) != got ||
        !std::equal(one.begin(), one.begin() + got, other.begin())) {
      return false;
    }
    left -= got;
  }
  return true;
}

// The kept copy goes beside path under a name of its own, whole with its times and attributes,
// and then takes path's name in one rename. True when it did.
bool CopyIn(const std::string& copy, const std::string& path) {
  std::string folder = path;
  base::StripFileName(folder);
  const std::string beside = platform::CreateTempFile(folder, "~rb");
  if (beside.empty())
    return false;
  if (platform::CopyFileWhole(copy, beside) && platform::RenameNow(beside, path, true))
    return true;
  platform::RemoveFile(beside);
  return false;
}

// A drive that filled up during the update may have no room for the copy beside the update's
// content of path: that content is set aside in the journal's folder, beside the kept copy, which
// gives its room back, and comes back when the copy still does not fit. A run killed meanwhile
// leaves path missing, which the next run's rollback puts back like any other.
UndoResult PutBackInItsRoom(const std::string& path, const std::string& copy) {
  std::string journal_folder = copy;
  base::StripFileName(journal_folder);
  const std::string aside = platform::CreateTempFile(journal_folder, "~up");
  if (aside.empty())
    return UndoResult::kFailed;
  if (!platform::CopyFileWhole(path, aside) || !platform::RemoveFile(path)) {
    platform::RemoveFile(aside);
    return UndoResult::kFailed;
  }
  const bool put_back = CopyIn(copy, path);
  if (!put_back)
    CopyIn(aside, path);
  platform::RemoveFile(aside);
  return put_back ? UndoResult::kUndone : UndoResult::kFailed;
}

UndoResult PutBack(const std::string& path, const std::string& copy) {
  if (!platform::IsFile(copy))
    return UndoResult::kFailed;
  if (SameFile(path, copy))
    return UndoResult::kNothingToUndo;
  platform::CreateFoldersAlong(path);
  // A read-only file is replaced like any other: its attributes come back with the copy.
  platform::ClearReadOnly(path);
  if (CopyIn(copy, path))
    return UndoResult::kUndone;
  return platform::IsFile(path) ? PutBackInItsRoom(path, copy) : UndoResult::kFailed;
}

UndoResult RemoveMade(const std::string& path) {
  if (!platform::IsFile(path))
    return UndoResult::kNothingToUndo;
  platform::ClearReadOnly(path);
  return platform::RemoveFile(path) ? UndoResult::kUndone : UndoResult::kFailed;
}

// The move is taken back before the staged copy goes: the 9x family finds its lines by the copy's
// short name. A move that cannot be taken back keeps its copy, so the file is then replaced at
// restart as the run left it, rather than deleted.
UndoResult CancelRestart(const std::string& destination, const std::string& staged) {
  const Status cancelled = platform::TakeBackMoveAtRestart(staged, destination);
  if (cancelled != status::kOk && cancelled != status::kValueNotFound)
    return UndoResult::kFailed;
  const bool staged_removed = !platform::IsFile(staged) || platform::RemoveFile(staged);
  if (!staged_removed)
    return UndoResult::kFailed;
  return cancelled == status::kOk ? UndoResult::kUndone : UndoResult::kNothingToUndo;
}

// A deletion queued at restart is taken back; the file or folder itself is put back by its own
// step.
UndoResult CancelDeletion(const std::string& path) {
  const Status cancelled = platform::TakeBackDeleteAtRestart(path);
  if (cancelled == status::kValueNotFound)
    return UndoResult::kNothingToUndo;
  return cancelled == status::kOk ? UndoResult::kUndone : UndoResult::kFailed;
}

// A folder the run removed is made again, empty: its files come back by their own steps.
UndoResult MakeRemovedFolder(const std::string& path) {
  if (platform::IsFolder(path))
    return UndoResult::kNothingToUndo;
  platform::CreateFoldersAlong(path + '\\');
  return platform::IsFolder(path) ? UndoResult::kUndone : UndoResult::kFailed;
}

UndoResult RemoveMadeFolder(const std::string& path) {
  if (!platform::IsFolder(path))
    return UndoResult::kNothingToUndo;
  return platform::RemoveFolder(path) ? UndoResult::kUndone : UndoResult::kFailed;
}

}  // namespace

UndoResult UndoFileStep(const UndoStep& step, std::string& what) {
  if (step.fields.empty() || step.fields[0].empty())
    return UndoResult::kFailed;
  what = step.fields[0];
  if (step.kind == undo_kind::kNoFile)
    return RemoveMade(what);
  if (step.kind == undo_kind::kNoFolder)
    return RemoveMadeFolder(what);
  if (step.kind == undo_kind::kFolder)
    return MakeRemovedFolder(what);
  if (step.kind == undo_kind::kRestartDeletion)
    return CancelDeletion(what);
  if (step.fields.size() < 2)
    return UndoResult::kFailed;
  return step.kind == undo_kind::kFile ? PutBack(what, step.fields[1])
                                       : CancelRestart(what, step.fields[1]);
}

}  // namespace install
