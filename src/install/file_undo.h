#pragma once

#include <string>

#include "script/undo_journal.h"

// The files' part of a rollback: a file put back as it was, one the run made removed, a folder
// the run removed made again, a replacement or a deletion at restart taken back.
namespace install {

// Undoes a file step; what receives the path the log names.
script::UndoResult UndoFileStep(const script::UndoStep& step, std::string& what);

}  // namespace install
