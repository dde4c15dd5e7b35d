/*
 * Stages output in a temporary file and puts it in place only on Commit. Open creates the file,
 * with prefix "OMP", in the system's temporary directory for "-" or else in the destination's own
 * folder, and opens it truncated. Commit closes it, then copies it to standard output or renames
 * it over the destination.
 */
#include "pending_output.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/filesystem.h"

namespace omnipack {
namespace {

// Copies the file at path to standard output.
bool CopyToStandardOutput(const std::string& path) {
  platform::File input = platform::File::OpenStream(path, platform::StreamMode::kRead);
  if (!input.IsOpen())
    return false;
  char block[64 * 1024];
  for (;;) {
    const std::uint32_t got = input.Read(block, sizeof block);
    if (got != 0 && std::fwrite(block, 1, got, stdout) != got)
      return false;
    // A short read ends the loop: 100000 bytes are read as 65536 then 34464; a file of exactly
    // 65536 bytes takes one more read of 0, which writes nothing.
    if (got < sizeof block)
      break;
  }
  return std::fflush(stdout) == 0;
}

}  // namespace

std::optional<ToolError> PendingOutput::Open(const std::string& destination,
                                             PendingOutput& output) {
  output.destination_ = destination;
  // The folder ends in "/", so that the temporary file's path is the host's own.
  std::error_code error;
  const std::filesystem::path parent = output.ToStandardOutput()
                                           ? std::filesystem::temp_directory_path(error)
                                           : std::filesystem::path(destination).parent_path();
  // An empty parent, from a bare file name or a failed temp_directory_path, falls back to the
  // current folder.
  const std::string folder = (parent.empty() ? std::string(".") : parent.string()) + "/";
  output.scratch_ = ScratchFile(platform::CreateTempFile(folder, "OMP"));
  if (!output.scratch_.IsValid())
    return SystemError(destination, "cannot be created");
  output.file_ =
      platform::File::OpenStream(output.scratch_.path(), platform::StreamMode::kWriteTruncate);
  if (!output.file_.IsOpen())
    return SystemError(destination, "cannot be created");
  return std::nullopt;
}

std::optional<ToolError> PendingOutput::Commit() {
  if (!file_.Close())
    return SystemError(destination_, "cannot be written");
  if (ToStandardOutput()) {
    if (!CopyToStandardOutput(scratch_.path()))
      return SystemError("standard output", "cannot be written");
    return std::nullopt;
  }
  std::error_code error;
  std::filesystem::rename(scratch_.path(), destination_, error);
  if (error)
    return ToolError{destination_, "cannot be replaced: " + error.message()};
  // Released only after the rename succeeded; when the rename fails, scratch_ still owns the
  // temporary file.
  scratch_.Release();
  return std::nullopt;
}

}  // namespace omnipack
