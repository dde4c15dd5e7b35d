#pragma once

// An output file that appears whole or not at all: written under a temporary name beside its
// destination and renamed into place once complete, or for "-" written to a temporary file and
// then copied to standard output. Dropped without Commit(), it leaves nothing behind.

#include <optional>
#include <string>

#include "diagnostics.h"
#include "platform/file.h"
#include "scratch_file.h"

namespace omnipack {

class PendingOutput {
 public:
  // Opens the temporary file for destination ("-" for standard output); an error names the
  // destination and the system's reason.
  static std::optional<ToolError> Open(const std::string& destination, PendingOutput& output);

  platform::File& file() { return file_; }
  const std::string& destination() const { return destination_; }
  bool ToStandardOutput() const { return destination_ == "-"; }

  // Closes the file and puts it in place.
  std::optional<ToolError> Commit();

 private:
  std::string destination_;
  ScratchFile scratch_;
  platform::File file_;
};

}  // namespace omnipack
