#pragma once

#include <string>

// The NT family's list of moves at the next restart ("PendingFileRenameOperations" under the
// session manager's key), read and edited whole.
namespace platform {

// Takes back what MoveAtRestart queued on the NT family for from and to: the move of from onto to,
// and the deletion of to queued just before it. True when that move was there and is gone; false
// when it was not there or the list cannot be written.
bool CancelMoveAtRestart(const std::string& from, const std::string& to);

// Takes back the deletion of path at restart (a file or a folder) that DeleteAtRestart queued on
// the NT family. True when it was there and is gone; false when it was not there or the list
// cannot be written.
bool CancelDeleteAtRestart(const std::string& path);

}  // namespace platform
