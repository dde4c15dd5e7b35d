#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

// WININIT.INI, which the 9x family works through once at its next start: the lines of its
// "[rename]" section delete ("NUL=path") or move ("to=from") files before anything holds them.
namespace platform {

inline constexpr char kWininitName[] = "WININIT.INI";
// The rewritten WININIT.INI is built here, beside it, and then copied over it.
inline constexpr char kWininitScratchName[] = "WININIT.XYZ";

// Adds lines (each ending in CR LF) to the "[rename]" section of the WININIT.INI in folder: a new
// file or an empty one gets the section and the lines; in an existing file they go at the end of
// its section (found in any letter case, also inside other text), or into a new section at its
// end. Every byte of the existing file is kept, whatever its line lengths. A merge that fails
// leaves the file as it was. status::kOk; kEmptyFile when its size cannot be read, kOpenFailed
// when it cannot be created, kWriteFailed when a read, a write or the final copy failed.
Status AddRenameLinesIn(const std::string& folder, std::string_view lines);

// AddRenameLinesIn for the WININIT.INI of the Windows directory; status::kOpenFailed also when
// there is none.
Status AddRenameLines(std::string_view lines);

// Takes the line move out of the "[rename]" section of the WININIT.INI in folder, with the line
// deletion where that stands just before it (the two lines MoveAtRestart writes; compared without
// regard to letter case or line end), keeping every other byte, the same way AddRenameLinesIn
// rewrites it. An empty deletion takes out the line move alone. status::kOk; kValueNotFound when
// the file or the line move is not there (nothing is written); kEmptyFile, kOpenFailed and
// kWriteFailed as for AddRenameLinesIn.
Status TakeOutRenameLinesIn(const std::string& folder, std::string_view deletion,
                            std::string_view move);

// TakeOutRenameLinesIn for the WININIT.INI of the Windows directory.
Status TakeOutRenameLines(std::string_view deletion, std::string_view move);

}  // namespace platform
