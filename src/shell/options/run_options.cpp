/*
 * Turns a validated command line into RunOptions, then lets SETUP.ISS beside the installer add to
 * them for a silent run asked for with S alone. ReadRunOptions asks for each switch by name, so
 * the order of switches on the line does not matter. ReadSetupIss only switches flags on and
 * replaces the log path, so it must run after the command line has been read.
 */
#include "shell/options/run_options.h"

#include "base/path.h"
#include "platform/filesystem.h"
#include "platform/profile.h"

namespace shell {
namespace {

constexpr char kSetupIssName[] = "SETUP.ISS";
constexpr char kSetupIssSection[] = "OmniPackOptions";

}  // namespace

RunOptions ReadRunOptions(const ParsedCommandLine& parsed, const std::string& installer_path) {
  RunOptions options;
  options.prompt = HasOption(parsed, kOptionPrompt);
  options.restart = HasOption(parsed, kOptionReboot);
  options.log_path = GetOptionValue(parsed, kOptionLogFile);
  options.no_change = HasOption(parsed, kOptionNoChange);
  options.rollback = HasOption(parsed, kOptionRollback);
  if (HasOption(parsed, kOptionExtract)) {
    options.extract_only = true;
    options.extract_target = GetOptionValue(parsed, kOptionExtract).value_or("");
  }
  options.silent = RequestsSilence(parsed);
  // A line with both /S and /SILENT counts as SILENT, so the file is skipped.
  if (options.silent && !HasOption(parsed, kOptionSilent))
    ReadSetupIss(installer_path, options);
  return options;
}

bool ReadSetupIss(const std::string& installer_path, RunOptions& options) {
  std::string path = installer_path;
  base::StripFileName(path);
  base::JoinPath(path, base::kPathCapacity, kSetupIssName);
  if (!platform::IsFile(path))
    return false;
  if (platform::ReadProfileInt(kSetupIssSection, "bReboot", 0, path) != 0)
    options.restart = true;
  if (platform::ReadProfileInt(kSetupIssSection, "bPrompt", 0, path) != 0)
    options.prompt = true;
  if (platform::ReadProfileInt(kSetupIssSection, "bRollback", 0, path) != 0)
    options.rollback = true;
  std::string log_path =
      platform::ReadProfileString(kSetupIssSection, "szLogFile", "", path, base::kPathCapacity);
  // A missing or empty szLogFile reads as the default "", which keeps the LOGFILE value from the
  // command line.
  if (!log_path.empty())
    options.log_path = std::move(log_path);
  return true;
}

}  // namespace shell
