#include "tool_location.h"

#include <filesystem>
#include <system_error>

namespace omnipack {
namespace {

// The Windows parts beside the tool: BIN/../win32 where it is staged (dist/), or
// BIN/../lib/omnipack/win32 where it is installed (make install); the staged one when neither is
// there, so that a message names one place.
std::filesystem::path Win32Folder() {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    self = "omnipack";
  const std::filesystem::path bin = self.parent_path();
  const std::filesystem::path staged = (bin / ".." / "win32").lexically_normal();
  const std::filesystem::path installed =
      (bin / ".." / "lib" / "omnipack" / "win32").lexically_normal();
  return !std::filesystem::is_directory(staged, error) &&
                 std::filesystem::is_directory(installed, error)
             ? installed
             : staged;
}

}  // namespace

std::string DefaultStubPath() {
  return (Win32Folder() / "installer.exe").string();
}

std::string DefaultLanguageFolder() {
  return (Win32Folder() / "lang").string();
}

}  // namespace omnipack
