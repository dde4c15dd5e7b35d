#include "system/program_launch.h"

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/ascii_case.h"
#include "base/path.h"
#include "platform/filesystem.h"
#include "platform/win32/unique_handle.h"

namespace system_commands {
namespace {

constexpr std::string_view kProgramExtension = ".exe";
// The pause after each program started.
constexpr DWORD kStartPauseMilliseconds = 3000;

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The program file a name names: itself when it is a full path, else the first of folders that
// holds it; ".exe" added to a name without an extension. None when there is no such file.
std::optional<std::string> LocateProgram(std::string_view name,
                                         std::span<const std::string> folders) {
  if (name.empty())
    return std::nullopt;
  std::string directory, file_name;
  base::SplitDirectoryAndName(name, directory, file_name);
  std::string wanted(name);
  if (file_name.find('.') == std::string::npos)
    wanted += kProgramExtension;
  if (base::IsAbsolutePath(wanted)) {
    if (wanted.size() < base::kPathCapacity && platform::IsFile(wanted))
      return wanted;
    return std::nullopt;
  }
  // "\app.exe" and "C:app.exe" would be taken in the current drive or folder.
  if (wanted.front() == '\\' || wanted.front() == '/' || wanted.find(':') != std::string::npos)
    return std::nullopt;
  for (std::string path : folders) {
    if (!path.empty() && base::JoinPath(path, base::kPathCapacity, wanted) &&
        platform::IsFile(path)) {
      return path;
    }
  }
  return std::nullopt;
}

ProgramLaunch LaunchOf(std::string program, std::string_view arguments) {
  std::string command_line = '"' + program + '"';
  command_line += arguments;
  return {std::move(program), std::move(command_line)};
}

// The program of an unquoted item with a blank: up to its first word that ends in ".exe", or else
// the longest part up to a blank that names a program.
std::optional<ProgramLaunch> FindUnquotedProgram(std::string_view item,
                                                 std::span<const std::string> folders) {
  for (std::size_t end = 0; end <= item.size(); ++end) {
    if ((end == item.size() || IsBlank(item[end])) &&
        base::EndsWithIgnoringCase(item.substr(0, end), kProgramExtension)) {
      const std::optional<std::string> program = LocateProgram(item.substr(0, end), folders);
      if (!program)
        return std::nullopt;
      return LaunchOf(*program, item.substr(end));
    }
  }
  for (std::size_t end = item.size(); end > 0; --end) {
    if (end != item.size() && !IsBlank(item[end]))
      continue;
    if (std::optional<std::string> program = LocateProgram(item.substr(0, end), folders))
      return LaunchOf(std::move(*program), item.substr(end));
  }
  return std::nullopt;
}

}  // namespace

std::optional<ProgramLaunch> FindProgramToStart(std::string_view item,
                                                std::span<const std::string> folders) {
  if (!item.empty() && item.front() == '"') {
    const std::size_t close = item.find('"', 1);
    const std::size_t end = close == std::string_view::npos ? item.size() : close;
    const std::optional<std::string> program = LocateProgram(item.substr(1, end - 1), folders);
    if (!program)
      return std::nullopt;
    return LaunchOf(*program, item.substr(std::min(end + 1, item.size())));
  }
  return FindUnquotedProgram(item, folders);
}

bool StartProgram(const ProgramLaunch& launch, const std::string& folder) {
  std::string command_line = launch.command_line;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(launch.program.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, folder.empty() ? nullptr : folder.c_str(),
                        &startup, &started)) {
    return false;
  }
  const platform::KernelHandle process(started.hProcess);
  const platform::KernelHandle thread(started.hThread);
  ::Sleep(kStartPauseMilliseconds);
  return true;
}

}  // namespace system_commands
