// omnipack extract: unpacks one set of an installer exactly as the installer does.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>

#include "commands.h"
#include "diagnostics.h"
#include "installer_image.h"
#include "package/extraction.h"
#include "package/signature.h"
#include "progress.h"
#include "set_walker.h"

namespace omnipack {
namespace {

namespace fs = std::filesystem;

// --set and --output take a value; --force and --quiet do not.
constexpr OptionRule kOptions[] = {
    {"--set", "", true, false},
    {"--output", "-o", true, false},
    {"--force", "", false, false},
    {"--quiet", "-q", false, false},
};

constexpr std::string_view kHelp =
    "usage: omnipack extract [--set main|lang] [--force] [-q] FILE -o DIR\n"
    "\n"
    "Unpacks one set of an installer into DIR (created when missing) with the installer's own\n"
    "reader: the set's signature is checked, and every entry decoded, data files unscrambled and\n"
    "time stamps set. The files appear only when every entry decoded: a damaged set leaves DIR\n"
    "as it was. A file that DIR already holds is not replaced unless --force is given. On\n"
    "success one line says how many files went where.\n"
    "\n"
    "  --set main|lang   which set (default: main)\n"
    "  -o, --output DIR  the folder to unpack into\n"
    "  --force           replace files that DIR already holds\n"
    "  -q, --quiet       no summary line on success\n";

// The host path of an entry's stored name under folder.
fs::path EntryPath(const fs::path& folder, std::string name) {
  // For example the stored name "SUB\A.DAT" under folder "out" gives "out/SUB/A.DAT".
  std::replace(name.begin(), name.end(), '\\', '/');
  return folder / name;
}

// A new folder of its own inside folder, removed with what it holds when dropped.
class StagingFolder {
 public:
  // mkdtemp fills in the six X characters in place; on failure path_ stays empty, which RunExtract
  // tests. Being inside the destination keeps staging and targets on one file system, which
  // fs::rename needs.
  explicit StagingFolder(const fs::path& folder) {
    std::string pattern = (folder / ".omnipack-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
      path_ = pattern;
  }
  // Removes whatever is still inside, so a failed extraction leaves no partly decoded files and a
  // successful one leaves no emptied staging tree.
  ~StagingFolder() {
    std::error_code error;
    if (!path_.empty())
      fs::remove_all(path_, error);
  }
  // Not copyable, so only one object ever removes the folder.
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The first entry whose file folder already holds, if any.
const SetEntry* FirstPresent(const SetContents& contents, const fs::path& folder) {
  // A path whose existence cannot be read counts as absent.
  for (const SetEntry& entry : contents.entries) {
    std::error_code error;
    if (fs::exists(EntryPath(folder, entry.header.Name()), error))
      return &entry;
  }
  return nullptr;
}

// Decodes every entry into staging, showing progress; the name of the entry that failed.
Status ExtractEntries(package::PackageFile& file, const SetContents& contents,
                      const fs::path& staging, std::string& failed_entry) {
  ProgressLine progress;
  const std::size_t count = contents.entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    const SetEntry& entry = contents.entries[i];
    // Set before each step, so on a failing return it names the entry that failed; it is cleared
    // only when all succeed.
    failed_entry = entry.header.Name();
    progress.Show("extracting [" + std::to_string(i + 1) + "/" + std::to_string(count) + "] " +
                  failed_entry);
    // Each entry's data begins right after its header, at offset plus kEntryHeaderSize.
    if (file.Seek(static_cast<std::int64_t>(entry.offset + package::kEntryHeaderSize),
                  platform::SeekOrigin::kBegin) < 0) {
      return status::kExtractFailed;
    }
    if (const Status result =
            package::ExtractFoundEntry(file, entry.header, staging.string(), {}, nullptr);
        result != status::kOk) {
      return result;
    }
  }
  failed_entry.clear();
  return status::kOk;
}

// Moves every entry's file from staging into folder; an error names the file that did not move.
std::optional<ToolError> MoveIntoPlace(const SetContents& contents, const fs::path& staging,
                                       const fs::path& folder) {
  // Runs only after every entry decoded; it stops at the first file that cannot be moved and
  // returns that file's path.
  for (const SetEntry& entry : contents.entries) {
    const fs::path target = EntryPath(folder, entry.header.Name());
    std::error_code error;
    // A failure here is not checked on its own: the rename that follows then fails, and its error
    // is the one reported.
    fs::create_directories(target.parent_path(), error);
    fs::rename(EntryPath(staging, entry.header.Name()), target, error);
    if (error)
      return ToolError{target.string(), "cannot be written: " + error.message()};
  }
  return std::nullopt;
}

int RunExtract(const ParsedArgs& args) {
  const std::string& path = args.positionals()[0];
  const std::optional<std::string> folder = args.Value("--output");
  if (!folder)
    return UsageError("extract", "missing -o DIR");
  // The output is a folder, so the standard-output name "-" used by other commands is refused.
  if (*folder == "-")
    return UsageError("extract", "-o names a folder; '-' is none");
  // Without --set the main set is unpacked.
  const std::string set_name = args.Value("--set").value_or("main");
  if (set_name != "main" && set_name != "lang") {
    return UsageError("extract", "--set takes main or lang, not '" + set_name + "'");
  }
  const package::PackageSet set =
      set_name == "main" ? package::PackageSet::kMain : package::PackageSet::kLanguage;
  const std::string label(SetLabel(set));

  InstallerImage image;
  if (auto error = OpenInstaller(path, image)) {
    PrintError(*error);
    return kExitFailure;
  }
  // Only this status is taken to mean the file is not an installer; other trailer problems surface
  // through LoadSet.
  if (image.trailer_status == status::kBadPackage) {
    PrintError({path, "no package marker at its end: not an installer"});
    return kExitFailure;
  }
  // loaded is declared before file, so its copy of the set outlives the open file reading it.
  const LoadedSet loaded = LoadSet(image, set);
  if (loaded.status != status::kOk) {
    PrintError({path, label + ": " + SetLoadProblem(loaded.status)});
    return kExitFailure;
  }
  package::PackageFile file = package::OpenPackageFile(loaded.copy.path());
  if (!file.IsOpen()) {
    PrintError({path, label + ": " + SetLoadProblem(status::kOpenFailed)});
    return kExitFailure;
  }
  // The signature is checked before any folder or file is created.
  if (package::VerifySetSignature(file) != status::kOk) {
    PrintError({path, label + ": its signature does not match; nothing extracted"});
    return kExitFailure;
  }

  // Extraction creates the folders along each entry's path only below the root part of an
  // absolute path, so it is handed one.
  std::error_code error;
  const fs::path destination = fs::absolute(*folder, error);
  // Checked before the destination is created, so a refusal leaves no new folder behind.
  if (!args.Has("--force")) {
    if (const SetEntry* present = FirstPresent(loaded.contents, destination)) {
      PrintError({EntryPath(*folder, present->header.Name()).string(),
                  "exists; nothing extracted (--force replaces such files)"});
      return kExitFailure;
    }
  }
  // Recorded before the folder is made, so a failed extraction removes only a folder this run
  // created.
  const bool made_folder = !fs::exists(destination, error);
  fs::create_directories(destination, error);
  if (error || !fs::is_directory(destination, error)) {
    PrintError({*folder, "cannot be created: " + error.message()});
    return kExitFailure;
  }
  std::string failed_entry;
  // Stays a failure if the staging folder cannot be made.
  Status extracted = status::kExtractFailed;
  std::optional<ToolError> move_error;
  {
    const StagingFolder staging(destination);
    if (staging.path().empty()) {
      PrintError(SystemError(*folder, "no temporary folder can be made in it"));
      return kExitFailure;
    }
    extracted = ExtractEntries(file, loaded.contents, staging.path(), failed_entry);
    if (extracted == status::kOk)
      move_error = MoveIntoPlace(loaded.contents, staging.path(), destination);
  }
  // Only a failed extraction removes the folder; after a failed move some files may already be in
  // it.
  if (extracted != status::kOk && made_folder)
    fs::remove(destination, error);
  // A signature failure inside an entry gets its own message naming that entry.
  if (extracted == status::kSignatureFailed) {
    PrintError({path, label + ": entry " + failed_entry + ": " +
                          std::string(DecodeProblem(extracted)) + "; nothing extracted into " +
                          *folder});
    return kExitFailure;
  }
  if (extracted != status::kOk) {
    PrintError(
        {path, label + ": extraction into " + *folder + " failed" +
                   (failed_entry.empty() ? "" : " at entry " + failed_entry) +
                   " (an entry does not decode, or its path leaves the folder, names a device "
                   "or passes 259 characters; 'omnipack verify' tells more); nothing extracted"});
    return kExitFailure;
  }
  if (move_error) {
    PrintError(*move_error);
    return kExitFailure;
  }
  if (!args.Has("--quiet")) {
    // The count is the number of entries in the set, all of which were moved by now.
    std::cout << *folder << ": " << loaded.contents.entries.size() << " files extracted from the "
              << label << " of " << path << '\n';
  }
  return kExitSuccess;
}

}  // namespace

// Exactly one positional, the installer; the folder comes from -o.
const Command& ExtractCommand() {
  static const Command command{"extract", "unpack one set of an installer", kHelp, kOptions, 1, 1,
                               RunExtract};
  return command;
}

}  // namespace omnipack
