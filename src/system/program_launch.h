#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace system_commands {

// What STARTORQAPPS starts for an item of its list: a program found by its full path, never by
// the system's search, which looks in the installer's folder and the current folder first.
struct ProgramLaunch {
  std::string program;       // the program file's full path, as it is started
  std::string command_line;  // that path, quoted, and the item's arguments
};

// The program an item names and how to start it. A quoted item names the program in its quotes.
// Otherwise the program is the text up to the first word that ends in ".exe" (any case); without
// one, the longest part up to a blank (or the whole item) that names a program that exists, so
// that nothing shorter is ever started ("C:\Program.exe" for "C:\Program Files\Velkor\app /s").
// A program named with a full path ("C:\...", "\\server\...") is taken as it stands; a relative
// name is looked for in each of folders in turn; ".exe" is added to a name without an extension,
// as the system adds it. None when no such program exists there; names that depend on a current
// drive or folder ("\app.exe", "C:app.exe") name none.
std::optional<ProgramLaunch> FindProgramToStart(std::string_view item,
                                                std::span<const std::string> folders);

// Starts launch's program with its window hidden, in folder (the installer's current one when
// empty), without waiting for it to end, and gives it a few seconds to come up. False when it
// could not be started.
bool StartProgram(const ProgramLaunch& launch, const std::string& folder);

}  // namespace system_commands
