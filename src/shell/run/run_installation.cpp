#include "shell/run/run_installation.h"

#include <new>
#include <string_view>
#include <utility>

#include "base/path.h"
#include "log/folder_chain.h"
#include "log/messages.h"
#include "package/extraction.h"
#include "package/signature.h"
#include "package/temp_folder.h"
#include "platform/com.h"
#include "platform/filesystem.h"
#include "platform/guarded_call.h"
#include "script/interpreter.h"
#include "script/script_loader.h"
#include "shell/run/bad_alloc_readiness.h"
#include "shell/run/command_handlers.h"

namespace shell {
namespace {

constexpr std::string_view kScriptName = "ORQSCRIP.OSC";

Status RunScript(const InstallationRun& run, package::PackageFile& set,
                 const std::string& package_folder) {
  run.reporter.ReportProgress(message::kUncompressingFile, kScriptName);
  run.reporter.LogMessage(message::kRetrievingFile, kScriptName);
  if (const Status extracted = package::ExtractEntry(set, package_folder, kScriptName);
      extracted != status::kOk) {
    return extracted;
  }
  std::string script_path = package_folder;
  if (!base::JoinPath(script_path, base::kPathCapacity, kScriptName) ||
      !platform::IsFile(script_path)) {
    return status::kOk;  // a package without a script has nothing to run
  }

  const platform::ComScope com;
  script::LoadedScript loaded = script::LoadScript(
      script_path, package_folder,
      {run.reporter, run.state, CommandHandlers(), &set, &run.descriptor, run.undo});
  Status result = loaded.status;
  if (result == status::kOk)
    result = script::RunThisPackage(*loaded.context);
  if (result == status::kOk)
    result = script::RunMain(*loaded.context);
  return result;
}

Status ExtractEverything(const InstallationRun& run, package::PackageFile& set) {
  std::string target = run.extract_target;
  if (target.empty()) {
    target = run.installer_path;
    base::StripFileName(target);
  } else if (!logging::MakeFolderChain(target)) {
    return status::kWorkDirFailed;
  }
  run.reporter.LogMessage(message::kExtractingAll, target);
  return package::ExtractAllEntries(set, target);
}

// Steps 3 to 7: the main set is read in place, through a window that holds the installer open
// (shared for reading only, so nobody can change it meanwhile); its signature is checked over
// the same bytes that are read afterwards. package_folder receives the run's folder once made.
Status RunFromInstaller(const InstallationRun& run, platform::File installer,
                        std::string& package_folder) {
  package::PackageFile set;
  if (const Status opened = package::OpenInstallerSet(std::move(installer), run.descriptor,
                                                      package::PackageSet::kMain, set);
      opened != status::kOk) {
    return opened;
  }

  run.reporter.ReportProgress(message::kSelfValidation, {});
  run.reporter.LogMessage(message::kSelfValidation, {});
  if (package::VerifySetSignature(set) != status::kOk) {
    run.reporter.LogMessage(message::kSignatureFailed, {});
    return status::kSignatureFailed;
  }
  if (run.extract_only)
    return ExtractEverything(run, set);
  if (!package::CreateTempFolder(platform::TempDirectory(), package_folder, base::kPathCapacity))
    return status::kTempFileFailed;
  return RunScript(run, set, package_folder);
}

Status OpenAndRun(const InstallationRun& run, std::string& package_folder) {
  platform::File installer =
      platform::File::OpenExisting(run.installer_path, platform::OpenMode::kReadShareRead);
  if (!installer.IsOpen())
    return status::kInstallerOpenFailed;
  run.reporter.ReportProgress(message::kExtractingFromStub, run.installer_path);
  run.reporter.LogMessage(message::kExtractingFromStub, run.installer_path);
  return RunFromInstaller(run, std::move(installer), package_folder);
}

// The run, from opening the installer on, on a guarded thread (platform/guarded_call.h): a fault
// anywhere in it, in a command or in a library a command called, ends that thread and the run with
// kFault, and memory exhaustion that no command took as its own failure ends the run with
// kNoMemory. Either way the thread waiting here goes on to the end of the run; after memory ran
// out, with what the run held (its set's buffer, its script) given back as the run unwound.
Status RunGuardedFromInstaller(const InstallationRun& run, std::string& package_folder) {
  Status result = status::kOk;
  const platform::CallEnd end = platform::RunGuarded(
      [&run, &package_folder, &result] {
        ReadyThreadForBadAlloc();
        try {
          result = OpenAndRun(run, package_folder);
        } catch (const std::bad_alloc&) {
          result = status::kNoMemory;
        }
      },
      platform::kNoTimeLimit);
  if (end == platform::CallEnd::kFaulted)
    return status::kFault;
  // Without a time limit the run is never left behind: it returned, or no thread could be made.
  return end == platform::CallEnd::kReturned ? result : status::kNoMemory;
}

}  // namespace

Status RunInstallation(const InstallationRun& run) {
  std::string package_folder;
  const Status result = RunGuardedFromInstaller(run, package_folder);

  run.reporter.ReportProgress(message::kRemovingTemporary, {});
  if (!package_folder.empty()) {
    run.reporter.LogMessage(message::kDeleting, package_folder);
    package::RemoveTempFolder(package_folder);
  }
  return result;
}

}  // namespace shell
